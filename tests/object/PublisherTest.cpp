// Publishers: registration order, publishing, the saved registrations and the conversion of the older list.
#include "object/Publisher.h"

#include "files/File.h"
#include "files/MemFileBuf.h"
#include "object/NetworkMessageStream.h"
#include "object/ObjectClipboard.h"
#include "object/ObjectStream.h"
#include "object/ReferencePatcher.h"
#include "platform/Clipboard.h"
#include "properties/ObjectReferenceProperty.h"
#include "properties/PObjectProperty.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// What the listeners have heard, in order of delivery. The list is shared by every CTestListener
// and does not empty itself, so a test clears it before it publishes.
std::vector<int> g_Heard;
}

class CTestListener : public CObject
{
    DECLARE_CLASS_INFO(CTestListener)
    static void DeclareProperties() {}
    CTestListener() { InitializeProperties(); }
    ~CTestListener() override { DestroyProperties(); }
    // Packs the listener and the published value into one number: tag 3 hearing 5 records 305. The
    // two parts stay apart as long as the value is below 100. The second argument is dropped.
    void SubscriberHook(std::uintptr_t A, std::uintptr_t) override { g_Heard.push_back(m_Tag * 100 + int(A)); }
    // Not declared as a property, so a listener created from text keeps 0.
    int m_Tag = 0;
};

// Owns a publisher and two further objects. One text can thus place a listener before the
// publisher, where its identity is already known, and another behind it, where the reference has
// to wait.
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
    // X and Y take any CObject, but this member is limited to CPublisher and classes below it. The
    // static casts from m_pPublisher in the tests rely on that.
    ADD_PROPERTY(C, JNEW CPObjectProperty("Publisher", JMEMBER_OFFSET(C, m_pPublisher), Size, 0,
                                          CPublisher::SGetClassInfo(), 1, nullptr));
    ADD_PROPERTY(C, JNEW CPObjectProperty("Y", JMEMBER_OFFSET(C, m_pY), Size, 0, CObject::SGetClassInfo(), 1, nullptr));
}

// Registrations are kept in the order they were made and published from the last to the first. A
// listener registered twice has two separate registrations and is called twice.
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
    // Repeats the first registration exactly, to show that duplicates are kept and not merged.
    Publisher.Subscribe(&A, 8, "m_pSource");
    g_Heard.clear();
    Publisher.Publish(5, 0);
    // The registrations are A, B, C, A with the tags 1, 2, 3, 1. Going backwards with the value 5
    // gives 105, 305, 205, 105.
    EXPECT_EQ(g_Heard, (std::vector<int>{105, 305, 205, 105}));
    // Removes the oldest registration of A and leaves the newer one. What remains is B, C, A,
    // which is why index 0 is B below and A still counts as subscribed.
    Publisher.Unsubscribe(&A);
    EXPECT_TRUE(Publisher.IsSubscribed(&A));
    ASSERT_EQ(Publisher.GetNumSubscribers(), 3u);
    EXPECT_EQ(Publisher.GetSubscriberReference(0)->m_pSubscriber, &B);
    CTestListener Stranger;
    // Unsubscribing an object that was never registered changes nothing.
    Publisher.Unsubscribe(&Stranger);
    EXPECT_EQ(Publisher.GetNumSubscribers(), 3u);
    ASSERT_EQ(Publisher.GetSubscriberClassNames().GetNumItems(), 3u);
    EXPECT_STREQ(Publisher.GetSubscriberClassNames()[2], "CTestListener");
}

