// CFont: the letter cache, drawing and measuring single lines, and the font's properties.
#include "frames/Font.h"

#include "blit/BlitTrans.h"
#include "blit/BlitType.h"
#include "files/FileNameArray.h"
#include "files/MemFileBuf.h"
#include "foundation/HalClock.h"
#include "frames/ColorProperty.h"
#include "frames/Frame.h"
#include "frames/FrameFilter.h"
#include "frames/FreeTypeFontFace.h"
#include "object/ObjectStream.h"
#include "properties/ChoiceProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

// A bare file name without a folder: GetFaceFileName puts the face folder in front of it. It is
// both the default of the "Font Family" property and the face used for an index outside the list.
const char* const g_DefaultFontFace = "!default.ttf";

IMPLEMENT_CLASS_INFO(CFont, CObject, 0.0f)

void CFont::DeclareProperties()
{
    // SetFontFamily is handed over as the setter, because writing m_FontFamily alone would leave
    // the old face open and its letters in the cache. The point size and capitals properties pass
    // their setters for the same reason.
    CListProperty* pFamily = JNEW CListProperty(
        "Font Family", JMEMBER_OFFSET(CFont, m_FontFamily), JMEMBER_SIZE(CFont, m_FontFamily), 0, GetFontFaceList(),
        EDIT_MODE_EDITABLE, g_DefaultFontFace, static_cast<CListPropertyABC::SetFunction>(&CFont::SetFontFamily), 0);
    // A face file that is gone leaves its fonts on the default face rather than failing their files.
    pFamily->SetUnknownGivesDefault(1);
    ADD_PROPERTY(CFont, pFamily);
    CListProperty* pBlitType = JNEW CListProperty(
        "Blit Type", JMEMBER_OFFSET(CFont, m_BlitTypeIndex), JMEMBER_SIZE(CFont, m_BlitTypeIndex), 0, GetBlitTypeList(),
        EDIT_MODE_EDITABLE, "Transparent Mask", static_cast<CListPropertyABC::SetFunction>(&CFont::SetBlitType), 0);
    ADD_PROPERTY(CFont, pBlitType);
    CColorProperty* pColour =
        JNEW CColorProperty("Generated Color", JMEMBER_OFFSET(CFont, m_Color), JMEMBER_SIZE(CFont, m_Color), 0,
                            EDIT_MODE_EDITABLE, 255, 255, 255, 255);
    pColour->SetHasAlpha(true);
    ADD_PROPERTY(CFont, pColour);
    ADD_PROPERTY(CFont, JNEW CFloatProperty("Point Size", JMEMBER_OFFSET(CFont, m_PointSize),
                                            JMEMBER_SIZE(CFont, m_PointSize), 0, EDIT_MODE_EDITABLE, 12.0f,
                                            static_cast<CFloatProperty::SetFunction>(&CFont::SetPointSize), 3.0f, 72.0f,
                                            1.0f));
    ADD_PROPERTY(CFont, JNEW CBoolProperty("Generate All Caps", JMEMBER_OFFSET(CFont, m_bAllCaps),
                                           JMEMBER_SIZE(CFont, m_bAllCaps), 0, EDIT_MODE_EDITABLE, 0,
                                           static_cast<CBoolProperty::SetFunction>(&CFont::SetGenerateAllCaps)));
}

CProperty* CFont::GetOriginalPointSizeProperty()
{
    // Created on the first call, so the static registration below can use it during start-up
    // whatever the order of initialisation. The offset is 0 because no member of CFont holds the
    // value; it is read and written per font as dynamic property data.
    static CFloatProperty* s_pProperty = JNEW CFloatProperty("OriginalPointSize", "Points", 0, sizeof(float), 0,
                                                             EDIT_MODE_EDITABLE, 12.0f, nullptr, 0.0f, 200.0f, 1.0f);
    return s_pProperty;
}

