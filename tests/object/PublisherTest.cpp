// Publishers: registration order, publishing, the saved registrations and the conversion of the older list.
#include "object/Publisher.h"

#include "files/MemFileBuf.h"
#include "object/ObjectStream.h"
#include "object/ReferencePatcher.h"
#include "properties/PObjectProperty.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
std::vector<int> g_Heard;
}

class CTestListener : public CObject
{
    DECLARE_CLASS_INFO(CTestListener)
    static void DeclareProperties() {}
    CTestListener() { InitializeProperties(); }
    ~CTestListener() override { DestroyProperties(); }
    void SubscriberHook(std::uintptr_t A, std::uintptr_t) override { g_Heard.push_back(m_Tag * 100 + int(A)); }
    int m_Tag = 0;
};

class CPublisherOwner : public CObject
{
    DECLARE_CLASS_INFO(CPublisherOwner)
    static void DeclareProperties();
    CPublisherOwner() { InitializeProperties(); }
    ~CPublisherOwner() override { DestroyProperties(); }
    CObject* m_pX;
    CObject* m_pPublisher;
    CObject* m_pY;
};

IMPLEMENT_CLASS_INFO(CTestListener, CObject, 0.0f)
IMPLEMENT_CLASS_INFO(CPublisherOwner, CObject, 0.0f)

void CPublisherOwner::DeclareProperties()
{
    using C = CPublisherOwner;
    const int Size = sizeof(void*);
    ADD_PROPERTY(C, JNEW CPObjectProperty("X", JMEMBER_OFFSET(C, m_pX), Size, 0, CObject::SGetClassInfo(), 1, nullptr));
    ADD_PROPERTY(C, JNEW CPObjectProperty("Publisher", JMEMBER_OFFSET(C, m_pPublisher), Size, 0,
                                          CPublisher::SGetClassInfo(), 1, nullptr));
    ADD_PROPERTY(C, JNEW CPObjectProperty("Y", JMEMBER_OFFSET(C, m_pY), Size, 0, CObject::SGetClassInfo(), 1, nullptr));
}

TEST(CPublisher, PublishesToTheLastRegisteredFirstAndUnsubscribesOneRegistration)
{
    CTestListener A, B, C;
    A.m_Tag = 1;
    B.m_Tag = 2;
    C.m_Tag = 3;
    CPublisher Publisher;
    Publisher.Subscribe(&A, 8, "m_pSource");
    Publisher.Subscribe(&B, 0, "");
    Publisher.Subscribe(&C, 0, "");
    Publisher.Subscribe(&A, 8, "m_pSource");
    g_Heard.clear();
    Publisher.Publish(5, 0);
    EXPECT_EQ(g_Heard, (std::vector<int>{105, 305, 205, 105}));
    Publisher.Unsubscribe(&A);
    EXPECT_TRUE(Publisher.IsSubscribed(&A));
    ASSERT_EQ(Publisher.GetNumSubscribers(), 3u);
    EXPECT_EQ(Publisher.GetSubscriberReference(0)->m_pSubscriber, &B);
    CTestListener Stranger;
    Publisher.Unsubscribe(&Stranger);
    EXPECT_EQ(Publisher.GetNumSubscribers(), 3u);
    ASSERT_EQ(Publisher.GetSubscriberClassNames().GetNumItems(), 3u);
    EXPECT_STREQ(Publisher.GetSubscriberClassNames()[2], "CTestListener");
}

