// Tests of CFile: opening rules, binary and text forms, damaged input, replacing files, buffer names.
#include "files/File.h"
#include "files/FileBuf.h"

#include "files/FileSystem.h"
#include "files/MemFileBuf.h"
#include "foundation/CRC32.h"
#include "foundation/Debug.h"
#include "foundation/StringUtil.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Works in a temporary folder and adds two readers: one for the names left on disk, one for a
// file's lines.
class FileTest : public TempDirTest
{
protected:
    // Every file left in the temporary folder, so leftovers of a replaced file show.
    std::vector<std::string> ListFiles() const
    {
        // Names come back relative to the temporary root. The iterator gives no fixed order, so
        // tests compare the list when it holds one name and otherwise look only at its size.
        std::vector<std::string> Names;
        for (const auto& Entry : std::filesystem::recursive_directory_iterator(m_Root))
            if (Entry.is_regular_file()) Names.push_back(Entry.path().lexically_relative(m_Root).string());
        return Names;
    }

    std::vector<std::string> ReadLines(const char* Name, int Flags)
    {
        std::vector<std::string> Lines;
        CFile File;
        EXPECT_TRUE(File.Open(Name, Flags));
        CJString Line;
        // ReadLine returns false once nothing is left, which ends the loop; an empty line still
        // returns true and is kept.
        while (File.ReadLine(Line))
            Lines.push_back(Line.GetpChars());
        return Lines;
    }
};

// Builds a string from numbers so that zero bytes can stand inside it; a plain literal turned into
// std::string would end at the first zero.
std::string Bytes(std::initializer_list<int> Values)
{
    std::string Out;
    for (int Value : Values)
        Out += static_cast<char>(Value);
    return Out;
}

// Permission bits do not hold back the superuser, so a test that relies on a refused write has to
// ask this first.
bool RunningAsRoot()
{
    return geteuid() == 0;
}
} // namespace

TEST_F(FileTest, OpenRefusesEmptyAndNullNamesAndMissingFiles)
{
    CFile File;
    EXPECT_FALSE(File.Open(nullptr, CFile::modeRead));
    EXPECT_FALSE(File.Open("", CFile::modeRead));
    EXPECT_FALSE(File.Open("missing.txt", CFile::modeRead));
    EXPECT_FALSE(File.IsOpen());
    // The closed file answers before the null buffer is touched, so the calls below may follow a
    // failed Open without a check.
    EXPECT_EQ(File.Read(nullptr, 4), 0);
    EXPECT_EQ(File.GetPos(), -1);
    EXPECT_EQ(File.GetLength(), 0);
    EXPECT_FALSE(File.Seek(0));
}

TEST(CFileStatic, AbsolutePathFlagsMarkNamesUsedAsGiven)
{
    const int Given = CFile::modeAbsolutePath | CFile::modeNoOpenReport;
    // A leading slash or backslash, a drive letter or "./" marks a name as given. A lone "/" does
    // not, nor does a dot that starts an ordinary name such as ".x".
    const struct
    {
        const char* Name;
        int Flags;
    } Cases[] = {{"/tmp/x", Given}, {"\\x", Given}, {"C:x", Given}, {"./x", Given}, {"/", 0},
                 {"x", 0},          {"a/b", 0},     {".x", 0},      {"", 0},        {nullptr, 0}};
    // The message replaces the null name by a text, so a failure of that case can still be
    // printed.
    for (const auto& Case : Cases)
        EXPECT_EQ(GetAbsolutePathFlags(Case.Name), Case.Flags) << (Case.Name ? Case.Name : "(null)");
}

TEST_F(FileTest, BinaryValuesAreBigEndianOnDiskAndReadBack)
{
    {
        CFile File;
        ASSERT_TRUE(File.Open("values.bin", CFile::modeWrite | CFile::modeCreate));
        // The order of the values here is the order of the bytes in Expected and of the variables
        // read back below; all three must change together.
        File << u8(0xAB) << s32(-2) << u32(0x01020304) << true << 1.0f << u64(0x0102030405060708ull) << 2.0 << "hi";
        EXPECT_TRUE(File.Close());
    }
    // The value -2 becomes FF FF FF FE. A bool takes four bytes, 0 0 0 1. The float 1.0 is 3F 80
    // 00 00, and the double 2.0 is 40 followed by seven zeros. The string is a four-byte length,
    // here 2, and then its characters without a terminator: 39 bytes in all.
    const std::string Expected =
        Bytes({0xAB, 0xFF, 0xFF, 0xFF, 0xFE, 0x01, 0x02, 0x03, 0x04, 0, 0, 0, 1, 0x3F, 0x80, 0, 0, 0x01, 0x02,
               0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x40, 0,    0,    0, 0, 0, 0, 0,    0,    0, 0, 2}) +
        "hi";
    EXPECT_EQ(ReadFile("values.bin"), Expected);

    CFile File;
    ASSERT_TRUE(File.Open("values.bin", CFile::modeRead));
    u8 Byte = 0;
    s32 Negative = 0;
    u32 Word = 0;
    bool Flag = false;
    float Single = 0;
    u64 Long = 0;
    double Double = 0;
    // The buffer starts full of x, so a read that forgot the terminator would show as "hixxxxx".
    char Text[8] = "xxxxxxx";
    File >> Byte >> Negative >> Word >> Flag >> Single >> Long >> Double >> Text;
    EXPECT_EQ(Byte, 0xAB);
    EXPECT_EQ(Negative, -2);
    EXPECT_EQ(Word, 0x01020304u);
    EXPECT_TRUE(Flag);
    EXPECT_EQ(Single, 1.0f);
    EXPECT_EQ(Long, 0x0102030405060708ull);
    EXPECT_EQ(Double, 2.0);
    EXPECT_STREQ(Text, "hi");

    // At the end a short read leaves the value as it was.
    Word = 7;
    File >> Word;
    EXPECT_EQ(Word, 7u);
}