namespace
{
const CDynamicPropertyRegistration s_OriginalPointSize(CFont::GetOriginalPointSizeProperty(), CFont::SGetClassInfo(), 0,
                                                       nullptr);

// The highest character code a text can hold; the cache never grows past it.
constexpr unsigned kMaxCode = 0xFFFF;

// The upper case of a character. Above 127 the wide-character tables of a Unicode locale are used (the program's
// own locale stays "C", whose tables stop at 127); without one the character stays as it is.
unsigned ToUpper(unsigned Code)
{
    // Letters below 128 need no locale, so plain ASCII text never causes the Unicode one to be
    // created.
    if (Code < 128) return static_cast<unsigned>(std::toupper(static_cast<int>(Code)));
    static const locale_t s_Unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return static_cast<unsigned>(s_Unicode ? towupper_l(static_cast<wint_t>(Code), s_Unicode)
                                           : std::towupper(static_cast<wint_t>(Code)));
}
} // namespace

CFont::CFont()
{
    // Until the array is allocated below, the count is 0 and the array null, so DeleteLetters
    // would find no entries to walk.
    InitializeProperties();
    m_TotalFramesInCache = m_CacheCapacity = 256;
    // The trailing parentheses zero the array. A null entry means "not rendered yet" to GetLetter,
    // so uninitialised entries would be taken for letters.
    m_ppFrameCache = JNEW CFrame* [m_TotalFramesInCache]();
    m_pBlitType = &GetBlitTrans();
}

CFont* CFont::s_pDefaultFont = nullptr;
u32 CFont::s_LettersGeneration = 0;

CFont::~CFont()
{
    // New windows take the default font: it must never be left pointing at a font that is gone.
    if (s_pDefaultFont == this) s_pDefaultFont = nullptr;
    // Has to come before the array is freed, since DeleteLetters walks it. A virtual call in a
    // destructor reaches this class's version in any case; the qualified name makes that plain.
    CFont::ClearLetterCache();
    delete[] m_ppFrameCache;
    DestroyProperties();
}

// Finds the letter in the cache or renders, stores and filters it. The pointer is good until the
// font next deletes its letters; growing the cache moves only the pointers, so letters handed out
// earlier stay valid.
CFrame* CFont::GetLetter(unsigned int Code)
{
    if (Code > kMaxCode) return nullptr;
    if (m_bAllCaps)
    {
        // Changing the code before the lookup makes both cases share one entry: 'a' (97) becomes
        // 65 and uses the letter of 'A'. The limit is tested again because the code is now a
        // different one, and it is later narrowed to 16 bits.
        Code = ToUpper(Code);
        if (Code > kMaxCode) return nullptr;
    }
    if (Code >= m_TotalFramesInCache)
    {
        // The storage grows at least by half, so that a text of ever higher codes does not copy the cache for
        // each of them; the entries past the highest code asked for stay null and uncounted.
        if (Code >= m_CacheCapacity)
        {
            // From a capacity of 256, code 300 gives max(301, 384) = 384 entries, while code 1000
            // gives 1001. The cap of 65536 still has room for the highest code, 0xFFFF.
            const u32 Capacity =
                std::min<u32>(std::max<u32>(Code + 1, m_CacheCapacity + m_CacheCapacity / 2), kMaxCode + 1);
            CFrame** ppCache = JNEW CFrame* [Capacity]();
            // Copying only the counted entries is enough, as those beyond the count are null in
            // both arrays.
            std::memcpy(ppCache, m_ppFrameCache, m_TotalFramesInCache * sizeof(CFrame*));
            delete[] m_ppFrameCache;
            m_ppFrameCache = ppCache;
            m_CacheCapacity = Capacity;
        }
        m_TotalFramesInCache = Code + 1;
    }
    if (!m_ppFrameCache[Code])
    {
        CFrame* pLetter = JNEW CFrame;
        // Letters are rendered with full opacity. The alpha of m_Color itself is overwritten, not
        // that of a copy.
        m_Color.Set(m_Color.GetRed(), m_Color.GetGreen(), m_Color.GetBlue(), 255);
        // The face is opened for the first letter and kept for the next ones. It is created with
        // the family and size of that moment, so a change to either must close it through
        // ClearLetterCache.
        if (!m_pFace)
        {
            m_pFace = JNEW CFreeTypeFontFace;
            m_pFace->Create(GetFaceFileName().GetpChars(), m_PointSize);
        }
        if (!m_pFace->RenderGlyph(pLetter, static_cast<unsigned short>(Code), &m_Color))
        {
            // The entry stays null, so a character that could not be rendered is tried again at
            // each request.
            delete pLetter;
            return nullptr;
        }
        m_ppFrameCache[Code] = pLetter;
        FilterLetter(pLetter);
    }
    return m_ppFrameCache[Code];
}

