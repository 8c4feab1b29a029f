// CFontBitmap: a font whose letters from a first to a last code are cut out of one image, in cells of equal width
// or between marker pixels; other characters come from its TrueType family.
#pragma once

#include "frames/Font.h"

class CFontBitmap : public CFont
{
    DECLARE_CLASS_INFO(CFontBitmap)
    static void DeclareProperties();

public:
    CFontBitmap();
    ~CFontBitmap() override { DestroyProperties(); }

    // Cuts the letters on the first request, then answers as every font does.
    CFrame* GetLetter(unsigned int Code) override;
    using CFont::GetLetter;
    // The image letters, the height and any letters already made stay.
    void ClearLetterCache() override {}

    // Cuts the letters of the codes First to Last out of the image into the letter cache and sets the height.
    // False, leaving no image letter behind, when the image does not fit the font's settings.
    bool BuildLetters(CFrameInterface* pBitmap);
    // The image's name: the font's file name without ".FONT.TXT"; empty when the name does not end so.
    static CJString GetImageName(const CJString& FontFileName);

    u32 m_FirstASCII = 32;
    u32 m_LastASCII = 125;
    u32 m_bFixedWidth = 0;
    u32 m_bLettersBuilt = 0;
};