TEST_F(FileTest, StringLengthsBeyondTheBytesLeftAreRefused)
{
    // A length word of 0xFFFFFFFF followed by two bytes, then a good string.
    WriteFile("bad.bin", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'}));
    {
        CFile File;
        ASSERT_TRUE(File.Open("bad.bin", CFile::modeRead));
        char Text[4] = "old";
        File >> Text;
        // ERANGE tells a refused length apart from an ordinary end of file.
        EXPECT_EQ(errno, ERANGE);
        EXPECT_STREQ(Text, "old");
        EXPECT_EQ(File.GetPos(), 4); // the length word stays read
    }
    {
        CFile File;
        ASSERT_TRUE(File.Open("bad.bin", CFile::modeRead));
        // The pointer already holds an array when it goes in. After the failed read it is null, so
        // the caller has nothing left to delete.
        char* pText = JNEW char[4];
        EXPECT_FALSE(File.ReadAllocatedString(&pText));
        EXPECT_EQ(pText, nullptr);
    }
    {
        CFile File;
        ASSERT_TRUE(File.Open("bad.bin", CFile::modeRead));
        char Buffer[16];
        EXPECT_FALSE(File.ReadString(Buffer, sizeof Buffer));
        EXPECT_EQ(errno, ERANGE);
        // This form empties the buffer on failure, whereas the stream operator above kept the old
        // text.
        EXPECT_STREQ(Buffer, "");
    }
    // A file shorter than the length word.
    WriteFile("short.bin", Bytes({0, 0}));
    CFile File;
    ASSERT_TRUE(File.Open("short.bin", CFile::modeRead));
    char* pText = nullptr;
    // Two bytes cannot fill the four-byte length word, so the read fails before any length is
    // known.
    EXPECT_FALSE(File.ReadAllocatedString(&pText));
    EXPECT_EQ(pText, nullptr);
}

TEST_F(FileTest, BoundedStringReadSkipsAStringTooLongForTheBuffer)
{
    {
        // The inner block closes the file before it is opened again; a file opened with modeCreate
        // takes its name only at Close.
        CFile File;
        ASSERT_TRUE(File.Open("s.bin", CFile::modeWrite | CFile::modeCreate));
        File << "a long string"
             << "ok";
    }
    CFile File;
    ASSERT_TRUE(File.Open("s.bin", CFile::modeRead));
    char Buffer[4];
    // Four bytes hold three characters and the terminator, and the string has 13. Its characters
    // are still passed over, so the next read starts at the length word of "ok".
    EXPECT_FALSE(File.ReadString(Buffer, sizeof Buffer));
    EXPECT_STREQ(Buffer, "");
    EXPECT_TRUE(File.ReadString(Buffer, sizeof Buffer));
    EXPECT_STREQ(Buffer, "ok");

    File.Seek(0);
    char* pText = nullptr;
    // This form finds its own memory, so the 13 characters fit; the caller frees them with
    // delete[].
    EXPECT_TRUE(File.ReadAllocatedString(&pText));
    EXPECT_STREQ(pText, "a long string");
    delete[] pText;
}

TEST_F(FileTest, LineEndsOfEveryKindEndOneLine)
{
    // CR LF, LF CR, CR CR LF and CR LF LF each count as one line end, while LF LF and CR CR count
    // as two and give an empty line between. A line end at the end of the file starts no further
    // line, so "\n" is one empty line and an empty file has none.
    const struct
    {
        const char* Bytes;
        std::vector<std::string> Lines;
    } Cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\n\rb", {"a", "b"}},
        {"a\r\r\nb", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\n\nb", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\r\n", {"a"}},
        {"", {}},
        {"\n", {""}},
        {"last", {"last"}},
    };
    for (const auto& Case : Cases)
    {
        WriteFile("lines.txt", Case.Bytes);
        EXPECT_EQ(ReadLines("lines.txt", CFile::modeRead), Case.Lines) << "bytes: " << Case.Bytes;
    }
}

// A line past the bound no real file reaches comes cut to one character over it, so the reader can tell; the rest of
// it is passed over and the next line reads as it is, from the disk and from memory alike.
TEST_F(FileTest, ALineOverTheBoundComesCutJustPastItAndTheNextLineReadsWhole)
{
    const int Bound = CFileBuf::kMaxLineLength;
    for (const char* LineEnd : {"\r\n", "\n", "\r"})
    {
        // The long line is more than three times the bound, so passing over its rest takes in far
        // more than one character.
        WriteFile("huge.txt", "a\n" + std::string(Bound * 3 + 5, 'h') + LineEnd + "next\n");
        // The braced list needs one type for its elements, so the single flag is cast to the int
        // that the combined flags already have.
        for (int Flags : {static_cast<int>(CFile::modeRead), CFile::modeRead | CFile::modeInMemory})
        {
            const std::vector<std::string> Lines = ReadLines("huge.txt", Flags);
            ASSERT_EQ(Lines.size(), 3u) << Flags;
            EXPECT_EQ(Lines[0], "a");
            // One character over the bound is what tells a cut line from a line that just fits.
            EXPECT_EQ(Lines[1], std::string(Bound + 1, 'h')) << Flags;
            EXPECT_EQ(Lines[2], "next") << Flags;
        }
    }
}