CJString CFont::GetFaceFileName()
{
    // The list has to be loaded before the index is checked against its length.
    LoadFontFaceList();
    CFileNameArray* pFaces = GetFontFaceList();
    CJString Name;
    if (m_FontFamily >= 0 && static_cast<unsigned>(m_FontFamily) < pFaces->GetNumItems())
        Name = pFaces->GetNameString(m_FontFamily);
    else
        Name = g_DefaultFontFace;
    CJString Path(GetFontFaceFolder());
    Path += Name;
    return Path;
}

// Works on the frame in place, so the pointer GetLetter has already stored in the cache remains
// the right one.
void CFont::FilterLetter(CFrame* pLetter)
{
    CFrameFilter Chain;
    Chain.AddFilter(FILTER_RLE_0);
    Chain.AddFilter(FILTER_CHANGE_BIT_DEPTH);
    Chain.ApplyFilters(pLetter);
}

void CFont::DeleteLetters()
{
    // Counted on every call, even when the cache holds no letters, and shared by all fonts.
    ++s_LettersGeneration;
    for (u32 i = 0; i < m_TotalFramesInCache; ++i)
    {
        delete m_ppFrameCache[i];
        // Nulling the entry makes GetLetter render the character anew instead of returning a
        // deleted frame.
        m_ppFrameCache[i] = nullptr;
    }
}

void CFont::ClearLetterCache()
{
    // Zero marks the height as unmeasured, so GetHeight asks the newly opened face for it.
    m_HeightWithoutDecenders = 0;
    delete m_pFace;
    m_pFace = nullptr;
    DeleteLetters();
}

void CFont::SetFontFamily(int Index)
{
    // The index is stored unchecked; GetFaceFileName turns one outside the list into the default
    // face.
    m_FontFamily = Index;
    ClearLetterCache();
}

void CFont::SetPointSize(float Size)
{
    ClearLetterCache();
    m_PointSize = Size;
}

void CFont::SetGenerateAllCaps(bool bAllCaps)
{
    ClearLetterCache();
    m_bAllCaps = bAllCaps ? 1 : 0;
}

void CFont::SetBlitType(int Index)
{
    // The index is stored even when it selects nothing. m_pBlitType changes only for a listed,
    // non-null type, so drawing always keeps a type to use.
    m_BlitTypeIndex = Index;
    CBlitTypeList* pList = GetBlitTypeList();
    if (Index >= 0 && static_cast<unsigned>(Index) < pList->GetNumItems() && pList->GetValue(Index))
        m_pBlitType = pList->GetValue(Index);
}

CFrame* CFont::GetLetterIfPrintable(unsigned int Code)
{
    return Code < 20 ? nullptr : GetLetter(Code);
}

int CFont::GetLetterWidth(unsigned int Code)
{
    if (Code < 20) return 0;
    CFrame* pLetter = GetLetter(Code);
    return pLetter ? static_cast<int>(pLetter->GetWidth()) : 0;
}

int CFont::GetHeight()
{
    if (m_HeightWithoutDecenders != 0) return m_HeightWithoutDecenders;
    // Called for its side effect: rendering a letter opens the face if none is open. If there is
    // still no face, the height stays 0 and the next call tries again.
    GetLetter('A');
    if (m_HeightWithoutDecenders == 0 && m_pFace) m_HeightWithoutDecenders = m_pFace->GetAscenderHeight();
    return m_HeightWithoutDecenders;
}

int CFont::GetLineHeight()
{
    const int Height = GetHeight();
    // Takes the vertical offset of the cached letter with the lowest code: a height of 12 and an
    // offset of 3 give 15. The result therefore depends on which letters have been rendered so
    // far.
    for (u32 i = 0; i < m_TotalFramesInCache; ++i)
        if (m_ppFrameCache[i]) return Height + m_ppFrameCache[i]->GetYOffset();
    return Height;
}

