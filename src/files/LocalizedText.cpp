// Localisation: reading "Local.txt", lookups, the placeholder check and the registry of global texts.
#include "files/LocalizedText.h"

#include "files/File.h"
#include "foundation/Log.h"

#include <cstring>

// Reads a text file of ENGLISH/LOCALIZED pairs into a table sorted by the English key, then
// replaces texts by binary search in it. A load that succeeds so far also translates the
// registered global strings. A text missing from a loaded table becomes its own translation, in
// memory and at the end of the file, so the file gathers what is still to be translated.
// Translations are checked for the English text's placeholders unless this switch is 0. Faults
// pass through one reporting method, whose error flag makes Load drop a table it could not read
// cleanly.
int g_CheckLocalizationTokens = 1;
CLocalizedText g_LocalizedText;

namespace
{
const char kEnglishKeyword[] = "ENGLISH: ";
const char kLocalizedKeyword[] = "LOCALIZED: ";
const char kEndTag[] = "[END]";
// The lengths leave out the terminating zero: 9, 11 and 5 characters. The keywords include the
// blank after the colon, so a line without that blank does not match.
constexpr int kEnglishKeywordLength = sizeof kEnglishKeyword - 1;
constexpr int kLocalizedKeywordLength = sizeof kLocalizedKeyword - 1;
constexpr int kEndTagLength = sizeof kEndTag - 1;
// Characters of an English text quoted in a message.
constexpr int kMaxQuotedLength = 200;

bool BeginsWith(const CJString& Line, const char* Keyword, int Length)
{
    return Line.GetLen() >= Length && Line.CompareNoCaseN(Keyword, Length) == 0;
}

bool IsKeywordLine(const CJString& Line)
{
    return BeginsWith(Line, kEnglishKeyword, kEnglishKeywordLength) ||
           BeginsWith(Line, kLocalizedKeyword, kLocalizedKeywordLength);
}

// Must order entries by the same Compare that Translate uses for its halving search; with another
// order existing keys would be missed and appended again.
int CompareEntries(const void* pA, const void* pB)
{
    return static_cast<const CLocalizedTextEntry*>(pA)->English.Compare(
        static_cast<const CLocalizedTextEntry*>(pB)->English);
}

CJString Quoted(const CJString& Text)
{
    return CJString("\"") + Text + "\"";
}

// The key of a text: the text itself, or text + "[END] (" note ")".
CJString MakeKey(const CJString& Text, const char* Note)
{
    CJString Key = Text;
    if (Note && *Note)
    {
        Key += kEndTag;
        Key += " (";
        Key += Note;
        Key += ")";
    }
    return Key;
}
} // namespace

void CLocalizedText::Clear()
{
    m_Entries.FreeAll();
    m_bLoaded = false;
}

// Pass Sort as false only when SortEntries follows before the next lookup. Load does so to sort
// once instead of after each entry.
void CLocalizedText::AddEntry(const CJString& English, const CJString& Localized, bool Sort)
{
    CLocalizedTextEntry& Entry = m_Entries.InsertAt(m_Entries.GetNumItems());
    Entry.English = English;
    Entry.Localized = Localized;
    if (Sort) SortEntries();
}

void CLocalizedText::SortEntries()
{
    m_Entries.Sort(CompareEntries);
}