// A line of exactly the bound is not over it: it reads whole, with each line end and as the last line without one,
// from the disk and from memory alike.
TEST_F(FileTest, ALineOfExactlyTheBoundReadsWhole)
{
    const std::string Line(CFileBuf::kMaxLineLength, 'h');
    for (const char* LineEnd : {"\r\n", "\n", "\r", ""})
    {
        // An empty line end stands for the last line of the file. No "next" follows it then,
        // because the two would run together, and two lines are expected instead of three.
        const bool bLast = !*LineEnd;
        WriteFile("bound.txt", "a\n" + Line + LineEnd + (bLast ? "" : "next\n"));
        for (int Flags : {static_cast<int>(CFile::modeRead), CFile::modeRead | CFile::modeInMemory})
        {
            const std::vector<std::string> Lines = ReadLines("bound.txt", Flags);
            ASSERT_EQ(Lines.size(), bLast ? 2u : 3u) << Flags;
            // The sizes are compared on their own first, because they say more in a failure than
            // two huge texts do.
            EXPECT_EQ(Lines[1].size(), Line.size()) << "line end " << std::strlen(LineEnd) << ", flags " << Flags;
            EXPECT_EQ(Lines[1], Line);
            if (!bLast)
            {
                EXPECT_EQ(Lines[2], "next");
            }
        }
    }
}

TEST_F(FileTest, LongLinesAndLineEndsAcrossTheReadBoundaryAreReadWhole)
{
    // With 200 characters the line is longer than the first working size, so it has to be put
    // together from several pieces.
    const std::string Long(200, 'x');
    // The CR of the first line end is the 79th byte read (the first working size), its LF the 80th.
    const std::string Edge(78, 'y');
    // The second line end is split between two reads: with 78 characters before it, its CR still
    // fits in the first and its LF does not. Taking the LF for a line end of its own would put an
    // empty line before "z".
    WriteFile("long.txt", Long + "\r\n" + Edge + "\r\nz");
    const std::vector<std::string> Expected = {Long, Edge, "z"};
    EXPECT_EQ(ReadLines("long.txt", CFile::modeRead), Expected);
    EXPECT_EQ(ReadLines("long.txt", CFile::modeRead | CFile::modeInMemory), Expected);
}

TEST_F(FileTest, ReadLineIntoABufferRefusesALineTooLongButConsumesIt)
{
    WriteFile("lines.txt", "abcdef\nxy\n");
    CFile File;
    ASSERT_TRUE(File.Open("lines.txt", CFile::modeRead));
    char Buffer[4];
    // "abcdef" does not fit into three characters and a terminator. The rest of the line is read
    // away, so the next call starts at "xy" and not in the middle of the refused line.
    EXPECT_FALSE(File.ReadLine(Buffer, sizeof Buffer));
    EXPECT_TRUE(File.ReadLine(Buffer, sizeof Buffer));
    EXPECT_STREQ(Buffer, "xy");
    EXPECT_FALSE(File.ReadLine(Buffer, sizeof Buffer));
    // The refused line counts, and the failed read at the end does not.
    EXPECT_EQ(File.GetLineNumber(), 2);
}

TEST_F(FileTest, ReadNonBlankLineSkipsWhiteSpaceLines)
{
    WriteFile("lines.txt", "\n \t\r\n  x \n\n");
    CFile File;
    ASSERT_TRUE(File.Open("lines.txt", CFile::modeRead));
    CJString Line;
    // The first line is empty and the second holds a space and a tab; both are skipped. The line
    // that is found keeps its own white space.
    EXPECT_TRUE(File.ReadNonBlankLine(Line));
    EXPECT_STREQ(Line.GetpChars(), "  x ");
    // Only an empty line is left, so the search runs into the end of the file and fails.
    EXPECT_FALSE(File.ReadNonBlankLine(Line));
}

TEST_F(FileTest, IndentationTabsEndThePreviousLineAndOutdentStepsBack)
{
    {
        CFile File;
        ASSERT_TRUE(File.Open("indent.txt", CFile::modeWrite | CFile::modeCreate));
        File.Indent();
        File.Indent();
        // Writing a line puts out the text, CR LF, and then the tabs of the next line, here two.
        File.WriteLine("x");
        EXPECT_EQ(File.GetLineNumber(), 1);
        // The two tabs after "x" are already written, so this steps back over one of them and "y"
        // lands behind a single tab.
        File.Outdent();
        File.WriteLine("y");
        // Switching indentation off stops new tabs but does not take back the one already written
        // after "y", so "z" still has it.
        File.SetIndentation(false);
        File.WriteLine("z");
    }
    EXPECT_EQ(ReadFile("indent.txt"), "\t\tx\r\n\ty\r\n\tz\r\n");

    // Deeply nested text keeps every level.
    {
        CFile File;
        ASSERT_TRUE(File.Open("deep.txt", CFile::modeWrite | CFile::modeCreate));
        for (int i = 0; i < 20; ++i)
            File.Indent();
        File.WriteLine(CJString("x"));
        File.WriteLine("y");
    }
    // The last line end is followed by its 20 tabs too, since the writer cannot know that no
    // further line comes.
    EXPECT_EQ(ReadFile("deep.txt"),
              std::string(20, '\t') + "x\r\n" + std::string(20, '\t') + "y\r\n" + std::string(20, '\t'));
}