// The text calls the publisher CBroadcaster and holds the older Subscriber list, yet the object
// read is a CPublisher. Conversion turns the list around: x, y in the text become Y at index 0 and
// X at index 1. As publishing starts at the highest index, X is still called before Y, as the old
// list has them.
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
    // This publisher has no Object ID in the text, so the test asks for the update itself. The
    // load is complete by now, so both listeners are known.
    pPublisher->RefreshSubscriberNames();
    EXPECT_EQ(pPublisher->m_LegacySubscribers.GetNumItems(), 0u);
    ASSERT_EQ(pPublisher->GetNumSubscribers(), 2u);
    EXPECT_EQ(pPublisher->GetSubscriberReference(0)->m_pSubscriber, pOwner->m_pY);
    EXPECT_EQ(pPublisher->GetSubscriberReference(1)->m_pSubscriber, pOwner->m_pX);
    // The old list names subscribers but no members, so a converted registration has this offset
    // and an empty member name.
    EXPECT_EQ(pPublisher->GetSubscriberReference(0)->m_MemberOffset, 0xFFFFFFFFu);
    EXPECT_TRUE(pPublisher->GetSubscriberReference(0)->m_MemberName.IsEmpty());

    int Length = 0;
    u8* pText = pOwner->WriteToTextBuffer(&Length);
    const std::string Saved(reinterpret_cast<char*>(pText), static_cast<size_t>(Length));
    // The buffer belongs to the caller. Saved has its own copy of the characters, taken by length,
    // so the array can go before the text is used.
    delete[] pText;
    // The save uses the newer key, so the copy is not converted again. A second conversion would
    // turn the order round once more, and the checks for Y before X below would fail.
    EXPECT_NE(Saved.find("Objects Listening=Array"), std::string::npos) << Saved;
    std::unique_ptr<CObject> pCopy(CObject::CreateFromText(Saved.data(), Length));
    ASSERT_TRUE(pCopy);
    auto* pCopyOwner = static_cast<CPublisherOwner*>(pCopy.get());
    auto* pCopyPublisher = static_cast<CPublisher*>(pCopyOwner->m_pPublisher);
    ASSERT_EQ(pCopyPublisher->GetNumSubscribers(), 2u);
    // Compared with the listeners of the copy: the references must lead to the newly read objects
    // and not back into the first owner.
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
    // Looked at before any other call on the publisher, so the flag can only have been cleared
    // during the load and not by asking for the names.
    EXPECT_EQ(pPublisher->m_bNamesStale, 0u);
    EXPECT_EQ(pPublisher->m_LegacySubscribers.GetNumItems(), 0u);
    ASSERT_EQ(pPublisher->GetNumSubscribers(), 2u);
    EXPECT_EQ(pPublisher->GetSubscriberReference(0)->m_pSubscriber, pOwner->m_pY);
    ASSERT_EQ(pPublisher->GetSubscriberClassNames().GetNumItems(), 2u);
    EXPECT_STREQ(pPublisher->GetSubscriberClassNames()[0], "CTestListener");
    EXPECT_STREQ(pPublisher->GetSubscriberClassNames()[1], "CTestListener");
}

// Reads a saved publisher into one that already has registrations and names. The two old names
// must vanish with their registrations instead of staying in front of the new one.
TEST(CPublisher, ARereadPublisherNamesOnlyItsNewRegistrations)
{
    CPublisher Saved;
    // A registration without a subscriber is named "(null)", which cannot be mistaken for the
    // CTestListener names the other publisher starts with.
    Saved.Subscribe(nullptr, 4, "m_pOther");
    int Length = 0;
    u8* pText = Saved.WriteToTextBuffer(&Length);

    CTestListener A;
    CPublisher Publisher;
    Publisher.Subscribe(&A, 0, "");
    Publisher.Subscribe(&A, 0, "");
    CObjectStream Stream;
    // The last argument is 1 here, and the test has no delete[] for pText. The buffers laid over
    // the bytes of a std::string pass 0.
    ASSERT_TRUE(Stream.Attach(JNEW CMemFileBuf(pText, static_cast<unsigned>(Length), 1), CFile::modeRead,
                              CReferencePatcher::kModeDrop));
    CJString ClassName;
    // The first line of the saved text is the class name. It is taken off here because the object
    // to read into exists already.
    ASSERT_TRUE(Stream.ReadNonBlankLine(ClassName));
    ASSERT_TRUE(Publisher.ReadFromStream(&Stream));
    Stream.Close();

    Publisher.RefreshSubscriberNames();
    ASSERT_EQ(Publisher.GetNumSubscribers(), 1u);
    ASSERT_EQ(Publisher.GetSubscriberClassNames().GetNumItems(), 1u);
    EXPECT_STREQ(Publisher.GetSubscriberClassNames()[0], "(null)");
    // Unsubscribing removes the name of the registration it removes.
    Publisher.Subscribe(&A, 0, "");
    // A null subscriber is matched like any other. The names go from "(null)", "CTestListener" to
    // just "CTestListener", so the name at the same index has to go along with the registration.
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
    // The buffer works directly on the characters of Text, hence the cast and the read mode. Text
    // is declared before the stream and so outlives it.
    Stream.Attach(JNEW CMemFileBuf(const_cast<char*>(Text.data()), static_cast<unsigned>(Text.size()), 0),
                  CFile::modeRead, CReferencePatcher::kModeKeep);
    CDataReadScope Scope("test text");
    // The text lacks the closing brace of the owner, so no object comes back although X and the
    // publisher were read in full.
    EXPECT_EQ(CObject::CreateFromStream(&Stream), nullptr);
    // Neither identity may still be found, since both objects are gone. An entry left behind would
    // hand out a pointer to freed memory.
    EXPECT_EQ(Stream.GetReferencePatcher()->FindNewObject(0x11), nullptr);
    EXPECT_EQ(Stream.GetReferencePatcher()->FindNewObject(0x33), nullptr);
    // Succeeds although 0x22 never appeared in the text: the reference waiting for it was dropped
    // together with the publisher.
    EXPECT_TRUE(Stream.FinishReferences());
}

