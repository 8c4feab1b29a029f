// Localisation: the translation table read from "Local.txt", the registry of global texts it translates at
// start-up, and the two-text holder of configuration objects.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/LocalizedString.h"

class CFile;

// The placeholder check runs only while this is non-zero (editors switch it off while storing an edited text).
extern int g_CheckLocalizationTokens;

struct CLocalizedTextEntry
{
    CJString English; // the key: the text, or text + "[END] (" note ")" for a text with a translator's note
    CJString Localized;
};
template <> inline constexpr bool kIsRelocatable<CLocalizedTextEntry> = true;

// Translation by exact English text. While a file is loaded, a text without an entry is appended to it once per
// run as a new entry whose translation is the English text itself.
//
// The file is a sequence of entries: a line beginning "ENGLISH: " (any case) and ending with "[END]", then one
// beginning "LOCALIZED: " and ending with "[END]"; a text without "[END]" continues on the following lines, joined
// by line feeds. Blank lines between entries are skipped.
class CLocalizedText
{
public:
    CLocalizedText() = default;
    ~CLocalizedText() { Clear(); }
    CLocalizedText(const CLocalizedText&) = delete;
    CLocalizedText& operator=(const CLocalizedText&) = delete;

    // Reads the file (by its name in the current folder, else below the data root and in the archives) and
    // translates every registered text. A damaged file is reported, one message per fault with its line, and
    // the program goes on in English: no entries are kept. False when there is no file or it had faults.
    bool Load(const char* FileName);
    // Translates the text in place (Note may be null), then checks that the translation kept every placeholder.
    void LocalizeString(CJString* pText, const char* Note);
    void LocalizeRegisteredStrings();

    bool IsLoaded() const { return m_bLoaded; }
    u32 GetNumEntries() const { return m_Entries.GetNumItems(); }
    bool HasErrors() const { return m_bError; }
    // Called with every non-empty text after its lookup; null unless set.
    void SetPostTranslateCallback(void (*Callback)(CJString*)) { m_pPostTranslate = Callback; }

private:
    void Clear();
    void AddEntry(const CJString& English, const CJString& Localized, bool Sort);
    void SortEntries();
    void Translate(CJString* pText, const char* Note);
    void AppendEntryToFile(const CJString& Key, const CJString& Text);
    void CheckTokens(int Line, const CJString& English, const CJString& Localized);
    void ReportError(const CJString& Message, int Line, const CJString& English);
    // Collects a text that goes on until a line holding "[END]"; keyword lines inside it are reported.
    void CollectText(CFile& File, CJString* pText);

    CJString m_FileName;
    bool m_bFoundBySearch = false;
    bool m_bLoaded = false;
    CArrayPOD<CLocalizedTextEntry> m_Entries;
    bool m_bError = false;
    void (*m_pPostTranslate)(CJString*) = nullptr;
};

extern CLocalizedText g_LocalizedText;

// A text a configuration object saves in English and shows translated.
class CEnglishAndLocalizedString
{
public:
    CEnglishAndLocalizedString() = default;
    CEnglishAndLocalizedString(const CJString& English, const CJString& Localized)
        : m_English(English), m_Localized(Localized)
    {
    }
    const CJString& GetEnglish() const { return m_English; }
    const CJString& GetLocalized() const { return m_Localized; }
    const char* GetLocalizedChars() const { return m_Localized.GetpChars(); }
    void SetEnglish(const CJString& English) { m_English = English; }
    // The localised text becomes the English one translated (without a note).
    void Localize();

    // Public: the text property reaches the English text at the start of the pair by member offset.
    CJString m_English;
    CJString m_Localized;
};

// Whether fonts draw digits only; never on this platform.
bool IsDigitsOnlyTextMode();
