// Reading the object text form laid out in different ways: indentation by tabs or spaces, blank lines holding only
// white space, bare line feeds, and an unclaimed nested block that is passed over.
#include "files/MemFileBuf.h"
#include "object/Object.h"
#include "object/ObjectStream.h"

#include "ObjectTestClasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(ObjectTextLines, LayoutOfLinesDoesNotChangeWhatIsRead)
{
    const char* const Texts[] = {
        "CTestDerived\r\n{\r\n\tSpeed=3\r\n\tName=Ann\r\n\tExtra=4\r\n}\r\n",
        "CTestDerived\n{\n    Speed=3\n \t \n\n\t\t  Name=Ann\n\r\n   \t\nExtra=4\n\t}\n",
        "  \t\r\n\tCTestDerived\r\n\t{\r\n\t\tSpeed=3\r\n\t\tUnknown Block=\r\n\t\t\tCTestOther\r\n\t\t\t{\r\n"
        "\t\t\t\tSpeed=9\r\n \t\r\n\t\t\t}\r\n\t\tName=Ann\r\n\t\tExtra=4\r\n\t}\r\n",
    };
    for (const char* Text : Texts)
    {
        std::string Bytes(Text);
        CDataReadScope Scope("layout");
        std::unique_ptr<CObject> pObject(CObject::CreateFromBuffer(
            JNEW CMemFileBuf(Bytes.data(), static_cast<u32>(Bytes.size()), 0), 0, nullptr, false));
        auto* pDerived = dynamic_cast<CTestDerived*>(pObject.get());
        ASSERT_NE(pDerived, nullptr) << Text;
        EXPECT_EQ(pDerived->m_Speed, 3) << Text;
        EXPECT_STREQ(pDerived->m_Name.GetpChars(), "Ann") << Text;
        EXPECT_EQ(pDerived->m_Extra, 4) << Text;
    }
}

TEST(ObjectTextLines, WrittenTextReadsBackEqual)
{
    CTestDerived Original;
    Original.SetPropertiesToDefaults();
    Original.m_Speed = -12;
    Original.m_Name = CJString("  two  words ");
    Original.m_Extra = 40000;
    CObjectStream Stream;
    Stream.Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite, CReferencePatcher::kModeDrop);
    Original.WriteAscii(&Stream, true);
    std::string Bytes(static_cast<size_t>(Stream.GetLength()), '\0');
    Stream.Seek(0);
    Stream.Read(Bytes.data(), static_cast<int>(Bytes.size()));
    CDataReadScope Scope("written");
    std::unique_ptr<CObject> pObject(CObject::CreateFromBuffer(
        JNEW CMemFileBuf(Bytes.data(), static_cast<u32>(Bytes.size()), 0), 0, nullptr, false));
    auto* pRead = dynamic_cast<CTestDerived*>(pObject.get());
    ASSERT_NE(pRead, nullptr) << Bytes;
    EXPECT_EQ(pRead->m_Speed, -12);
    EXPECT_STREQ(pRead->m_Name.GetpChars(), "  two  words ");
    EXPECT_EQ(pRead->m_Extra, 40000);
}

// A file of a newer version may hold a key this one does not know before one it does. Passing over the unknown key's
// value leaves the next line alone when it is a key, also one whose name starts with "C" as class names do, and
// whose value is a nested object.
TEST(ObjectTextLines, AKnownKeyAfterAnUnknownOneIsReadEvenWhenItsNameStartsWithC)
{
    const char* const Texts[] = {
        "CTestOwner\n{\n\tNewer Key=5\n\tChild=CTestBase\n\t{\n\t\tSpeed=7\n\t}\n}\n",
        "CTestOwner\n{\n\tNewer Block=\n\tCTestOther\n\t{\n\t\tSpeed=2\n\t}\n"
        "\tChild=CTestBase\n\t{\n\t\tSpeed=7\n\t}\n}\n",
    };
    for (const char* Text : Texts)
    {
        std::string Bytes(Text);
        CDataReadScope Scope("newer");
        std::unique_ptr<CObject> pObject(CObject::CreateFromBuffer(
            JNEW CMemFileBuf(Bytes.data(), static_cast<u32>(Bytes.size()), 0), 0, nullptr, false));
        auto* pOwner = dynamic_cast<CTestOwner*>(pObject.get());
        ASSERT_NE(pOwner, nullptr) << Text;
        auto* pChild = dynamic_cast<CTestBase*>(pOwner->m_pChild);
        ASSERT_NE(pChild, nullptr) << Text;
        EXPECT_EQ(pChild->m_Speed, 7) << Text;
    }
}

// A line of exactly the readers' bound is read, its value whole; one character more and the file is refused as
// damaged.
TEST(ObjectTextLines, ALineOfExactlyTheBoundIsReadWhole)
{
    const std::string Key = "\tName=";
    for (int Over : {0, 1})
    {
        const std::string Value(CFileBuf::kMaxLineLength - Key.size() + Over, 'n');
        std::string Bytes = "CTestDerived\n{\n\tSpeed=3\n" + Key + Value + "\n}\n";
        CDataReadScope Scope("bound");
        std::unique_ptr<CObject> pObject(CObject::CreateFromBuffer(
            JNEW CMemFileBuf(Bytes.data(), static_cast<u32>(Bytes.size()), 0), 0, nullptr, false));
        auto* pDerived = dynamic_cast<CTestDerived*>(pObject.get());
        if (Over)
        {
            EXPECT_TRUE(!pDerived || pDerived->m_Name.GetLen() != static_cast<int>(Value.size()))
                << "a line over the bound is read";
            continue;
        }
        ASSERT_NE(pDerived, nullptr);
        EXPECT_EQ(pDerived->m_Speed, 3);
        EXPECT_EQ(pDerived->m_Name.GetLen(), static_cast<int>(Value.size()));
    }
}
