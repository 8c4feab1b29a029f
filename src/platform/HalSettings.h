// The settings store: one small file per value below the user data folder's INI/, classic ".ini" files copied
// into it, and COptionsFile, which names a settings file and a section.
#pragma once

#include "foundation/JString.h"

// A value lives in <user data folder>/INI/<File>/<Section>/<Name> and holds its text alone. File may hold several
// levels ("./Config.INI"); Section (without its leading white space) and Name are one level each, with separators,
// dots-only names and control characters escaped, so no name leads outside INI/. An empty Section or Name stores
// nothing and reads the default. A value already holding the text is not written again. Values are replaced whole
// (written beside the old file, then renamed over it), so a failed write keeps the old value. Writes answer whether
// the value was stored.

// The stored integer (decimal, from at most 511 bytes; beyond int it saturates); Default when the value is missing,
// empty or not a file.
int HalReadIniInt(const char* File, const char* Section, const char* Name, int Default);
bool HalWriteIniInt(const char* File, const char* Section, const char* Name, int Value);
bool HalReadIniBool(const char* File, const char* Section, const char* Name, int Default);
// Stores 1 for any true value, else 0.
bool HalWriteIniBool(const char* File, const char* Section, const char* Name, bool Value);
float HalReadIniFloat(const char* File, const char* Section, const char* Name, float Default);
// Six decimals: 1.0 is stored as 1.000000.
bool HalWriteIniFloat(const char* File, const char* Section, const char* Name, float Value);
// Buffer holds the default on entry. A missing value leaves it; an empty one empties it; otherwise it receives at
// most Size - 1 bytes of the stored text. Bytes of value 1 (markers) are stripped from Section, Name and the
// default first; when the default held any, a marker is put before every character read.
void HalReadIniString(const char* File, const char* Section, const char* Name, char* Buffer, int Size);
// Stores Value with its markers stripped (Section and Name likewise).
bool HalWriteIniString(const char* File, const char* Section, const char* Name, const char* Value);
// Removes every byte of value 1; true when there was one.
bool HalStripMarkerBytes(CJString& Text);
// Copies every key of the classic ".ini" file FileName in the application folder into the store under FileName.
// A missing file does nothing; malformed lines, and lines longer than 4096 bytes, go to the trace and are skipped.
void HalParseIniFile(const char* FileName);

// "./Config.INI".
CJString HalGetDefaultOptionsFileName();
// "./<ProductName>.CFG" for a writable install, else "<ProductName>CD.INI".
CJString HalGetOptionsFileName(const char* ProductName, bool Writable);

// *pValue holds the default; 16-bit texts travel through the store in the UNICODE-HEX escape form.
void ReadOptionString(const char* File, const char* Section, const char* Name, CJString* pValue);
bool WriteOptionString(const char* File, const char* Section, const char* Name, const char* Value);
bool WriteOptionString(const char* File, const char* Section, const char* Name, const CJString& Value);

// A settings file and a section, so that callers give only value names.
class COptionsFile
{
public:
    // The default options file name and the section "Options".
    COptionsFile();
    // Names the file and section, then copies the classic ".ini" file of that name into the store.
    void SetFile(const char* FileName, const char* Section);
    void SetFileName(const char* FileName) { m_File = FileName; }
    void SetSection(const char* Section) { m_Section = Section; }
    const char* GetFile() const { return m_File.GetpChars(); }
    const char* GetSection() const { return m_Section.GetpChars(); }

    // *pValue holds the default on entry.
    void ReadString(const char* Name, CJString* pValue) const;
    bool WriteString(const char* Name, const char* Value) const;
    bool WriteString(const char* Name, const CJString& Value) const;
    // Integers pass a fixed mask in both directions, so the stored digits are not the value itself.
    int ReadInt(const char* Name, int Default) const;
    bool WriteInt(const char* Name, int Value) const;

private:
    CJString m_File;
    CJString m_Section;
};

// The game's options: built on first use with the default file name and "Options"; the application base gives it
// the product's file name at start-up.
COptionsFile& GetOptionsFile();