int CFont::GetPointSize() const
{
    // lround has no defined result for NaN, infinity or values too large for its type. The limit
    // of 1e9 also keeps the result within an int.
    if (!std::isfinite(m_PointSize) || std::fabs(m_PointSize) > 1e9f) return 0;
    return static_cast<int>(std::lround(m_PointSize));
}

int CFont::GetTextWidth(const CJString& Text, int MaxChars)
{
    if (Text.IsUnicode()) return GetTextWidth(reinterpret_cast<const unsigned short*>(Text.GetpWideChars()), MaxChars);
    return GetTextWidth(Text.GetpChars(), MaxChars);
}

int CFont::GetTextWidth(const char* Text, int MaxChars)
{
    int Width = 0;
    if (!Text) return 0;
    // Bytes are read as unsigned so that 128 to 255 stay valid codes. A limit of -1 counts away
    // from zero and so never stops the loop. Codes below 20 add no width but use up the limit:
    // with MaxChars 3, "ab", a tab and "cd" measure only "ab".
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(Text); *p && MaxChars != 0; ++p, --MaxChars)
        if (*p >= 20) Width += GetLetterWidth(*p);
    return Width;
}

int CFont::GetTextWidth(const unsigned short* Text, int MaxChars)
{
    int Width = 0;
    if (!Text) return 0;
    for (const unsigned short* p = Text; *p && MaxChars != 0; ++p, --MaxChars)
        if (*p >= 20) Width += GetLetterWidth(*p);
    return Width;
}

int CFont::CountPrintableChars(const CJString& Text)
{
    int Count = 0;
    if (Text.IsUnicode())
    {
        for (const u16* p = Text.GetpWideChars(); *p; ++p)
            if (*p > 31) ++Count;
    }
    else
    {
        // Compared as signed characters: the bytes 128 to 255 are not counted, though they are drawn.
        for (const signed char* p = reinterpret_cast<const signed char*>(Text.GetpChars()); *p; ++p)
            if (*p > 31) ++Count;
    }
    return Count;
}

void CFont::DrawText(CFrameInterface* pDest, int x, int y, const char* Text, int Align, int FixedWidthChar)
{
    DrawText(pDest, x, y, CJString(Text), Align, FixedWidthChar);
}

void CFont::DrawText(CFrameInterface* pDest, int x, int y, const CJString& Text, int Align, int FixedWidthChar)
{
    if (m_bUnderline)
    {
        const int Underline = y + GetPointSize();
        pDest->DrawLine(x, Underline, x + GetTextWidth(Text, -1), Underline, g_OpaqueWhite);
    }
    int Cell = 0;
    // A Cell of 0 means that each letter advances by its own width. A negative FixedWidthChar
    // becomes a huge unsigned code, which passes this test but is refused by GetLetter, so Cell
    // stays 0.
    if (static_cast<unsigned>(FixedWidthChar) > 19)
        if (CFrame* pCellLetter = GetLetter(static_cast<unsigned>(FixedWidthChar)))
            Cell = static_cast<int>(pCellLetter->GetWidth());
    if (Text.IsEmpty()) return;
    if (Align == 1 || Align == 2)
    {
        // With a proportional width of 45, centring moves x left by 22 and right alignment by 45.
        // With fixed cells of 10 and five counted characters the width is 50, so the moves are 25
        // and 50.
        const int TextWidth = Cell ? Cell * CountPrintableChars(Text) : GetTextWidth(Text, -1);
        x -= Align == 1 ? static_cast<int>(static_cast<unsigned>(TextWidth) / 2) : TextWidth;
    }
    const bool bWide = Text.IsUnicode();
    const u16* pWide = bWide ? Text.GetpWideChars() : nullptr;
    const unsigned char* pNarrow = bWide ? nullptr : reinterpret_cast<const unsigned char*>(Text.GetpChars());
    for (int i = 0;; ++i)
    {
        const unsigned Code = bWide ? pWide[i] : pNarrow[i];
        if (Code == 0) break;
        CFrame* pLetter = nullptr;
        if (!bWide) pLetter = GetLetter(Code); // control characters of 8-bit texts get letters too
        // Codes below 20 take no space, not even a fixed cell.
        if (Code < 20) continue;
        if (bWide) pLetter = GetLetter(Code);
        if (!pLetter)
        {
            x += Cell; // nothing to draw; a fixed cell is still taken
            continue;
        }
        // In a cell of 10, a letter 7 wide starts 1 pixel in, and one 13 wide starts 1 pixel left
        // of the cell, since the division rounds toward zero.
        const int Width = static_cast<int>(pLetter->GetWidth());
        // A bitmap font whose image ran out of columns has letters of no width: nothing to draw.
        if (Width > 0 && pLetter->GetHeight() > 0)
            pDest->BlitClipped(pLetter, Cell ? x + (Cell - Width) / 2 : x, y, m_pBlitType);
        x += Cell ? Cell : Width;
    }
}