TEST_F(FileTest, SixteenBitFilesAreRecognisedAndReadInMemory)
{
    // FE FF, "a", CR LF, "b", U+263A.
    WriteFile("wide.txt", Bytes({0xFE, 0xFF, 0, 'a', 0, '\r', 0, '\n', 0, 'b', 0x26, 0x3A}));
    {
        CFile File;
        ASSERT_TRUE(File.Open("wide.txt", CFile::modeRead));
        EXPECT_TRUE(File.IsUnicode());
        // Looking for the FE FF mark must not move the position; a caller still starts at the
        // first byte.
        EXPECT_EQ(File.GetPos(), 0);
        CJString Line;
        EXPECT_FALSE(File.ReadLine(Line)); // plain files deliver no 16-bit lines
    }
    CFile File;
    ASSERT_TRUE(File.Open("wide.txt", CFile::modeRead | CFile::modeInMemory));
    CJString Line;
    ASSERT_TRUE(File.ReadLine(Line));
    // A line whose characters all fit into eight bits comes back as a plain string. The next one
    // holds U+263A and therefore stays 16-bit.
    EXPECT_FALSE(Line.IsUnicode());
    EXPECT_STREQ(Line.GetpChars(), "a");
    ASSERT_TRUE(File.ReadLine(Line));
    EXPECT_TRUE(Line.IsUnicode());
    ASSERT_EQ(Line.GetLen(), 2);
    EXPECT_EQ(Line.GetAt(1), 0x263A);
    EXPECT_FALSE(File.ReadLine(Line));

    CFile Empty;
    ASSERT_TRUE(Empty.Open("empty.txt", CFile::modeWrite | CFile::modeCreate));
    // A new file has no mark yet, so it counts as 8-bit.
    EXPECT_FALSE(Empty.IsUnicode());
}

TEST_F(FileTest, TextWrittenIntoASixteenBitFileIsSixteenBit)
{
    WriteFile("wide.txt", Bytes({0xFE, 0xFF}));
    {
        CFile File;
        // Without modeCreate the file is opened in place, so the mark in it survives and decides
        // how text is written.
        ASSERT_TRUE(File.Open("wide.txt", CFile::modeWrite));
        ASSERT_TRUE(File.IsUnicode());
        // The mark takes the first two bytes; writing from position 0 would overwrite it.
        File.Seek(2);
        File.WriteLine("a");
        const u16 Wide[] = {0x263A, 0};
        File.WriteString(CJString(Wide));
    }
    // The plain "a" and its CR LF are widened to two bytes each, high byte first, and U+263A goes
    // out as 26 3A.
    EXPECT_EQ(ReadFile("wide.txt"), Bytes({0xFE, 0xFF, 0, 'a', 0, '\r', 0, '\n', 0x26, 0x3A}));
}

TEST_F(FileTest, SixteenBitStringsInAnEightBitFileAreEncoded)
{
    {
        CFile File;
        ASSERT_TRUE(File.Open("enc.txt", CFile::modeWrite | CFile::modeCreate));
        const u16 Wide[] = {'A', 0x263A, 0};
        File.WriteLine(CJString(Wide));
    }
    // Each character becomes four hexadecimal digits, so "A" gives 0041 and U+263A gives 263A. The
    // line end stays outside the brackets as plain CR LF.
    EXPECT_EQ(ReadFile("enc.txt"), "UNICODE-HEX<0041263A>\r\n");
}

TEST_F(FileTest, CopyWithinMovesBytesTowardsTheStartOnly)
{
    WriteFile("c.bin", "0123456789");
    CFile File;
    ASSERT_TRUE(File.Open("c.bin", CFile::modeRead | CFile::modeWrite));
    // The arguments are target, source and count. A target behind the source is refused even here,
    // where bytes 2 to 4 and 5 to 7 do not overlap.
    EXPECT_FALSE(File.CopyWithin(5, 2, 3));
    EXPECT_TRUE(File.CopyWithin(4, 4, 3));
    // Bytes 6 to 9, "6789", go to positions 1 to 4, which turns "0123456789" into "0678956789".
    EXPECT_TRUE(File.CopyWithin(1, 6, 4));
    EXPECT_FALSE(File.CopyWithin(0, 8, 5)); // a short read
    File.Close();
    // The short copy asked for five bytes with two left. The leading "0" shows that it wrote
    // nothing, not even those two.
    EXPECT_EQ(ReadFile("c.bin"), "0678956789");
}

TEST_F(FileTest, CompareContentsLooksAtLengthsAndBytes)
{
    WriteFile("a", "");
    WriteFile("b", "");
    WriteFile("c", "abc");
    WriteFile("d", "abd");
    WriteFile("e", "abc");
    // Each call opens both files afresh, so every comparison starts at the first byte.
    const auto Same = [](const char* First, const char* Second) {
        CFile A, B;
        EXPECT_TRUE(A.Open(First, CFile::modeRead));
        EXPECT_TRUE(B.Open(Second, CFile::modeRead));
        return A.CompareContents(&B);
    };
    EXPECT_TRUE(Same("a", "b"));
    EXPECT_FALSE(Same("a", "c"));
    EXPECT_FALSE(Same("c", "d"));
    EXPECT_TRUE(Same("c", "e"));
}