// Extends *pText, the rest of a keyword line, with the following lines until one holds "[END]" or
// the file ends. The caller tests for the tag afterwards, since it may still be missing.
void CLocalizedText::CollectText(CFile& File, CJString* pText)
{
    if (pText->FindString(kEndTag) >= 0) return;
    // The lines are gathered first and joined once: appending line by line would measure and copy the growing
    // text for every line, and a text without its "[END]" runs on to the end of the file.
    CArrayPOD<CJString> Lines;
    int Length = pText->GetLen();
    bool bWide = pText->IsUnicode();
    CJString Line;
    while (File.ReadLine(Line))
    {
        // Only reported: the keyword line is still joined to the text, and the error flag makes
        // Load discard the table at the end.
        if (IsKeywordLine(Line))
            ReportError("Found the begining of a new line before the previous line was properly terminated.  The "
                        "previous line is mising a proper \"[END]\".",
                        File.GetLineNumber(), *pText);
        // Counts one line feed before each added line: "Hello" followed by "World[END]" gives 5 +
        // 1 + 10 = 16, exactly what the copying below fills.
        Length += 1 + Line.GetLen();
        bWide = bWide || Line.IsUnicode();
        Lines.Add(Line);
        // "[END]" holds no line feed, so only the new line can complete it.
        if (Line.FindString(kEndTag) >= 0) break;
    }
    if (Lines.GetNumItems() == 0) return;

    CJString Joined;
    // One wide piece makes the whole result wide. The byte copy in the other branch is right only
    // when all pieces are narrow.
    if (bWide)
    {
        const u16 Nothing = 0;
        Joined.Set(&Nothing, 0);
        u16* pOut = Joined.GetBufferWide(Length);
        int Out = 0;
        auto Copy = [&](const CJString& Piece) {
            const int PieceLength = Piece.GetLen();
            for (int i = 0; i < PieceLength; ++i)
                pOut[Out++] = static_cast<u16>(Piece.GetAt(i));
        };
        Copy(*pText);
        for (u32 i = 0; i < Lines.GetNumItems(); ++i)
        {
            pOut[Out++] = '\n';
            Copy(Lines[i]);
        }
    }
    else
    {
        char* pOut = Joined.GetBuffer(Length);
        int Out = pText->GetLen();
        memcpy(pOut, pText->GetpChars(), static_cast<size_t>(Out));
        for (u32 i = 0; i < Lines.GetNumItems(); ++i)
        {
            pOut[Out++] = '\n';
            const int PieceLength = Lines[i].GetLen();
            memcpy(pOut + Out, Lines[i].GetpChars(), static_cast<size_t>(PieceLength));
            Out += PieceLength;
        }
    }
    Joined.ReleaseBuffer(Length);
    *pText = Joined;
}

// Returns false when the file cannot be opened or any fault was reported. Reading goes on after a
// fault, so one run reports as many as it can.
bool CLocalizedText::Load(const char* FileName)
{
    m_bError = false;
    m_FileName = FileName;
    CFile File;
    m_bFoundBySearch = false;
    if (!File.Open(FileName, CFile::modeRead | CFile::modeAbsolutePath | CFile::modeInMemory))
    {
        // Remembered for AppendEntryToFile, which has to open the file the same way as it was
        // found here.
        m_bFoundBySearch = true;
        // In memory as well, so that 16-bit text reads line by line wherever the file is found.
        if (!File.Open(FileName, CFile::modeRead | CFile::modeInMemory))
        {
            // The earlier table, if any, is still in place here, because Clear runs only after a
            // successful open. Without one, the strings still go through the post-translate hook.
            LocalizeRegisteredStrings();
            return false;
        }
    }

    Clear();
    m_Entries.Reserve(10);
    CJString Line;
    while (File.ReadLine(Line))
    {
        if (!BeginsWith(Line, kEnglishKeyword, kEnglishKeywordLength))
        {
            // Blank lines between entries are skipped silently; other stray text counts as a
            // fault.
            if (Line.HasNonWhitespace())
                ReportError(CJString("Was expecting to find a line starting with ") + Quoted(kEnglishKeyword) +
                                " but instead found " + Quoted(Line) + ".  ",
                            File.GetLineNumber(), CJString());
            continue;
        }
        CJString English = Line.Mid(kEnglishKeywordLength);
        CollectText(File, &English);
        const int EnglishEnd = English.FindString(kEndTag);
        // Only a tag at the very end is cut: "Open[END]" has it at 4 = 9 - 5 and becomes "Open".
        // In "Open[END] (menu)" 4 differs from 16 - 5, so tag and note stay as part of the key.
        if (EnglishEnd < 0)
            ReportError("Could not find the \"[END]\" in the english version of the string\"", File.GetLineNumber(),
                        English);
        else if (EnglishEnd == English.GetLen() - kEndTagLength)
            English = English.Mid(0, EnglishEnd);

        // Emptied so that, if the file ends here, the previous line is not taken for the LOCALIZED
        // one.
        Line.Empty();
        File.ReadLine(Line);
        if (!BeginsWith(Line, kLocalizedKeyword, kLocalizedKeywordLength))
            ReportError(CJString("Was expecting to find a line starting with ") + Quoted(kLocalizedKeyword) +
                            " but instead found " + Quoted(Line) + ".  ",
                        File.GetLineNumber(), English);
        CJString Localized = Line.Mid(kLocalizedKeywordLength);
        CollectText(File, &Localized);
        const int LocalizedEnd = Localized.FindString(kEndTag);
        if (LocalizedEnd < 0)
            ReportError("Could not find the \"[END]\" in the localized version of the string\"", File.GetLineNumber(),
                        English);
        else
            Localized = Localized.Mid(0, LocalizedEnd);

        // The note is no part of the shown text, so a '%' in it must not be demanded of the
        // translation.
        const int NoteStart = English.FindString(kEndTag);
        CheckTokens(File.GetLineNumber(), NoteStart < 0 ? English : English.Mid(0, NoteStart), Localized);
        AddEntry(English, Localized, false);
    }
    File.Close();

    if (m_bError)
    {
        // Every fault has been shown; the program goes on in English rather than with a half-read table.
        Clear();
        return false;
    }
    // The flag and the sort must come before the registered strings, whose lookups need both. The
    // file is closed by then because a missing string reopens it for writing.
    m_bLoaded = true;
    SortEntries();
    LocalizeRegisteredStrings();
    // Checking the registered strings can set the error flag again; the result is then false
    // although the table stays loaded and in use.
    return !m_bError;
}

