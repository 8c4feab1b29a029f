// CClipboard: copy and paste of named flavours ("Text", "UnicodeText", "CObject" ...) through the platform clipboard.
#pragma once

#include "foundation/Types.h"

class CJString;

// The engine's access to the clipboard. Owns the last block it fetched until the next fetch or ReleaseData.
class CClipboard
{
public:
    static CClipboard* Instance();
    ~CClipboard();

    // Replaces the clipboard's content by Size bytes of Data under Flavour; 0 on success, else the platform's code.
    int SetData(const char* Flavour, const void* Data, int Size);
    // A 16-bit string goes as "UnicodeText", an 8-bit one as "Text", each with its terminating zero.
    int SetText(const CJString& Text);
    // The clipboard's block of Flavour with its terminator bytes (see ClipboardGetData), or null. The block stays
    // valid until the next GetData or ReleaseData.
    const void* GetData(const char* Flavour, int* pSize);
    // "UnicodeText" first (made 8-bit when every character fits), then "Text"; false with Text unchanged when
    // the clipboard holds neither.
    bool GetText(CJString* Text);
    void ReleaseData();

private:
    CClipboard() = default;
    u8* m_pHeldData = nullptr;
};

// The platform type under which a flavour is kept: 'TEXT', 'utxt', 'CObj', 'DCob', or '????' for any other name
// (names compared without regard to letter case).
u32 ClipboardFlavorToScrapType(const char* Flavour);
// Clears the clipboard, then puts Size bytes of Data under the flavour's type; 0 on success.
int ClipboardPutData(const char* Flavour, const void* Data, int Size);
// A new block (release with delete[]) holding the flavour's data, or null. "UnicodeText" loses a leading
// byte-order mark and ends with two zero bytes, "Text" with one zero byte; for other flavours the block is the
// data with its last byte set to zero. pSize (may be null) receives the block size including the terminator.
void* ClipboardGetData(const char* Flavour, int* pSize);