TEST_F(FileTest, CopyingFilesReportsEveryFailure)
{
    std::string Contents(600000, 'q');
    // The last byte differs from the others, so a lost or repeated tail shows in the comparison.
    Contents[599999] = 'z';
    WriteFile("src.bin", Contents);
    // Static storage lets the callback reach the list without a capture. It also outlives the
    // test, hence the clear before use when tests are repeated.
    static std::vector<float> s_Progress;
    s_Progress.clear();
    EXPECT_TRUE(CopyFile("src.bin", 0, "dst.bin", 0, [](float Fraction) { s_Progress.push_back(Fraction); }));
    EXPECT_EQ(ReadFile("dst.bin"), Contents);
    // Besides the 0 at the start and the 1 at the end there must be a report in between.
    ASSERT_GE(s_Progress.size(), 3u);
    EXPECT_EQ(s_Progress.front(), 0.0f);
    EXPECT_EQ(s_Progress.back(), 1.0f);

    EXPECT_FALSE(CopyFile("missing.bin", 0, "dst2.bin", 0, nullptr));
    // Copying does not create missing folders.
    EXPECT_FALSE(CopyFile("src.bin", 0, "no/such/folder/dst.bin", 0, nullptr));
    EXPECT_FALSE(CopyFile("src.bin", 0, "bad;name", 0, nullptr));

    // A destination that cannot be written.
    CFile Source, Dest;
    ASSERT_TRUE(Source.Open("src.bin", CFile::modeRead));
    ASSERT_TRUE(Dest.Open("src.bin", CFile::modeRead));
    // Dest is open for reading only, so the write fails, and the copy has to pass that on instead
    // of reporting success.
    EXPECT_FALSE(CopyFileContents(&Source, &Dest, nullptr));
}

TEST_F(FileTest, AWrittenFileReplacesTheOldOneOnlyAtClose)
{
    WriteFile("save.dat", "old");
    // A mode that new files do not usually get shows below that the replacement takes over the
    // permissions of the old file.
    chmod(PathOf("save.dat").c_str(), 0640);
    CFile File;
    ASSERT_TRUE(File.Open("save.dat", CFile::modeWrite | CFile::modeCreate));
    File.WriteString("new contents");
    // Until Close the new text lies under another name, so a reader still finds the old file
    // complete.
    EXPECT_EQ(ReadFile("save.dat"), "old");
    EXPECT_TRUE(File.Close());
    EXPECT_EQ(ReadFile("save.dat"), "new contents");
    // The temporary file must be gone under its own name once it has taken the old one.
    EXPECT_EQ(ListFiles(), std::vector<std::string>{"save.dat"});
    struct stat Status;
    ASSERT_EQ(stat(PathOf("save.dat").c_str(), &Status), 0);
    EXPECT_EQ(Status.st_mode & 0777, 0640u);
}

namespace
{
// The replacement's steps as the file system saw them: "sync <file> <its size then>", "rename <from> <to>".
std::vector<std::string> s_ReplaceSteps;
// Finds the name behind an open descriptor through the links in /proc, which Linux provides. A
// link that cannot be read gives an empty name instead of an exception.
std::string DescriptorPath(int Descriptor)
{
    std::error_code Error;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(Descriptor), Error).filename().string();
}
int RecordSync(int Descriptor)
{
    struct stat Status;
    // The size is taken at the moment of the sync, so text that is still held back in a buffer
    // would show as a smaller number.
    const long Size = fstat(Descriptor, &Status) == 0 ? static_cast<long>(Status.st_size) : -1;
    s_ReplaceSteps.push_back("sync " + DescriptorPath(Descriptor) + " " + std::to_string(Size));
    // The real call still runs, so recording does not change what happens to the file.
    return fsync(Descriptor);
}
// Notes both names before renaming, so a rename that fails is recorded as well.
int RecordRename(const char* From, const char* To)
{
    s_ReplaceSteps.push_back(std::string("rename ") + std::filesystem::path(From).filename().string() + " " +
                             std::filesystem::path(To).filename().string());
    return rename(From, To);
}
} // namespace

// A file written over another reaches the disk whole before it takes the old one's name, so that a crash between the
// two leaves one of them whole.
TEST_F(FileTest, AReplacingFileIsOnTheDiskWholeBeforeItTakesTheOldName)
{
    WriteFile("save.dat", "old");
    s_ReplaceSteps.clear();
    SetFileReplaceCallsForTests(RecordSync, RecordRename);
    CFile File;
    ASSERT_TRUE(File.Open("save.dat", CFile::modeWrite | CFile::modeCreate));
    File.WriteString("new contents");
    // The result is kept and checked only after the recorders are removed, because a failed ASSERT
    // leaves the test at once and would leave them in place for later tests.
    const bool bClosed = File.Close();
    // Null pointers bring back the normal calls.
    SetFileReplaceCallsForTests(nullptr, nullptr);
    EXPECT_TRUE(bClosed);
    ASSERT_EQ(s_ReplaceSteps.size(), 2u);
    // "rename " has seven characters, so the temporary name starts at 7 and ends before the next
    // space. It is read from the record because the test does not fix how it is formed.
    const std::string Temporary = s_ReplaceSteps[1].substr(7, s_ReplaceSteps[1].find(' ', 7) - 7);
    EXPECT_NE(Temporary, "save.dat");
    // The 12 is the length of "new contents": the whole text had reached the file when it was
    // synced, and the rename came after that.
    EXPECT_EQ(s_ReplaceSteps,
              (std::vector<std::string>{"sync " + Temporary + " 12", "rename " + Temporary + " save.dat"}));
    EXPECT_EQ(ReadFile("save.dat"), "new contents");
}

