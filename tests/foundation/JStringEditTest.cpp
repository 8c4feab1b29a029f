// Tests of CJString's search, editing, white space, splitting, joining and paths.
#include "foundation/JString.h"

#include "foundation/JStringTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CJStringSearch, FindCharAndString)
{
    const CJString S("hello");
    struct Case
    {
        int Found;
        int Expected;
    };
    // The second argument is the start and the third the direction: 'l' sought backwards from 4 is
    // found at 3. A start of -1 finds nothing. An empty text is found at its start, 2, but not at
    // 5, the length of "hello". Counting from beyond the end gives 0.
    const Case Cases[] = {
        {S.FindChar('l', 0, true), 2},   {S.FindChar('l', 4, false), 3}, {S.FindChar('h', 5, true), -1},
        {S.FindChar('h', -1, true), -1}, {S.FindChar(-1, 0, true), -1},  {S.FindChar('o', 0, true), 4},
        {S.FindString("", 2), 2},        {S.FindString("", 5), -1},      {S.FindString("llo", 1), 2},
        {S.FindString("llo", 3), -1},    {S.FindString("lo", 0), 3},     {S.FindStringNoCase("LLO", 0), 2},
        {S.CountChar('l', 0), 2},        {S.CountChar('l', 3), 1},       {S.CountChar('l', 9), 0},
    };
    for (size_t i = 0; i < std::size(Cases); ++i)
        EXPECT_EQ(Cases[i].Found, Cases[i].Expected) << "case " << i;
}

TEST(CJStringSearch, MixedWidthsMatchByValue)
{
    const CJString W = Wide({'a', 0xE9, 0x263A, 'B', 'c'});
    // As a signed char this byte is negative; it must still be compared as 0xE9 to match the wide
    // character.
    EXPECT_EQ(W.FindString("\xE9"), 1);
    EXPECT_EQ(W.FindString("bc"), -1);
    EXPECT_EQ(W.FindStringNoCase("bc"), 3);
    EXPECT_EQ(W.FindString(Wide({0x263A, 'B'})), 2);
    EXPECT_EQ(W.FindChar(0x263A, 0, true), 2);
    // Searching backwards from the last character, index 4, reaches the same place as the forward
    // search above.
    EXPECT_EQ(W.FindChar(0x263A, 4, false), 2);

    const CJString N("xA\xE9y");
    EXPECT_EQ(N.FindString(Wide({'A', 0xE9})), 1);
    EXPECT_EQ(N.FindStringNoCase(Wide({'a', 0xE9, 'Y'})), 1);
    // 0x263A fits no narrow character, so the pair cannot match although its 'A' does.
    EXPECT_EQ(N.FindString(Wide({'A', 0x263A})), -1);
}

TEST(CJStringSearch, LineCount)
{
    // The count is one more than the number of line ends, so even an empty string has one line.
    EXPECT_EQ(CJString().GetNumLines(), 1);
    EXPECT_EQ(CJString("a\nb\nc").GetNumLines(), 3);
    EXPECT_EQ(CJString("a\nb\nc").GetNumLines(2), 2);
}

TEST(CJStringEdit, ReplaceAllNeverSearchesInsertedText)
{
    CJString S("abab");
    // The inserted text contains the searched one. The search has to go on behind each insertion,
    // or it would keep finding new matches; here it stops after the two original ones.
    EXPECT_EQ(S.ReplaceAll("ab", CJString("abab")), 2);
    EXPECT_STREQ(S.GetpChars(), "abababab");

    CJString T("x.y.z");
    EXPECT_EQ(T.ReplaceAll(".", CJString("")), 2);
    EXPECT_STREQ(T.GetpChars(), "xyz");
    // An empty search text matches nowhere here, so nothing is inserted and the count is 0.
    EXPECT_EQ(T.ReplaceAll("", CJString("!")), 0);
    EXPECT_STREQ(T.GetpChars(), "xyz");

    CJString Self("aa");
    // The string is its own search text and replacement, so both have to stay readable while it is
    // being rewritten.
    EXPECT_EQ(Self.ReplaceAll(Self, Self), 1);
    EXPECT_STREQ(Self.GetpChars(), "aa");

    CJString U("Ring ring RING");
    // Starting at 1 skips the first "Ring", which therefore keeps its spelling; the other two
    // match in either case.
    EXPECT_EQ(U.ReplaceAllNoCase("ring", CJString("bell"), 1), 2);
    EXPECT_STREQ(U.GetpChars(), "Ring bell bell");
}