// Checks the text as the post-translate hook left it, against a copy of the English. Line -1 in a
// message means the fault was met here and not at a line of the file.
void CLocalizedText::LocalizeString(CJString* pText, const char* Note)
{
    const CJString English = *pText;
    Translate(pText, Note);
    CheckTokens(-1, English, *pText);
}

void CLocalizedText::LocalizeRegisteredStrings()
{
    ForEachStringToLocalize(
        [](CJString* pText, const char* Note, void* pContext) {
            static_cast<CLocalizedText*>(pContext)->LocalizeString(pText, Note);
        },
        this);
}

// An empty text returns at once, without the hook. Otherwise the hook runs last, whether the text
// was found, newly added or no table is loaded.
void CLocalizedText::Translate(CJString* pText, const char* Note)
{
    if (pText->IsEmpty()) return;
    if (m_bLoaded)
    {
        const CJString Key = MakeKey(*pText, Note);
        int Low = 0;
        int High = static_cast<int>(m_Entries.GetNumItems()) - 1;
        bool bFound = false;
        while (Low <= High)
        {
            const int Middle = (Low + High) / 2;
            const int Order = m_Entries[static_cast<u32>(Middle)].English.Compare(Key);
            if (Order == 0)
            {
                *pText = m_Entries[static_cast<u32>(Middle)].Localized;
                bFound = true;
                break;
            }
            if (Order < 0)
                Low = Middle + 1;
            else
                High = Middle - 1;
        }
        if (!bFound)
        {
            // Added to the table too, so the same text is appended only once per run.
            AddEntry(Key, *pText, true);
            AppendEntryToFile(Key, *pText);
        }
    }
    if (m_pPostTranslate) m_pPostTranslate(pText);
}