TEST(CPublisher, OlderListConvertsAfterReferencesArePatchedAndRegistrationsSurviveSaving)
{
    // The listener Y comes after the publisher: its reference is patched only when the stream finishes.
    const std::string Text = "CPublisherOwner\r\n{\r\n"
                             "X=CTestListener\r\n{\r\nObject ID=0x00000011\r\n}\r\n"
                             "Publisher=CBroadcaster\r\n{\r\nSubscriber=Array\r\n{\r\nItem Count=2\r\n"
                             "Subscriber=0x00000011 (CTestListener) [x]\r\n"
                             "Subscriber=0x00000022 (CTestListener) [y]\r\n}\r\n}\r\n"
                             "Y=CTestListener\r\n{\r\nObject ID=0x00000022\r\n}\r\n}\r\n";
    std::unique_ptr<CObject> pRead(CObject::CreateFromText(Text.data(), static_cast<int>(Text.size())));
    ASSERT_TRUE(pRead);
    auto* pOwner = static_cast<CPublisherOwner*>(pRead.get());
    ASSERT_NE(pOwner->m_pPublisher, nullptr);
    ASSERT_TRUE(pOwner->m_pPublisher->IsA(CPublisher::SGetClassInfo()));
    auto* pPublisher = static_cast<CPublisher*>(pOwner->m_pPublisher);
    pPublisher->RefreshSubscriberNames();
    EXPECT_EQ(pPublisher->m_LegacySubscribers.GetNumItems(), 0u);
    ASSERT_EQ(pPublisher->GetNumSubscribers(), 2u);
    EXPECT_EQ(pPublisher->GetSubscriberReference(0)->m_pSubscriber, pOwner->m_pY);
    EXPECT_EQ(pPublisher->GetSubscriberReference(1)->m_pSubscriber, pOwner->m_pX);
    EXPECT_EQ(pPublisher->GetSubscriberReference(0)->m_MemberOffset, 0xFFFFFFFFu);
    EXPECT_TRUE(pPublisher->GetSubscriberReference(0)->m_MemberName.IsEmpty());

    int Length = 0;
    u8* pText = pOwner->WriteToTextBuffer(&Length);
    const std::string Saved(reinterpret_cast<char*>(pText), static_cast<size_t>(Length));
    delete[] pText;
    EXPECT_NE(Saved.find("Objects Listening=Array"), std::string::npos) << Saved;
    std::unique_ptr<CObject> pCopy(CObject::CreateFromText(Saved.data(), Length));
    ASSERT_TRUE(pCopy);
    auto* pCopyOwner = static_cast<CPublisherOwner*>(pCopy.get());
    auto* pCopyPublisher = static_cast<CPublisher*>(pCopyOwner->m_pPublisher);
    ASSERT_EQ(pCopyPublisher->GetNumSubscribers(), 2u);
    EXPECT_EQ(pCopyPublisher->GetSubscriberReference(0)->m_pSubscriber, pCopyOwner->m_pY);
    EXPECT_EQ(pCopyPublisher->GetSubscriberReference(1)->m_pSubscriber, pCopyOwner->m_pX);
}

TEST(CPublisher, NamesItsSubscribersAsSoonAsTheLoadIsPatched)
{
    // The publisher carries an identity, so the patcher brings it up to date when the stream finishes.
    const std::string Text = "CPublisherOwner\r\n{\r\n"
                             "X=CTestListener\r\n{\r\nObject ID=0x00000011\r\n}\r\n"
                             "Publisher=CPublisher\r\n{\r\nObject ID=0x00000033\r\nSubscriber=Array\r\n{\r\n"
                             "Item Count=2\r\n"
                             "Subscriber=0x00000011 (CTestListener) [x]\r\n"
                             "Subscriber=0x00000022 (CTestListener) [y]\r\n}\r\n}\r\n"
                             "Y=CTestListener\r\n{\r\nObject ID=0x00000022\r\n}\r\n}\r\n";
    std::unique_ptr<CObject> pRead(CObject::CreateFromText(Text.data(), static_cast<int>(Text.size())));
    ASSERT_TRUE(pRead);
    auto* pOwner = static_cast<CPublisherOwner*>(pRead.get());
    auto* pPublisher = static_cast<CPublisher*>(pOwner->m_pPublisher);
    ASSERT_NE(pPublisher, nullptr);
    EXPECT_EQ(pPublisher->m_bNamesStale, 0u);
    EXPECT_EQ(pPublisher->m_LegacySubscribers.GetNumItems(), 0u);
    ASSERT_EQ(pPublisher->GetNumSubscribers(), 2u);
    EXPECT_EQ(pPublisher->GetSubscriberReference(0)->m_pSubscriber, pOwner->m_pY);
    ASSERT_EQ(pPublisher->GetSubscriberClassNames().GetNumItems(), 2u);
    EXPECT_STREQ(pPublisher->GetSubscriberClassNames()[0], "CTestListener");
    EXPECT_STREQ(pPublisher->GetSubscriberClassNames()[1], "CTestListener");
}