TEST(CJStringEdit, ReplaceFirstAndRanges)
{
    CJString S("one two two");
    EXPECT_TRUE(S.ReplaceFirst("two", "2", 0));
    EXPECT_STREQ(S.GetpChars(), "one 2 two");
    EXPECT_FALSE(S.ReplaceFirst("three", "3", 0));
    // Position 5 lies behind the "2" put in earlier, and the remaining "two" starts at 6.
    EXPECT_TRUE(S.ReplaceFirst(CJString("two"), CJString("2"), 5));
    EXPECT_STREQ(S.GetpChars(), "one 2 2");

    CJString D("abcd");
    D.Delete(1, 0);
    EXPECT_STREQ(D.GetpChars(), "abcd");
    D.Delete(1, 2);
    EXPECT_STREQ(D.GetpChars(), "ad");
    D.Insert(1, "bc");
    EXPECT_STREQ(D.GetpChars(), "abcd");
    // An index equal to the length, here 4, is allowed and appends.
    D.Insert(4, CJString("e"));
    EXPECT_STREQ(D.GetpChars(), "abcde");
    // The source is the string's own tail, "de". It must be inserted as it was before the edit
    // moved or replaced the characters it points to.
    D.Insert(0, D.GetpChars() + 3);
    EXPECT_STREQ(D.GetpChars(), "deabcde");
    // Removes the three characters from index 2, "abc", and puts the single "-" in their place.
    D.ReplaceRange(2, 3, CJString("-"));
    EXPECT_STREQ(D.GetpChars(), "de-de");
}

TEST(CJStringEdit, ReplacementsKeepTheRightWidth)
{
    CJString S("a-c");
    // A wide replacement turns the narrow string wide, and the characters around it keep their
    // values.
    S.ReplaceRange(1, 1, Wide({0x263A}));
    EXPECT_EQ(CharsOf(S), (std::vector<int>{'a', 0x263A, 'c'}));
    S.InsertChar(0, '[');
    // After the bracket is put in front the string has four characters, so 4 is its end; the
    // narrow text is widened to fit.
    S.Insert(4, "]");
    EXPECT_EQ(CharsOf(S), (std::vector<int>{'[', 'a', 0x263A, 'c', ']'}));
    S.Delete(0, 5);
    EXPECT_TRUE(S.IsEmpty());

    CJString W = Wide({'x', 'y'});
    W.Delete(0, 1);
    // The remaining 'y' would fit a narrow string, but deleting does not change the width back.
    EXPECT_TRUE(W.IsUnicode());
    CJString N("ab");
    N.InsertChar(1, 0x263A);
    EXPECT_EQ(CharsOf(N), (std::vector<int>{'a', 0x263A, 'b'}));
}