TEST(CAddressOldNew, DeclaresTheObjectItPairsAsAReference)
{
    const CProperty* pProperty = CAddressOldNew::SGetClassInfo()->FindProperty("New Object To Be Patched");
    ASSERT_NE(pProperty, nullptr);
    CTestListener Target;
    // Declared after Target and therefore destroyed before it. Target lives on the stack, so the
    // record may refer to it but must not own it.
    CAddressOldNew Record;
    Record.m_OldAddress = 7;
    Record.m_pNewObject = &Target;
    CJString Value;
    pProperty->GetAsString(&Record, &Value);
    // As text, the property gives the class name of the object pointed to, which shows that it
    // reaches m_pNewObject.
    EXPECT_STREQ(Value.GetpChars(), "CTestListener");
    EXPECT_FALSE(pProperty->IsDefault(&Record));
}

namespace
{
// Reads one of the damaged texts under tests/data/object-text as a file that keeps references, or pastes it as the
// object clipboard flavour.
CObject* ReadDamagedText(const std::string& Name, bool bPaste)
{
    const std::string Path = std::string(TAVOLIN_TEST_DATA) + "/object-text/" + Name;
    // The caller owns the object returned by either way of reading, and null means that nothing
    // could be read.
    if (!bPaste) return CObject::CreateFromFile(CJString(Path.c_str()), CFile::modeAbsolutePath, false, nullptr, true);
    CFile File;
    if (!File.Open(Path.c_str(), CFile::modeAbsolutePath | CFile::modeRead)) return nullptr;
    std::string Text(static_cast<size_t>(File.GetLength()), '\0');
    File.Read(Text.data(), static_cast<int>(Text.size()));
    // The clipboard is a single shared instance, so the text has to be set anew before each Paste;
    // otherwise the paste would take that of the case before.
    CClipboard::Instance()->SetData("CObject", Text.data(), static_cast<int>(Text.size()));
    return CObjectClipboard::Instance()->Paste(true);
}
} // namespace