TEST_F(FileTest, AFailedReplaceIsReportedAndLeavesNoTemporaryFile)
{
    CFile File;
    // Nothing lies under the name "target" until Close, even for a file that is new. That is what
    // leaves room for a folder of this name below.
    ASSERT_TRUE(File.Open("target", CFile::modeWrite | CFile::modeCreate));
    File.WriteString("data");
    // Something else takes the name meanwhile: a folder that is not empty cannot be renamed over.
    WriteFile("target/inside", "x");
    // The rename happens in Close, so its return value is where the caller learns that the data
    // was not stored.
    EXPECT_FALSE(File.Close());
    EXPECT_EQ(ListFiles(), std::vector<std::string>{"target/inside"});
}

TEST_F(FileTest, AReplaceWithoutRoomForItsTemporaryFileFailsAndKeepsTheOldFile)
{
    // The longest name a folder takes: the temporary name beside it is too long.
    const std::string Name = std::string(NAME_MAX - 4, 'n') + ".sav";
    WriteFile(Name, "old");
    CFile File;
    // The failure already shows at Open, before anything is written.
    EXPECT_FALSE(File.Open(Name.c_str(), CFile::modeWrite | CFile::modeCreate));
    EXPECT_EQ(ReadFile(Name), "old");
    EXPECT_EQ(ListFiles(), std::vector<std::string>{Name});
}

TEST_F(FileTest, OnlyRegularFilesOpen)
{
    WriteFile("Rounds/Set/level.txt", "x");
    // Reading needs the check as much as writing does, because on Linux fopen opens a folder for
    // reading without an error.
    const int Modes[] = {CFile::modeRead, CFile::modeRead | CFile::modeInMemory, CFile::modeWrite,
                         CFile::modeWrite | CFile::modeAppend, CFile::modeWrite | CFile::modeCreate};
    for (int Mode : Modes)
    {
        SCOPED_TRACE(Mode);
        CFile File;
        EXPECT_FALSE(File.Open("Rounds/Set", Mode));
        EXPECT_EQ(File.GetLength(), 0);
    }
    EXPECT_EQ(ReadFile("Rounds/Set/level.txt"), "x");
}

TEST_F(FileTest, ReadOnlyFilesAreWrittenOnlyWhenAskedToClearTheFlag)
{
    if (RunningAsRoot()) GTEST_SKIP() << "permissions do not bind root";
    WriteFile("ro.txt", "old");
    chmod(PathOf("ro.txt").c_str(), 0444);
    CFile File;
    // A rename asks for rights on the folder and not on the old file, so the replacement itself
    // would succeed. The refusal has to come from looking at the file's own permissions.
    EXPECT_FALSE(File.Open("ro.txt", CFile::modeWrite | CFile::modeCreate));
    EXPECT_TRUE(File.Open("ro.txt", CFile::modeWrite | CFile::modeCreate | CFile::modeClearReadOnly));
    File.WriteString("new");
    EXPECT_TRUE(File.Close());
    EXPECT_EQ(ReadFile("ro.txt"), "new");
}

TEST_F(FileTest, AppendAndUpdateModesWriteInPlace)
{
    WriteFile("log.txt", "one");
    {
        CFile File;
        ASSERT_TRUE(File.Open("log.txt", CFile::modeWrite | CFile::modeAppend));
        File.WriteString("two");
    }
    {
        CFile File;
        // Opening for writing without modeCreate or modeAppend keeps the contents and allows a
        // seek, so one byte in the middle can be changed: "onetwo" becomes "oNetwo".
        ASSERT_TRUE(File.Open("log.txt", CFile::modeWrite));
        File.Seek(1);
        File.WriteString("N");
    }
    EXPECT_EQ(ReadFile("log.txt"), "oNetwo");
    CFile File;
    // This mode updates files that exist and does not make new ones.
    EXPECT_FALSE(File.Open("absent.txt", CFile::modeWrite));
}

TEST_F(FileTest, MissingFoldersAreCreatedOnlyWhenAsked)
{
    CFile File;
    // Neither creating nor appending makes the folders on the way; that takes modeCreateFolders.
    EXPECT_FALSE(File.Open("a/b/c.txt", CFile::modeWrite | CFile::modeCreate));
    EXPECT_FALSE(File.Open("a/b/c.txt", CFile::modeWrite | CFile::modeAppend));
    ASSERT_TRUE(File.Open("a/b/c.txt", CFile::modeWrite | CFile::modeCreate | CFile::modeCreateFolders));
    File.WriteString("c");
    EXPECT_TRUE(File.Close());
    EXPECT_EQ(ReadFile("a/b/c.txt"), "c");
}

