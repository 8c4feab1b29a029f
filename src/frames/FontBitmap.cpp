// CFontBitmap: cutting letters out of an image.
#include "frames/FontBitmap.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "foundation/Log.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "object/Translator.h"
#include "properties/PropertyTypes.h"

// Cuts a font's letters out of an image the first time one is asked for, and stores them in the
// letter cache that the base class answers from. GetLetter derives the image's name from the
// font's file name, looks it up in the frame list and passes it to BuildLetters, which reads the
// code range and the cell layout from the font's properties. Those properties must therefore be
// set before the first request, since GetLetter makes only one attempt.
IMPLEMENT_CLASS_INFO(CFontBitmap, CFont, 0.0f)

namespace
{
// The tallest letters an image may give.
constexpr int kMaxHeight = 9999;
} // namespace

void CFontBitmap::DeclareProperties()
{
    CUintProperty* pFirst =
        JNEW CUintProperty("Bitmap/First ASCII", JMEMBER_OFFSET(CFontBitmap, m_FirstASCII),
                           JMEMBER_SIZE(CFontBitmap, m_FirstASCII), 1, EDIT_MODE_EDITABLE, 32, nullptr, 0, 255);
    ADD_PROPERTY(CFontBitmap, pFirst);
    CUintProperty* pLast =
        JNEW CUintProperty("Bitmap/Last ASCII", JMEMBER_OFFSET(CFontBitmap, m_LastASCII),
                           JMEMBER_SIZE(CFontBitmap, m_LastASCII), 1, EDIT_MODE_EDITABLE, 125, nullptr, 0, 255);
    ADD_PROPERTY(CFontBitmap, pLast);
    CBoolProperty* pFixed = JNEW CBoolProperty("Load/Fixed Width", JMEMBER_OFFSET(CFontBitmap, m_bFixedWidth),
                                               JMEMBER_SIZE(CFontBitmap, m_bFixedWidth), 1, EDIT_MODE_EDITABLE, 0);
    ADD_PROPERTY(CFontBitmap, pFixed);
    // Held to the heights the letters can be cut at: a value from a file feeds every line-height sum.
    ADD_PROPERTY(CFontBitmap,
                 JNEW CUintProperty("Height Without Decenders", JMEMBER_OFFSET(CFontBitmap, m_HeightWithoutDecenders),
                                    JMEMBER_SIZE(CFontBitmap, m_HeightWithoutDecenders), 0, EDIT_MODE_EDITABLE, 0,
                                    nullptr, 0, kMaxHeight));
}

namespace
{
// The font's image from the frame list; a missing name is reported by the list and gives no image (the font then
// draws from its TrueType family), never the list's first frame.
CFrame* FindFontImage(const CJString& Name)
{
    const int Index = g_FrameList.FindNoFail(Name.GetpChars(), -1);
    return Index >= 0 ? g_FrameList.GetItem(Index) : nullptr;
}

bool IsMarker(CFrameInterface* pImage, int x, int y)
{
    // The marker's colour does not matter, only that its alpha is not zero. x and y count from the
    // image's corner, so its offset is added, as for the source rectangle in BuildLetters.
    CColor Colour(CColor::kBlackIndexZero);
    pImage->GetPixelColor(x + pImage->GetXOffset(), y + pImage->GetYOffset(), &Colour);
    return Colour.GetAlpha() != 0;
}
} // namespace

CFontBitmap::CFontBitmap()
{
    InitializeProperties();
}

CJString CFontBitmap::GetImageName(const CJString& FontFileName)
{
    static const char kSuffix[] = ".FONT.TXT";
    const int SuffixLength = static_cast<int>(sizeof(kSuffix) - 1);
    const int Length = FontFileName.GetLen();
    // "Title.FONT.TXT" has 14 characters and the suffix 9, so the first 5, "Title", remain. A name
    // that is only the suffix gives an empty result too.
    if (Length <= SuffixLength || FontFileName.Right(SuffixLength).CompareNoCase(kSuffix) != 0) return CJString();
    return FontFileName.Mid(0, Length - SuffixLength);
}