TEST(CJStringEdit, WhiteSpace)
{
    CJString Blank(" \t\r\n ");
    EXPECT_TRUE(Blank.IsAllWhitespace());
    EXPECT_FALSE(Blank.HasNonWhitespace());
    EXPECT_EQ(Blank.CountLeadingWhitespace(), 5);
    // Taken before any trimming, so that both directions are tried on a string with nothing but
    // white space.
    CJString Left(Blank);
    Left.TrimLeft();
    EXPECT_TRUE(Left.IsEmpty());
    Blank.TrimRight();
    EXPECT_TRUE(Blank.IsEmpty());
    // With no character to speak against it, an empty string counts as all white space.
    EXPECT_TRUE(CJString().IsAllWhitespace());

    CJString S("  a b \n");
    EXPECT_TRUE(S.IsSpaceAt(0));
    EXPECT_FALSE(S.IsSpaceAt(2));
    // The position just past the last character may be asked for and is not a space.
    EXPECT_FALSE(S.IsSpaceAt(S.GetLen()));
    CJString Copy(S);
    S.TrimLeft();
    S.TrimRight();
    EXPECT_STREQ(S.GetpChars(), "a b");
    // The copy was made before the trimming and must not see it, nor the white space within "a b"
    // being removed later.
    EXPECT_STREQ(Copy.GetpChars(), "  a b \n");
    S.RemoveWhitespace();
    EXPECT_STREQ(S.GetpChars(), "ab");

    CJString W = Wide({' ', 0x263A, ' ', '\t'});
    W.TrimRight();
    EXPECT_TRUE(W.IsUnicode());
    // Trimming the right end leaves the leading space alone, and the string stays wide.
    EXPECT_EQ(CharsOf(W), (std::vector<int>{' ', 0x263A}));
    W.TrimLeft();
    EXPECT_EQ(CharsOf(W), (std::vector<int>{0x263A}));
}

TEST(CJStringEdit, InPlaceEditsInBothWidths)
{
    CJString S("Hello, World 42");
    // The case change works in place, so S must have characters of its own by then; otherwise this
    // copy would change with it.
    CJString Shared(S);
    S.MakeUpper();
    EXPECT_STREQ(S.GetpChars(), "HELLO, WORLD 42");
    EXPECT_STREQ(Shared.GetpChars(), "Hello, World 42");
    S.MakeLower();
    EXPECT_STREQ(S.GetpChars(), "hello, world 42");
    S.ReplaceChar('o', '0');
    EXPECT_STREQ(S.GetpChars(), "hell0, w0rld 42");
    // The two zeros that replaced the letters 'o' are kept along with "42", in their order, which
    // gives "0042".
    S.KeepOnlyChars("0123456789");
    EXPECT_STREQ(S.GetpChars(), "0042");

    CJString W = Wide({'a', 0x263A, 'B', ' ', '1'});
    W.MakeUpper();
    // 0x263A has no upper or lower case and must come through both changes as it is.
    EXPECT_EQ(CharsOf(W), (std::vector<int>{'A', 0x263A, 'B', ' ', '1'}));
    W.MakeLower();
    EXPECT_EQ(CharsOf(W), (std::vector<int>{'a', 0x263A, 'b', ' ', '1'}));
    W.RemoveWhitespace();
    W.ReplaceChar('b', 'c');
    EXPECT_EQ(CharsOf(W), (std::vector<int>{'a', 0x263A, 'c', '1'}));
    W.KeepOnlyChars("ac");
    EXPECT_EQ(CharsOf(W), (std::vector<int>{'a', 'c'}));
    // Only 'a' and 'c' are left, yet the string is still wide.
    EXPECT_TRUE(W.IsUnicode());
}

TEST(CJStringEdit, PrefixesAndSuffixesIgnoreCase)
{
    CJString S("Images/Ball.TGA");
    S.RemovePrefixNoCase("images/");
    EXPECT_STREQ(S.GetpChars(), "Ball.TGA");
    // A prefix that does not match leaves the string as it is.
    S.RemovePrefixNoCase("xyz");
    EXPECT_STREQ(S.GetpChars(), "Ball.TGA");
    EXPECT_TRUE(S.RemoveSuffixNoCase(".tga"));
    EXPECT_STREQ(S.GetpChars(), "Ball");
    // The suffix is longer than "Ball", so it has to be turned down without comparing in front of
    // the first character. An empty suffix also reports that nothing was removed.
    EXPECT_FALSE(S.RemoveSuffixNoCase("LongerThanBall"));
    EXPECT_FALSE(S.RemoveSuffixNoCase(""));

    CJString W = Wide({'p', 'R', 0x263A, 'x'});
    // A narrow prefix is matched against wide text by value and without regard to case.
    W.RemovePrefixNoCase(CJString("Pr"));
    EXPECT_EQ(CharsOf(W), (std::vector<int>{0x263A, 'x'}));
    EXPECT_TRUE(W.RemoveSuffixNoCase("X"));
    EXPECT_EQ(CharsOf(W), (std::vector<int>{0x263A}));
}

