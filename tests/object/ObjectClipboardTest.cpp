// The object clipboard: objects by their text form, plain text as wrapped strings, class checks before building.
#include "object/ObjectClipboard.h"

#include "ObjectTestClasses.h"
#include "platform/Clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
void ClearClipboard()
{
    CClipboard::Instance()->SetData("Nothing", "", 0);
}
} // namespace

TEST(CObjectClipboard, WrappedStringsTravelAsPlainText)
{
    ClearClipboard();
    CStringWrappedInAnObject Wrapped;
    Wrapped.m_String = "abc";
    CObjectClipboard::Instance()->Copy(&Wrapped);
    CJString Text;
    ASSERT_TRUE(CClipboard::Instance()->GetText(&Text));
    EXPECT_STREQ(Text.GetpChars(), "abc");
    EXPECT_EQ(CObjectClipboard::Instance()->Paste(false), nullptr);
    EXPECT_FALSE(CObjectClipboard::Instance()->CanPaste(nullptr));
    std::unique_ptr<CObject> pPasted(CObjectClipboard::Instance()->Paste(true));
    ASSERT_TRUE(pPasted);
    ASSERT_TRUE(pPasted->IsA(CStringWrappedInAnObject::SGetClassInfo()));
    CJString Description;
    pPasted->GetDescription(&Description, nullptr);
    EXPECT_STREQ(Description.GetpChars(), "abc");
}

TEST(CObjectClipboard, ObjectsPasteAsCopiesOnlyIntoTheirBaseClass)
{
    CTestDerived Source;
    Source.SetPropertiesToDefaults();
    Source.m_Speed = 42;
    CObjectClipboard::Instance()->Copy(&Source);
    EXPECT_EQ(CObjectClipboard::Instance()->GetClipboardClass(), CTestDerived::SGetClassInfo());
    EXPECT_TRUE(CObjectClipboard::Instance()->CanPaste(CObject::SGetClassInfo()));
    EXPECT_TRUE(CObjectClipboard::Instance()->CanPaste(CTestBase::SGetClassInfo()));
    EXPECT_FALSE(CObjectClipboard::Instance()->CanPaste(CTestOther::SGetClassInfo()));
    EXPECT_EQ(CObjectClipboard::Instance()->Paste(true, CTestOther::SGetClassInfo()), nullptr);
    std::unique_ptr<CObject> pPasted(CObjectClipboard::Instance()->Paste(true, CTestBase::SGetClassInfo()));
    ASSERT_TRUE(pPasted);
    EXPECT_TRUE(pPasted->IsEqual(&Source));
    EXPECT_NE(pPasted.get(), &Source);
}

TEST(CObjectClipboard, ForeignTextNamingNoKnownClassPastesNothing)
{
    const char* const Texts[] = {"CNoSuchClass\r\n{\r\n}\r\n", "CTestAbstract\r\n{\r\n}\r\n", "\r\n\r\n",
                                 "CTestBase\r\n{\r\nName=x\r\n"};
    for (const char* Text : Texts)
    {
        CClipboard::Instance()->SetData("CObject", Text, static_cast<int>(std::strlen(Text)));
        std::unique_ptr<CObject> pPasted(CObjectClipboard::Instance()->Paste(true));
        EXPECT_FALSE(pPasted) << Text;
    }
    EXPECT_EQ(CObjectClipboard::Instance()->GetClipboardClass(), CTestBase::SGetClassInfo());
}
