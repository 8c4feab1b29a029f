// CFreeTypeFontFace: one TrueType face file opened at one size through FreeType, reading through the file layer so
// faces may lie in the data archives; it renders characters into 32-bit letter frames. Also the font face list.
#pragma once

#include "foundation/JString.h"

class CColor;
class CFileNameArray;
class CFrame;
class CFreeTypeFontFaceData;

class CFreeTypeFontFace
{
public:
    CFreeTypeFontFace() = default;
    ~CFreeTypeFontFace() { Destroy(); }
    CFreeTypeFontFace(const CFreeTypeFontFace&) = delete;
    CFreeTypeFontFace& operator=(const CFreeTypeFontFace&) = delete;

    // Opens the face; a file that cannot be opened, holds no face or no Unicode character map ends the program with
    // a message (exit 1).
    void Create(const char* FileName, float PointSize);
    // The same without ending the program: false, with the reason and FreeType's error code in *pError and
    // *pErrorCode (either may be null), when it fails.
    bool Open(const char* FileName, float PointSize, CJString* pError, int* pErrorCode = nullptr);
    void Destroy();
    bool IsOpen() const { return m_pData != nullptr; }

    // Renders the character (a Unicode code point; a missing one gives the face's glyph 0) in the colour with the
    // glyph's coverage as alpha into pLetter, 32 bits: the cell is the wider of the advance and the glyph, and at
    // least ascender + descent high, with the vertical offset 1 - descent. False when the glyph cannot be rendered.
    bool RenderGlyph(CFrame* pLetter, unsigned short Code, const CColor* pColor);
    // The ascender in whole pixels, known once a glyph has been rendered; 0 before, and for a face without one.
    int GetAscenderHeight() const;
    // The largest width or height a letter of this face may have: hostile faces cannot make huge frames.
    int GetMaxLetterSize() const;

private:
    CFreeTypeFontFaceData* m_pData = nullptr;
};

// The names of the face files ("ttf") in "Resources/", relative to that folder, sorted ignoring case.
CFileNameArray* GetFontFaceList();
// Fills the font face list the first time; later calls do nothing.
void LoadFontFaceList();
// The folder the face files are listed in and opened from ("Resources/").
const char* GetFontFaceFolder();