TEST(CJStringEdit, SplitAtChar)
{
    CJString Left, Right;
    CJString("key=value").SplitAtChar(&Left, &Right, '=');
    EXPECT_STREQ(Left.GetpChars(), "key");
    EXPECT_STREQ(Right.GetpChars(), "value");
    // Without the separator the whole text goes left, and the "value" remaining in Right from the
    // call before must be cleared.
    CJString("novalue").SplitAtChar(&Left, &Right, '=');
    EXPECT_STREQ(Left.GetpChars(), "novalue");
    EXPECT_TRUE(Right.IsEmpty());
    CJString Self("a=b=c");
    // Self is both the source and the left result, so the right part must not depend on the text
    // after it is overwritten. The split is at the first '=', leaving "b=c".
    Self.SplitAtChar(&Self, &Right, '=');
    EXPECT_STREQ(Self.GetpChars(), "a");
    EXPECT_STREQ(Right.GetpChars(), "b=c");
}

TEST(CJStringEdit, AppendWithSeparator)
{
    CJString S;
    // The separator is written only between two texts that are not empty: here the string is
    // empty, further down the appended part is.
    S.AppendWithSeparator(", ", "b");
    EXPECT_STREQ(S.GetpChars(), "b");
    CJString A("a");
    A.AppendWithSeparator(", ", "b");
    EXPECT_STREQ(A.GetpChars(), "a, b");
    A.AppendWithSeparator(", ", "");
    EXPECT_STREQ(A.GetpChars(), "a, b");
    // The string is appended to itself: the part added is its text before the separator went in,
    // not the growing one.
    A.AppendWithSeparator("; ", A);
    EXPECT_STREQ(A.GetpChars(), "a, b; a, b");
    A.AppendWithSeparator(CJString("|"), CJString("c"));
    EXPECT_STREQ(A.GetpChars(), "a, b; a, b|c");
    CJString B("x");
    B.AppendWithSeparator("+", B.GetpChars());
    EXPECT_STREQ(B.GetpChars(), "x+x");
}

TEST(CJStringPath, AppendPath)
{
    struct Case
    {
        const char* Start;
        const char* Part;
        const char* Expected;
    };
    // Only a slash counts as a separator here, so "a\" gets one more. An empty or null part still
    // adds the slash, giving "a/", while an empty start gets none.
    const Case Cases[] = {
        {"a", "b", "a/b"},     {"a/", "b", "a/b"},   {"", "b", "b"}, {"a", "", "a/"},
        {"a\\", "b", "a\\/b"}, {"a", nullptr, "a/"}, {"", "", ""},
    };
    for (const Case& C : Cases)
    {
        CJString S(C.Start);
        S.AppendPath(C.Part);
        EXPECT_STREQ(S.GetpChars(), C.Expected) << C.Start << " + " << (C.Part ? C.Part : "(null)");
    }
    CJString S("dir");
    S.AppendPath(CJString("file.txt"));
    EXPECT_STREQ(S.GetpChars(), "dir/file.txt");
    // Appends the first three characters of the string's own text, "dir", which must survive the
    // buffer growing.
    S.AppendPath(S.GetpChars(), 3);
    EXPECT_STREQ(S.GetpChars(), "dir/file.txt/dir");
}