TEST(CPublisher, DamagedTextsReadCleanlyAsFilesAndAsPastes)
{
    // Each once made the reader loop without end, keep a null registration, or patch into freed memory.
    const struct
    {
        const char* Name;
        // Registrations left after the load, counting those whose subscriber is null.
        u32 NumRegistrations;
    } Cases[] = {{"publisher-deleted-object-found-by-id.txt", 1},
                 {"publisher-hang-owned-array-line.txt", 0},
                 {"publisher-null-subscriber.txt", 1},
                 {"publisher-uaf-array-regrow.txt", 3},
                 {"publisher-uaf-element-replaced.txt", 0}};
    // Five texts, each read as a file and pasted, make ten loads. The trace names the text and the
    // way, as a failed ASSERT ends the whole test and skips the loads that remain.
    for (const auto& Case : Cases)
        for (const bool bPaste : {false, true})
        {
            SCOPED_TRACE(std::string(Case.Name) + (bPaste ? " pasted" : " read"));
            std::unique_ptr<CObject> pRead(ReadDamagedText(Case.Name, bPaste));
            ASSERT_TRUE(pRead);
            ASSERT_TRUE(pRead->IsA(CPublisher::SGetClassInfo()));
            auto* pPublisher = static_cast<CPublisher*>(pRead.get());
            pPublisher->RefreshSubscriberNames();
            // Publishes over registrations that refer to nothing; the call has to pass over them
            // and return.
            pPublisher->Publish(1, 0);
            EXPECT_FALSE(pPublisher->IsSubscribed(pPublisher));
            ASSERT_EQ(pPublisher->GetNumSubscribers(), Case.NumRegistrations);
            // No subscriber of these texts exists: every registration that is there refers to nothing.
            for (u32 i = 0; i < pPublisher->GetNumSubscribers(); ++i)
                if (const CSubscriberReference* pReference = pPublisher->GetSubscriberReference(i))
                {
                    EXPECT_EQ(pReference->m_pSubscriber, nullptr) << i;
                }
        }
}

TEST(CPublisher, AReplacedRegistrationTakesItsWaitingReferenceAlong)
{
    // The first registration waits for Y; a second block replaces it before Y is read. The patch must not land in
    // the freed registration, nor in the new one that may take its memory.
    const std::string Text = "CPublisherOwner\r\n{\r\n"
                             "Publisher=CPublisher\r\n{\r\n"
                             "Objects Listening=Array\r\n{\r\nSubscriber Ref=CSubscriberReference\r\n{\r\n"
                             "Subscriber=0x00000022\r\n}\r\n}\r\n"
                             "Objects Listening=Array\r\n{\r\nSubscriber Ref=CSubscriberReference\r\n{\r\n}\r\n}\r\n"
                             "}\r\n"
                             "Y=CTestListener\r\n{\r\nObject ID=0x00000022\r\n}\r\n}\r\n";
    std::unique_ptr<CObject> pRead(CObject::CreateFromText(Text.data(), static_cast<int>(Text.size())));
    ASSERT_TRUE(pRead);
    auto* pPublisher = static_cast<CPublisher*>(static_cast<CPublisherOwner*>(pRead.get())->m_pPublisher);
    ASSERT_NE(pPublisher, nullptr);
    // One registration and not two: the second block replaces the array instead of adding to it.
    ASSERT_EQ(pPublisher->GetNumSubscribers(), 1u);
    // The second block names no subscriber. Y is read later with the identity 0x22 that the first
    // block waited for, and must not turn up here.
    EXPECT_EQ(pPublisher->GetSubscriberReference(0)->m_pSubscriber, nullptr);
}

TEST(CPublisher, AStreamCountItsDataCannotHoldStopsAtTheFirstReport)
{
    // The first number picks the case and the second is the byte that follows the count. {0, 0}
    // writes the count 262143 with nothing behind it; {1, 0xFF} writes the count 3 and the single
    // byte 0xFF.
    const u8 Data[][2] = {{0, 0}, {1, 0xFF}};
    for (const auto& Tail : Data)
    {
        // The count bit (not the same count), then a count: far beyond the bytes, or three with one byte for them.
        CNetworkMessageStream Stream;
        Stream.WriteBool(false);
        Stream.Write(static_cast<u32>(Tail[0] ? 3 : 262143));
        if (Tail[0]) Stream.Write(Tail[1]);
        CPublisher Publisher;
        // Taken from the class record so that this one property is read by itself, without the
        // rest of a publisher in the stream.
        CProperty* pListening = CPublisher::SGetClassInfo()->FindProperty("Objects Listening");
        testing::internal::CaptureStderr();
        {
            // The inner block ends the scope before the captured output is fetched, so anything
            // printed on leaving it is counted too.
            CDataReadScope Scope("recording");
            pListening->ReadFromNetworkStream(&Publisher, &Stream);
            EXPECT_TRUE(Scope.HasFailed());
        }
        const std::string Printed = testing::internal::GetCapturedStderr();
        size_t NumReports = 0;
        // The first report may stand anywhere, later ones must begin a line. In "Error: a\nError:
        // b" the hits are at 0 and at 8, the line feed, which gives two. Searching on from At + 1
        // keeps a hit from being found twice.
        for (size_t At = Printed.find("Error: "); At != std::string::npos; At = Printed.find("\nError: ", At + 1))
            ++NumReports;
        // Reading on after the first failure could report once per missing element, so the message
        // shows no more than 400 characters.
        EXPECT_EQ(NumReports, 1u) << Printed.substr(0, 400);
    }
}