TEST_F(FileTest, NamesMatchFilesInAnyLetterCaseWithEitherSlash)
{
    WriteFile("Data/Sounds/Intro.WAV", "wave");
    // The exact name, an all lower-case one and one with backslashes and mixed case must all lead
    // to the same four bytes.
    for (const char* Name : {"Data/Sounds/Intro.WAV", "data/sounds/intro.wav", "DATA\\SOUNDS\\INTRO.wav"})
    {
        CFile File;
        ASSERT_TRUE(File.Open(Name, CFile::modeRead)) << Name;
        EXPECT_EQ(File.GetLength(), 4) << Name;
    }
    // The letter case is matched in full paths too, not only in names relative to the current
    // folder.
    const std::string Absolute = PathOf("data/sounds/intro.wav");
    CFile File;
    EXPECT_TRUE(File.Open(Absolute.c_str(), CFile::modeRead));

    // Writing goes into the folders that exist, and over the file that exists, whatever the case.
    EXPECT_TRUE(WriteBufferToFile("DATA/sounds/NEW.txt", "n", 1));
    EXPECT_TRUE(WriteBufferToFile("data/sounds/intro.wav", "w", 1));
    EXPECT_EQ(ReadFile("Data/Sounds/NEW.txt"), "n");
    EXPECT_EQ(ReadFile("Data/Sounds/Intro.WAV"), "w");
    // Still two files: no second tree or file was made in the other spelling, as a case-sensitive
    // disk would allow.
    EXPECT_EQ(ListFiles().size(), 2u);
}

TEST_F(FileTest, PlainNamesLeadBelowTheDataRoot)
{
    WriteFile("Data/x.txt", "below");
    WriteFile("x.txt", "beside");
    SetDataRoot("Data");
    char Buffer[5] = {};
    // A plain name is looked up below Data, although a file of the same name lies in the current
    // folder.
    EXPECT_TRUE(ReadFileIntoBuffer("x.txt", Buffer, 5));
    EXPECT_EQ(std::string(Buffer, 5), "below");
    char Beside[6] = {};
    // A leading "./" marks the name as given, so the data root is not put before it.
    EXPECT_TRUE(ReadFileIntoBuffer("./x.txt", Beside, 6));
    EXPECT_EQ(std::string(Beside, 6), "beside");
    EXPECT_FALSE(ReadFileIntoBuffer("x.txt", Buffer, 4)); // the length must match
    // The data root is shared by the whole process and has to be put back. Only EXPECT checks come
    // before this line, so it is reached even when one of them fails.
    SetDataRoot(".");
}

TEST_F(FileTest, CompressedWritesReachTheDiskAtCloseAndReadBack)
{
    const std::string Text = "brick brick brick brick brick brick ball ball ball";
    {
        CFile File;
        ASSERT_TRUE(File.Open("packed.dat", CFile::modeWrite | CFile::modeCreate | CFile::modeCompressed));
        File.WriteString(Text.c_str());
        // The text is held in memory until Close, so there is not even an empty file yet.
        EXPECT_FALSE(std::filesystem::exists(PathOf("packed.dat")));
        EXPECT_TRUE(File.Close());
    }
    const std::string OnDisk = ReadFile("packed.dat");
    // This check must stop the test on failure, because the next one reads the first byte.
    ASSERT_GT(OnDisk.size(), 9u);
    EXPECT_EQ(OnDisk[0], 1);
    EXPECT_LT(OnDisk.size(), Text.size());

    CFile File;
    ASSERT_TRUE(File.Open("packed.dat", CFile::modeRead | CFile::modeCompressed));
    // The length is that of the unpacked text, not of the bytes on disk.
    EXPECT_EQ(File.GetLength(), static_cast<int>(Text.size()));
    std::string Back(Text.size(), 0);
    EXPECT_EQ(File.Read(Back.data(), static_cast<int>(Back.size())), static_cast<int>(Text.size()));
    EXPECT_EQ(Back, Text);
}

TEST_F(FileTest, CompressedReadsTakePlainFilesAsTheyAreAndRefuseDamagedOnes)
{
    WriteFile("plain.txt", "plain text");
    CFile File;
    ASSERT_TRUE(File.Open("plain.txt", CFile::modeRead | CFile::modeCompressed));
    // Whether a file is packed is decided from its first bytes, and a plain file must be back at
    // its start after that look.
    EXPECT_EQ(File.GetPos(), 0);
    CJString Line;
    ASSERT_TRUE(File.ReadLine(Line));
    EXPECT_STREQ(Line.GetpChars(), "plain text");

    WriteFile("damaged.dat", Bytes({1, 40, 0, 0, 0, 0xE8, 3, 0, 0, 0x78, 0x9C, 1, 2}));
    // The data starts with 1 as a packed file does, but cannot be unpacked. The failure shows at
    // Open and not at a later read.
    EXPECT_FALSE(File.Open("damaged.dat", CFile::modeRead | CFile::modeCompressed));
    // The object still had plain.txt open before this call; the failed Open leaves it closed.
    EXPECT_FALSE(File.IsOpen());
}

TEST_F(FileTest, ACompressedWriteThatCannotBeStoredIsReported)
{
    CFile File;
    // Opening succeeds although the folder is missing, because nothing touches the disk before
    // Close.
    ASSERT_TRUE(File.Open("no/folder/packed.dat", CFile::modeWrite | CFile::modeCreate | CFile::modeCompressed));
    File.WriteString("x");
    EXPECT_FALSE(File.Close());
}