void CLocalizedText::AppendEntryToFile(const CJString& Key, const CJString& Text)
{
    CFile File;
    int Flags = CFile::modeWrite;
    if (!m_bFoundBySearch) Flags |= CFile::modeAbsolutePath;
    // A file inside an archive cannot be written: the entry is then kept in memory only.
    if (!File.Open(m_FileName.GetpChars(), Flags)) return;
    // A file whose last line has no line end would have the new entry glued onto that line, and would then be
    // refused at every start.
    const int Length = File.GetLength();
    const int CharSize = File.IsUnicode() ? 2 : 1;
    u8 Last[2] = {0, 0};
    bool bEndLastLine = false;
    if (Length >= CharSize && File.Seek(Length - CharSize) && File.Read(Last, CharSize) == CharSize)
    {
        const int LastChar = CharSize == 2 ? (Last[0] << 8) | Last[1] : Last[0];
        bEndLastLine = LastChar != '\n' && LastChar != '\r';
    }
    // Reading the last character moved the file position, and that read may have been skipped or
    // failed; the entry must start at the end either way.
    File.Seek(Length);
    if (bEndLastLine) File.WriteString("\r\n");
    File.WriteString(kEnglishKeyword);
    File.WriteString(Key);
    // Equal lengths mean the key has no note and still needs its tag. A key with a note already
    // contains "[END]".
    if (Key.GetLen() == Text.GetLen()) File.WriteString(kEndTag);
    File.WriteString("\r\n");
    File.WriteString(kLocalizedKeyword);
    File.WriteString(Text);
    File.WriteString(kEndTag);
    File.WriteString("\r\n\r\n");
    File.Close();
}

// Looks for each placeholder of English in Localized, in any order. Placeholders that only
// Localized has are not reported.
void CLocalizedText::CheckTokens(int Line, const CJString& English, const CJString& Localized)
{
    if (!g_CheckLocalizationTokens) return;
    CJString Rest = Localized;
    const int Length = English.GetLen();
    int i = 0;
    while (i < Length)
    {
        if (English.GetAt(i) != '%')
        {
            ++i;
            continue;
        }
        int TokenEnd;
        // A placeholder is '%' and one character, as "%d", or with a bracketed part up to the ']',
        // as "%s[name]", which must reappear whole.
        if (i + 2 < Length && English.GetAt(i + 2) == '[')
        {
            const int Close = English.FindChar(']', i + 3);
            if (Close < 0)
            {
                ReportError("Bad string to be localized.  No closing ]", Line, English);
                ++i;
                continue;
            }
            TokenEnd = Close + 1;
        }
        else
        {
            const int Next = English.GetCharChecked(i + 1);
            // A '%' before a blank, comma or full stop is plain text, as in "50% of". At the end
            // of the text, a lone '%' is itself the token.
            if (Next == ' ' || Next == ',' || Next == '.')
            {
                ++i;
                continue;
            }
            TokenEnd = i + 2 <= Length ? i + 2 : Length;
        }
        const CJString Token = English.Mid(i, TokenEnd - i);
        const int Found = Rest.FindString(Token);
        if (Found < 0)
            ReportError(CJString("Bad Localization.  Localized version of the string is missing the ") + Quoted(Token) +
                            " token",
                        Line, English);
        else
            Rest.Delete(Found, Token.GetLen());
        i = TokenEnd;
    }
}

void CLocalizedText::ReportError(const CJString& Message, int Line, const CJString& English)
{
    m_bError = true;
    CJString Text;
    Text.Format("Error in localization text at line %d.  ", Line);
    Text += Message;
    if (English.IsNotEmpty())
    {
        // The start of the text is enough to find it; a text that runs on to the end of the file is not repeated
        // whole in every message about it.
        Text += "  The problem occured in the line with english text of ";
        Text +=
            English.GetLen() > kMaxQuotedLength ? Quoted(English.Mid(0, kMaxQuotedLength) + "...") : Quoted(English);
    }
    // The "%s" below takes narrow characters, so wide text is first turned into an encoded narrow
    // form.
    if (Text.IsUnicode()) Text = Text.EncodeUnicodeHex();
    Log(ELogLevel::Warning, "Error in localization text: %s", Text.GetpChars());
}

// Starts from the English each time, so it can be repeated after another load without translating
// a translation.
void CEnglishAndLocalizedString::Localize()
{
    m_Localized = m_English;
    g_LocalizedText.LocalizeString(&m_Localized, nullptr);
}

bool IsDigitsOnlyTextMode()
{
    return false;
}