// Joins a reference limited to one class with an owned child of an open class. The child can
// therefore carry the identity that the reference asks for and still be of the wrong class.
class CReferrer : public CObject
{
    DECLARE_CLASS_INFO(CReferrer)
    static void DeclareProperties();
    CReferrer() { InitializeProperties(); }
    ~CReferrer() override { DestroyProperties(); }
    CObject* m_pListener; // a reference declared for listeners
    CObject* m_pChild;    // owned, of any class
};

IMPLEMENT_CLASS_INFO(CReferrer, CObject, 0.0f)

void CReferrer::DeclareProperties()
{
    using C = CReferrer;
    const int Size = sizeof(void*);
    ADD_PROPERTY(C, JNEW CPObjectReferenceProperty("Listener", JMEMBER_OFFSET(C, m_pListener), Size, 0,
                                                   CTestListener::SGetClassInfo(), EDIT_MODE_EDITABLE));
    ADD_PROPERTY(C, JNEW CPObjectProperty("Child", JMEMBER_OFFSET(C, m_pChild), Size, 0, CObject::SGetClassInfo(),
                                          EDIT_MODE_EDITABLE, nullptr));
}

// The class must be checked on both paths: when the child comes first, its identity is known as
// the reference is read; when it comes second, the reference waits until the stream finishes.
TEST(CReferencePatcher, PatchesOnlyObjectsOfTheReferencesClass)
{
    const std::string Reference = "Listener=0x00000002\r\n";
    const struct
    {
        const char* ChildClass;
        bool bBefore; // the child, with the identity, comes before the reference
        bool bFits;
    } Cases[] = {{"CTestListener", false, true},
                 {"CTestListener", true, true},
                 {"CPublisher", false, false},
                 {"CPublisher", true, false}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.ChildClass) + (Case.bBefore ? " before" : " after"));
        const std::string Child = std::string("Child=") + Case.ChildClass + "\r\n{\r\nObject ID=0x00000002\r\n}\r\n";
        const std::string Text =
            "CReferrer\r\n{\r\n" + (Case.bBefore ? Child + Reference : Reference + Child) + "}\r\n";
        CObjectStream Stream;
        Stream.Attach(JNEW CMemFileBuf(const_cast<char*>(Text.data()), static_cast<unsigned>(Text.size()), 0),
                      CFile::modeRead, CReferencePatcher::kModeKeep);
        CReferrer Referrer;
        CDataReadScope Scope("test text");
        Referrer.ReadFromStream(&Stream);
        // Needed before the checks, because a reference that stands ahead of its child is still
        // waiting at this point.
        Stream.FinishReferences();
        // The child must be there in the misfit cases as well. Otherwise a null listener would
        // merely show that there was nothing to refer to.
        ASSERT_NE(Referrer.m_pChild, nullptr);
        // With a CTestListener child the reference points to the child itself. With a CPublisher
        // child it stays null, and the next check expects the mismatch to be reported as a failure
        // of the read.
        EXPECT_EQ(Referrer.m_pListener, Case.bFits ? Referrer.m_pChild : nullptr);
        EXPECT_EQ(Scope.HasFailed(), !Case.bFits);
    }
}