void CFont::DrawNumber(CFrameInterface* pDest, int x, int y, int Value, int Align)
{
    CJString Text;
    Text.Format("%d", Value);
    DrawText(pDest, x, y, Text, Align, 0);
}

bool CFont::LoadFromText(const CJString& Text)
{
    // The conversion changes the string, so it is done on a copy. The copy is declared before the
    // stream and therefore outlives it, which matters because the buffer is given a pointer to its
    // characters.
    CJString Copy(Text);
    Copy.ConvertToAscii();
    CObjectStream Stream;
    Stream.Attach(JNEW CMemFileBuf(const_cast<char*>(Copy.GetpChars()), static_cast<u32>(Copy.GetLen()), 0),
                  CFile::modeRead, CReferencePatcher::kModeDrop);
    ReadFromStream(&Stream);
    return true;
}

void CFont::ScalePointSize(float Factor)
{
    const CFloatProperty* pOriginal = static_cast<const CFloatProperty*>(GetOriginalPointSizeProperty());
    // The size is recorded only once, so factors do not multiply up: from 12, a factor of 2 gives
    // 24 and a following 1.5 gives 18, not 36. SetPointSize leaves the recorded size alone.
    if (!HasDynamicPropertyData(pOriginal)) pOriginal->SetDynamicValue(this, m_PointSize);
    const float Size = pOriginal->GetDynamicValue(this) * Factor;
    // An unchanged size keeps the letters, which saves rendering them again and leaves the letters
    // generation as it was.
    if (Size != m_PointSize)
    {
        ClearLetterCache();
        m_PointSize = Size;
    }
}

void CFont::ClearTextBackground(CFrameInterface* pDest, int x, int y, const char* Text, int Align)
{
    // Repeats the alignment arithmetic of DrawText for proportional text. A width of 45 centred on
    // x = 100 clears from 78 to 123; the height is the rounded point size, counted down from y.
    const int Width = GetTextWidth(Text, -1);
    if (Align == 1)
        x -= static_cast<int>(static_cast<unsigned>(Width) / 2);
    else if (Align == 2)
        x -= Width;
    pDest->ClearRect(CRect(x, y, x + Width, y + GetPointSize()));
}

void CFont::ClearNumberBackground(CFrameInterface* pDest, int x, int y, int Value, int Align)
{
    CJString Text;
    // Uses the same format as DrawNumber, so the cleared width fits the number only if Value is
    // the one that was drawn, not its replacement.
    Text.Format("%d", Value);
    ClearTextBackground(pDest, x, y, Text.GetpChars(), Align);
}

int CFont::GetMaxLetterBottom(const char* Text)
{
    return GetMaxLetterBottom(CJString(Text));
}

int CFont::GetMaxLetterBottom(const CJString& Text)
{
    int Bottom = 0;
    const int Length = Text.GetLen();
    for (int i = 0; i < Length; ++i)
    {
        // The narrow branch picks the char overload, which goes through unsigned char: byte 0xE9
        // asks for code 233 instead of a negative value turned huge.
        CFrame* pLetter = Text.IsUnicode() ? GetLetter(static_cast<unsigned>(Text.GetpWideChars()[i]))
                                           : GetLetter(Text.GetpChars()[i]);
        if (!pLetter) continue;
        CRect Opaque;
        pLetter->GetOpaqueRect(&Opaque);
        if (Opaque.bottom > Bottom) Bottom = Opaque.bottom;
    }
    return Bottom;
}