CFrame* CFontBitmap::GetLetter(unsigned int Code)
{
    if (!m_bLettersBuilt)
    {
        JASSERT(m_ppFrameCache && m_TotalFramesInCache == 256);
        // Set before the attempt, so that a missing or unfitting image is looked up and reported
        // once, not for every letter drawn.
        m_bLettersBuilt = 1;
        CJString FileName;
        const CJString ImageName = GetObjectFileName(this, &FileName) ? GetImageName(FileName) : CJString();
        CFrame* pImage = ImageName.IsNotEmpty() ? FindFontImage(ImageName) : nullptr;
        if (pImage && !BuildLetters(pImage))
        {
            CJString Text("The image ");
            Text += ImageName;
            Text += " does not fit its bitmap font; its letters come from the font's face";
            Log(ELogLevel::Warning, "Bitmap font: %s", Text.GetpChars());
        }
    }
    return CFont::GetLetter(Code);
}

bool CFontBitmap::BuildLetters(CFrameInterface* pBitmap)
{
    const int Width = static_cast<int>(pBitmap->GetWidth());
    const int Height = static_cast<int>(pBitmap->GetHeight());
    // The codes must form a range inside the initial cache, so that the cell width never divides by zero.
    if (m_FirstASCII > m_LastASCII || m_LastASCII > 255 || m_LastASCII >= m_TotalFramesInCache) return false;
    if (Width <= 0 || Height <= (m_bFixedWidth ? 0 : 1)) return false;
    const int NumCodes = static_cast<int>(m_LastASCII - m_FirstASCII + 1);
    // With codes 32 to 125 there are 94 cells: an image 1000 wide gives cells of 10, and its last
    // 60 columns stay unused in fixed-width mode.
    const int CellWidth = Width / NumCodes;
    CRect Letter = m_bFixedWidth ? CRect(0, 0, 0, Height) : CRect(1, 0, 1, Height - 1);
    int Top = 0;
    int LetterHeight;
    if (m_bFixedWidth)
        LetterHeight = Height;
    else
    {
        // Column 0: a marker in the upper half gives the top of the letters, the next marker below the baseline.
        const int Half = (Height - 1) / 2;
        // For a height of 21, rows 0 to 10 are searched for the upper marker. One at row 3 sets
        // Top to 3, and the next at row 15 sets LetterHeight to 15; without a lower marker the
        // height is 20.
        int y = 0;
        while (y < Half && !IsMarker(pBitmap, 0, y))
            ++y;
        int Start = y;
        if (IsMarker(pBitmap, 0, y))
        {
            Top = y;
            Start = y + 1;
        }
        y = Start;
        while (y < Height - 1 && !IsMarker(pBitmap, 0, y))
            ++y;
        LetterHeight = y;
    }
    if (LetterHeight < 1 || LetterHeight > kMaxHeight) return false;
    bool bBuilt = true;
    for (u32 Code = m_FirstASCII; Code <= m_LastASCII && bBuilt; ++Code)
    {
        CFrame* pLetter = JNEW CFrame;
        // Markers in the bottom row at columns 6 and 11 give letters of columns 1 to 5 and 6 to
        // 10. Once the image is used up, the remaining codes get a frame of the cell width with
        // nothing copied in.
        if (Letter.left < Width - 1)
        {
            if (m_bFixedWidth)
                Letter.right += CellWidth;
            else
                while (Letter.right < Width && !IsMarker(pBitmap, Letter.right, Height - 1))
                    ++Letter.right;
            if (Letter.left >= Letter.right || Letter.right > Width)
            {
                delete pLetter;
                bBuilt = false;
                break;
            }
            pLetter->Create(Letter.Width(), Letter.Height(), 32);
            CRect Source(Letter);
            Source.Offset(pBitmap->GetXOffset(), pBitmap->GetYOffset());
            CRect Dest(0, 0, Letter.Width(), Letter.Height());
            pLetter->Blit(pBitmap, &Source, &Dest, &GetBlitNormal());
            FilterLetter(pLetter);
        }
        else
            pLetter->Create(CellWidth, Letter.bottom, pBitmap->GetBitDepth());
        delete m_ppFrameCache[Code];
        m_ppFrameCache[Code] = pLetter;
        pLetter->SetOffset(0, -Top);
        Letter.left = Letter.right;
        // Steps over the marker that ended this letter; otherwise the next scan would stop on it
        // at once and the letter would have no width.
        if (!m_bFixedWidth) ++Letter.right;
    }
    if (!bBuilt)
    {
        // The whole range is emptied, including codes not reached; null slots keep no pointer to a
        // deleted frame.
        for (u32 Code = m_FirstASCII; Code <= m_LastASCII; ++Code)
        {
            delete m_ppFrameCache[Code];
            m_ppFrameCache[Code] = nullptr;
        }
        return false;
    }
    m_HeightWithoutDecenders = LetterHeight;
    return true;
}