TEST(CPublisher, ARereadPublisherNamesOnlyItsNewRegistrations)
{
    CPublisher Saved;
    Saved.Subscribe(nullptr, 4, "m_pOther");
    int Length = 0;
    u8* pText = Saved.WriteToTextBuffer(&Length);

    CTestListener A;
    CPublisher Publisher;
    Publisher.Subscribe(&A, 0, "");
    Publisher.Subscribe(&A, 0, "");
    CObjectStream Stream;
    ASSERT_TRUE(Stream.Attach(JNEW CMemFileBuf(pText, static_cast<unsigned>(Length), 1), CFile::modeRead,
                              CReferencePatcher::kModeDrop));
    CJString ClassName;
    ASSERT_TRUE(Stream.ReadNonBlankLine(ClassName));
    ASSERT_TRUE(Publisher.ReadFromStream(&Stream));
    Stream.Close();

    Publisher.RefreshSubscriberNames();
    ASSERT_EQ(Publisher.GetNumSubscribers(), 1u);
    ASSERT_EQ(Publisher.GetSubscriberClassNames().GetNumItems(), 1u);
    EXPECT_STREQ(Publisher.GetSubscriberClassNames()[0], "(null)");
    // Unsubscribing removes the name of the registration it removes.
    Publisher.Subscribe(&A, 0, "");
    Publisher.Unsubscribe(nullptr);
    ASSERT_EQ(Publisher.GetSubscriberClassNames().GetNumItems(), 1u);
    EXPECT_STREQ(Publisher.GetSubscriberClassNames()[0], "CTestListener");
}

TEST(CReferencePatcher, AnObjectWhoseReadFailsLeavesNothingToPatch)
{
    // The read stops inside the owner, after a sub-object and a publisher waiting for a later subscriber were
    // recorded; they are deleted with the owner before the stream finishes.
    const std::string Text = "CPublisherOwner\r\n{\r\n"
                             "X=CTestListener\r\n{\r\nObject ID=0x00000011\r\n}\r\n"
                             "Publisher=CPublisher\r\n{\r\nObject ID=0x00000033\r\nSubscriber=Array\r\n{\r\n"
                             "Item Count=1\r\nSubscriber=0x00000022 (CTestListener) [y]\r\n}\r\n}\r\n";
    CObjectStream Stream;
    Stream.Attach(JNEW CMemFileBuf(const_cast<char*>(Text.data()), static_cast<unsigned>(Text.size()), 0),
                  CFile::modeRead, CReferencePatcher::kModeKeep);
    CDataReadScope Scope("test text");
    EXPECT_EQ(CObject::CreateFromStream(&Stream), nullptr);
    EXPECT_EQ(Stream.GetReferencePatcher()->FindNewObject(0x11), nullptr);
    EXPECT_EQ(Stream.GetReferencePatcher()->FindNewObject(0x33), nullptr);
    EXPECT_TRUE(Stream.FinishReferences());
}

TEST(CAddressOldNew, DeclaresTheObjectItPairsAsAReference)
{
    const CProperty* pProperty = CAddressOldNew::SGetClassInfo()->FindProperty("New Object To Be Patched");
    ASSERT_NE(pProperty, nullptr);
    CTestListener Target;
    CAddressOldNew Record;
    Record.m_OldAddress = 7;
    Record.m_pNewObject = &Target;
    CJString Value;
    pProperty->GetAsString(&Record, &Value);
    EXPECT_STREQ(Value.GetpChars(), "CTestListener");
    EXPECT_FALSE(pProperty->IsDefault(&Record));
}