TEST_F(FileTest, BufferNamesReachOnlyLiveNamedBuffers)
{
    u8* pData = JNEW u8[5];
    memcpy(pData, "mem\nx", 5);
    CMemFileBuf* pBuffer = JNEW CMemFileBuf(pData, 5, 1);
    CJString Name;
    MakeFileBufName(pBuffer, &Name, "Sounds/Intro.wav");
    EXPECT_EQ(strncmp(Name.GetpChars(), "~CFileBuf 0x", 12), 0);
    // The name is the 12-character start, two digits for each byte of a pointer, a slash, and the
    // 16 characters of "Sounds/Intro.wav". With 8-byte pointers that makes 45.
    EXPECT_EQ(Name.GetLen(), 12 + 2 * static_cast<int>(sizeof(void*)) + 1 + 16);
    EXPECT_EQ(FindFileBufByName(Name.GetpChars()), pBuffer);

    // The same address in lower case finds it too; the address of a live buffer nobody named does not.
    std::string Lower = Name.GetpChars();
    // Only the digits are changed; the start of the name and the text after the slash stay as they
    // are.
    for (size_t i = 12; i < 12 + 2 * sizeof(void*); ++i)
        Lower[i] = static_cast<char>(tolower(Lower[i]));
    EXPECT_EQ(FindFileBufByName(Lower.c_str()), pBuffer);
    CMemFileBuf Unnamed;
    CMemFileBuf* pUnnamed = &Unnamed;
    char Digits[2 * sizeof(void*) + 1];
    // Writes the bytes of the pointer in hexadecimal, to form a well-shaped name for a buffer that
    // was never given one.
    BytesToHex(Digits, reinterpret_cast<const u8*>(&pUnnamed), sizeof pUnnamed);
    // The address is real and the buffer is alive, yet the lookup answers null: it finds buffers
    // that were named and does not follow an address just because it can be read.
    EXPECT_EQ(FindFileBufByName((std::string("~CFileBuf 0x") + Digits + "/x").c_str()), nullptr);
    EXPECT_EQ(FindFileBufByName("~CFileBuf 0x0000000000000000/x"), nullptr);
    // Too few digits, like the letters that are no digits in the next case, give null and are not
    // read as part of an address.
    EXPECT_EQ(FindFileBufByName("~CFileBuf 0x12"), nullptr);
    EXPECT_EQ(FindFileBufByName("~CFileBuf 0xZZ00000000000000/x"), nullptr);

    {
        CFile File;
        // Opening by name hands the buffer itself to the file, which deletes it when the block
        // ends.
        ASSERT_TRUE(File.Open(Name.GetpChars(), CFile::modeRead));
        CJString Line;
        ASSERT_TRUE(File.ReadLine(Line));
        EXPECT_STREQ(Line.GetpChars(), "mem");
        // The file owns the buffer now: the name no longer leads to it.
        EXPECT_EQ(FindFileBufByName(Name.GetpChars()), nullptr);
    }
    CFile Again;
    // The buffer died with the first file, so a name can be opened once.
    EXPECT_FALSE(Again.Open(Name.GetpChars(), CFile::modeRead));
    DeleteFileBufByName(Name.GetpChars()); // finds nothing, deletes nothing
}

TEST_F(FileTest, DestroyedBuffersDropTheirNames)
{
    CJString Name;
    {
        // The buffer lives on the stack and dies at the end of the block. Its destructor must drop
        // the name, or the lookup below would return a pointer to a dead object.
        CMemFileBuf Buffer;
        MakeFileBufName(&Buffer, &Name, "gone");
        ASSERT_EQ(FindFileBufByName(Name.GetpChars()), &Buffer);
    }
    EXPECT_EQ(FindFileBufByName(Name.GetpChars()), nullptr);

    CFileBuf* pBuffer = JNEW CMemFileBuf;
    MakeFileBufName(pBuffer, &Name, "deleted");
    // This deletes the buffer along with its name, so the test has no delete of its own.
    DeleteFileBufByName(Name.GetpChars());
    EXPECT_EQ(FindFileBufByName(Name.GetpChars()), nullptr);
}

TEST_F(FileTest, StreamBuffersLeaveTheStreamToItsOwner)
{
    WriteFile("s.txt", "abc");
    FILE* pStream = fopen(PathOf("s.txt").c_str(), "rb");
    ASSERT_NE(pStream, nullptr);
    {
        CFile File;
        // The file takes over the buffer, but the buffer only borrows the stream; destroying both
        // leaves the stream open.
        ASSERT_TRUE(File.Attach(CFileBuf::CreateForStream(pStream), CFile::modeRead));
        EXPECT_EQ(File.GetLength(), 3);
    }
    // Reading "a" shows that the stream is still open and that asking for the length left it at
    // its start.
    EXPECT_EQ(fgetc(pStream), 'a');
    fclose(pStream);
}

TEST_F(FileTest, CrcCoversTheWholeFile)
{
    // With 70000 bytes the file is longer than 65536, so a sum over a single 64 KB block would
    // miss the end.
    std::string Contents(70000, 0);
    for (size_t i = 0; i < Contents.size(); ++i)
        Contents[i] = static_cast<char>(i * 7);
    WriteFile("crc.bin", Contents);
    CFile File;
    ASSERT_TRUE(File.Open("crc.bin", CFile::modeRead));
    // The position is moved away from the start so that a sum taken from there onwards would come
    // out different.
    File.Seek(100);
    EXPECT_EQ(GetFileBufCRC32(File.GetFileBuf()), ComputeCRC32(Contents.data(), static_cast<int>(Contents.size())));
}