TEST(CJStringPath, MakePathAndCacheNames)
{
    CJString S;
    S.MakePath("Folder", "Name");
    EXPECT_STREQ(S.GetpChars(), "Folder/Name");
    S.MakePath("Folder/", "Name", ".txt");
    EXPECT_STREQ(S.GetpChars(), "Folder/Name.txt");
    // The folder argument points into the string that is being rebuilt, so it has to be read
    // before it is overwritten.
    S.MakePath(S.GetpChars(), "More");
    EXPECT_STREQ(S.GetpChars(), "Folder/Name.txt/More");

    struct Case
    {
        const char* Folder;
        const char* Path;
        const char* Expected;
    };
    // The name gets a '-' in front and the suffix behind its own extension. The folders of the
    // path are kept below the cache folder, or stand alone when that is empty, and a backslash
    // among them is left as it is.
    const Case Cases[] = {
        {"Cache", "Ball.tga", "Cache/-Ball.tga.frm16"},
        {"", "Images/Ball.tga", "Images/-Ball.tga.frm16"},
        {"Cache", "Images/Ball.tga", "Cache/Images/-Ball.tga.frm16"},
        {"Cache", "Images\\Sub/Ball.tga", "Cache/Images\\Sub/-Ball.tga.frm16"},
    };
    for (const Case& C : Cases)
    {
        S.MakeCacheFileName(C.Folder, C.Path, ".frm16");
        EXPECT_STREQ(S.GetpChars(), C.Expected);
    }
    S.MakeCacheFileName("Cache", "Images/Ball.tga", nullptr);
    EXPECT_STREQ(S.GetpChars(), "Cache/Images/-Ball.tga");
    // Here the changed name becomes a folder, and the third argument names the file within it. A
    // null extension adds nothing.
    S.MakeCacheFolderFileName("Cache", "Images/Ball.tga", "Properties.txt", nullptr);
    EXPECT_STREQ(S.GetpChars(), "Cache/Images/-Ball.tga/Properties.txt");
    S.MakeCacheFolderFileName("Cache", "Ball.tga", "Frame", ".bin");
    EXPECT_STREQ(S.GetpChars(), "Cache/-Ball.tga/Frame.bin");
}

TEST(CJStringPath, SplitPath)
{
    struct Case
    {
        const char* Path;
        const char* Folder;
        const char* Name;
    };
    // The last separator of either kind divides the path and is dropped from both parts. "/c.txt"
    // therefore gives the same result as "c.txt", and null is treated like an empty path.
    const Case Cases[] = {
        {"a/b\\c.txt", "a/b", "c.txt"},
        {"c.txt", "", "c.txt"},
        {"/c.txt", "", "c.txt"},
        {"a/b/", "a/b", ""},
        {"", "", ""},
        {nullptr, "", ""},
    };
    for (const Case& C : Cases)
    {
        // Starting with "old" shows whether both results are written even when they come out
        // empty.
        CJString Folder("old"), Name("old");
        CJString::SplitPath(C.Path, &Folder, &Name);
        EXPECT_STREQ(Folder.GetpChars(), C.Folder);
        EXPECT_STREQ(Name.GetpChars(), C.Name);
    }
    CJString Path("Sounds/Boom.wav");
    CJString Name;
    // The path is also the folder result, so the name has to be right although its source is
    // overwritten.
    Path.SplitPath(&Path, &Name);
    EXPECT_STREQ(Path.GetpChars(), "Sounds");
    EXPECT_STREQ(Name.GetpChars(), "Boom.wav");
    CJString W = Wide({'d', '/', 0x263A});
    // A result that is not wanted may be null, and the name taken from a wide path keeps its wide
    // character.
    W.SplitPath(nullptr, &Name);
    EXPECT_EQ(CharsOf(Name), (std::vector<int>{0x263A}));
}
