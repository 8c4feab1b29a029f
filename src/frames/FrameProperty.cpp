// Frame members in object files, and the maximum-alpha and mip-level caches that frames carry for the extended blit.
#include "frames/FrameProperty.h"

#include "files/File.h"
#include "foundation/Assert.h"
#include "foundation/VirtualArray.h"
#include "frames/Frame.h"
#include "frames/FrameFilter.h"
#include "object/ClassInfo.h"
#include "object/ObjectStream.h"
#include "properties/PObjectProperty.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Loads, saves and copies frames that are members of objects, and hangs two lazily made caches on
// frames: the largest alpha byte and a chain of half-size copies. Each cache is the dynamic value
// of a hidden property registered on the frame base class. A Get call looks for a held value,
// attaches and fills one if there is none, and otherwise hands back what is held, so later pixel
// changes do not refresh it. Pixel access goes through row tables whose entries count pixels,
// hence the repeated multiplication by bytes per pixel.
IMPLEMENT_CLASS_INFO(CMaxAlphaFrameProperty, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CMipMapFrameProperty, CObject, 1.0f)

namespace
{
// Both pointers are set by RegisterFrameCaches and used without a null test, so registration must
// come before the first Get or Attach.
CPObjectProperty* g_pMaxAlphaProperty = nullptr;
CPObjectProperty* g_pMipMapProperty = nullptr;

// A run-time cache of every frame class, never written to files.
CPObjectProperty* RegisterFrameCache(const char* Name, CClassInfo* pClass)
{
    CPObjectProperty* pProperty =
        JNEW CPObjectProperty(Name, 0, sizeof(CObject*), 0, pClass, EDIT_MODE_HIDDEN, nullptr);
    pProperty->m_bWriteText = 0;
    pProperty->m_bWriteBinary = 0;
    pProperty->AddAsDynamicPropertyOf(CFrameInterface::SGetClassInfo(), 1);
    return pProperty;
}

void RegisterFrameCaches(void*)
{
    g_pMaxAlphaProperty = RegisterFrameCache("Max Alpha Frame Property", CMaxAlphaFrameProperty::SGetClassInfo());
    g_pMipMapProperty = RegisterFrameCache("GL Mip Map Frame Texture", CMipMapFrameProperty::SGetClassInfo());
}
// The comma operator leaves 0 as the value; the constant exists so that its initialiser makes the
// call. The pointers above are constant-initialised, so they cannot be reset to null afterwards.
const int s_RegisterFrameCaches = (CallStaticFunction(nullptr, RegisterFrameCaches), 0);

// True when pixels can be addressed directly as buffer plus row offset. The alpha scan, the
// halving and the text writer depend on this.
bool IsPlainFrame(CFrameInterface* pFrame)
{
    return pFrame->GetBufferForRead() && pFrame->GetRowTable() &&
           !(pFrame->GetFlags() & CFrameInterface::FLAG_COMPRESSION_BITS);
}

// Any other character counts as 0, so a damaged digit gives a wrong pixel but does not stop the
// read.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}
} // namespace

// CFrameProperty

CFrameProperty::CFrameProperty(const char* Name, int Offset, int Size, int, int EditMode, int DefaultWidth,
                               int DefaultHeight, int DefaultBitDepth)
    : CProperty(Name, nullptr, Offset, Size, EditMode), m_DefaultWidth(DefaultWidth), m_DefaultHeight(DefaultHeight),
      m_DefaultBitDepth(DefaultBitDepth)
{
}

// The source member is located through pSourceProperty and the destination through this property,
// so the two may lie at different offsets.
void CFrameProperty::CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty)
{
    CFrame* pSourceFrame = static_cast<CFrame*>(const_cast<void*>(pSourceProperty->GetMember(pSource)));
    GetFrame(pDest)->CopyFrom(pSourceFrame);
}

void CFrameProperty::SetToDefault(CObject* pObject)
{
    CFrame* pFrame = GetFrame(pObject);
    pFrame->Create(m_DefaultWidth, m_DefaultHeight, m_DefaultBitDepth);
    CColor Black;
    Black.SetToBlackIndexOne();
    pFrame->Fill(Black);
}

void CFrameProperty::PostLoad(CObject* pObject, bool bWithSlot)
{
    if (!bWithSlot)
    {
        GetFrame(pObject)->PostLoad(nullptr);
        return;
    }
    // The slot wraps a local pointer that is not read again: anything stored through it is dropped
    // on return.
    CObject* pIgnored = nullptr;
    CTypedCObjectPointer<CClassThatCanNotBeConstructedOrDerivedFrom> Slot(&pIgnored);
    GetFrame(pObject)->PostLoad(&Slot);
}

void CFrameProperty::SetFromString(CObject* pObject, const char* Value, CObjectStream* pStream)
{
    int Width = 0, Height = 0, BitDepth = 0;
    if (!Value || std::strncmp(Value, "CFrame(", 7) != 0 ||
        std::sscanf(Value, "CFrame(%d,%d,%d)", &Width, &Height, &BitDepth) != 3)
        return;
    // The size comes from the file: the rows must be there before the frame is made.
    const int Bpp = BitDepth / 8;
    const bool bDepthOK = BitDepth == 8 || BitDepth == 16 || BitDepth == 24 || BitDepth == 32;
    // Negative sizes become 0 first, because the cast to u64 would turn them into huge numbers. A
    // 64 x 32 frame of 24 bits needs 64 * 32 * 3 * 2 = 12288 digits. The largest accepted size
    // needs over 34 billion, which 32 bits cannot hold.
    const u64 Digits = static_cast<u64>(Width < 0 ? 0 : Width) * static_cast<u64>(Height < 0 ? 0 : Height) * Bpp * 2;
    // The stream is tested first because the last condition calls it. A width or height of 0
    // passes.
    if (!pStream || !bDepthOK || Width < 0 || Height < 0 || Width > 65535 || Height > 65535 ||
        Digits > pStream->GetBytesLeft())
    {
        if (CDataReadScope::IsReading()) CDataReadScope::MarkFailed();
        return;
    }
    CFrame* pFrame = GetFrame(pObject);
    pFrame->Create(Width, Height, BitDepth);
    CJString Line;
    pStream->ReadLine(Line); // "{"
    const u32 RowBytes = static_cast<u32>(Width) * static_cast<u32>(Bpp);
    u8* pPixels = pFrame->GetBufferForRead();
    const u32* pRows = pFrame->GetRowTable();
    for (int Row = 0; Row < Height; ++Row)
    {
        if (!pStream->ReadLine(Line)) return;
        const char* p = Line.GetpChars();
        // WriteValueText indents the rows, so leading blanks are not digits.
        while (*p == ' ' || *p == '\t')
            ++p;
        // An early closing brace ends the frame here; the remaining rows stay as Create left them.
        if (*p == '}') return;
        // Without pixels the lines are still consumed, so that the stream ends up behind this
        // frame's text.
        if (!pPixels) continue;
        u8* pRow = pPixels + static_cast<std::size_t>(pRows[Row]) * Bpp;
        // RowBytes bounds the writes and the text length bounds the reads. With 2 pixels of 24
        // bits (6 bytes), a line of 8 digits fills 4 bytes, and a line of 20 digits is cut at 6.
        const u32 NumBytes = std::min(RowBytes, static_cast<u32>(std::strlen(p)) / 2);
        for (u32 i = 0; i < NumBytes; ++i)
            pRow[i] = static_cast<u8>(HexDigit(p[2 * i]) << 4 | HexDigit(p[2 * i + 1]));
    }
    pStream->ReadLine(Line); // "}"
}

void CFrameProperty::WriteValueText(const CObject* pObject, CFile* pFile) const
{
    CFrame* pFrame = const_cast<CFrame*>(GetFrame(pObject));
    // Run-length frames are written as their plain pixels.
    CFrame Plain;
    // Plain is declared outside this block because pFrame may point to it until the last row is
    // written.
    if (pFrame->GetBufferForRead() && !IsPlainFrame(pFrame))
    {
        Plain.CopyFrom(pFrame);
        pFrame = &Plain;
    }
    const int Bpp = pFrame->GetBytesPerPixel();
    CJString Text;
    Text.Format("CFrame(%d,%d,%d)", pFrame->GetWidth(), pFrame->GetHeight(), pFrame->GetBitDepth());
    pFile->WriteLine(Text);
    pFile->WriteLine("{");
    pFile->Indent();
    const u8* pPixels = pFrame->GetBufferForRead();
    const u32* pRows = pFrame->GetRowTable();
    for (u32 Row = 0; Row < pFrame->GetHeight(); ++Row)
    {
        // A frame without pixels still gets one empty line per row, matching the row count that
        // SetFromString reads.
        if (pPixels)
            Text.FormatHexDump(pPixels + static_cast<std::size_t>(pRows[Row]) * Bpp,
                               static_cast<int>(pFrame->GetWidth()) * Bpp);
        else
            Text.Empty();
        pFile->WriteLine(Text);
    }
    pFile->Outdent();
    pFile->WriteLine("}");
}

void CFrameProperty::WriteBinary(const CObject* pObject, CFile* pFile) const
{
    WriteFrm(const_cast<CFrame*>(GetFrame(pObject)), pFile);
}

bool CFrameProperty::ReadBinary(CObject* pObject, CFile* pFile)
{
    return GetFrame(pObject)->LoadFrm(pFile);
}

// CMaxAlphaFrameProperty

CMaxAlphaFrameProperty* CMaxAlphaFrameProperty::Get(CFrameInterface* pFrame)
{
    if (!g_pMaxAlphaProperty->HasDynamicData(pFrame)) Attach(pFrame);
    CObject* pHeld = g_pMaxAlphaProperty->GetDynamicObject(pFrame);
    // The object does not record its frame, so a held value is returned as it is, without
    // recomputing.
    return pHeld && pHeld->IsA(SGetClassInfo()) ? static_cast<CMaxAlphaFrameProperty*>(pHeld) : nullptr;
}

void CMaxAlphaFrameProperty::Attach(CFrameInterface* pFrame)
{
    CMaxAlphaFrameProperty* pProperty = JNEW CMaxAlphaFrameProperty;
    g_pMaxAlphaProperty->SetDynamicObject(pFrame, pProperty);
    // This relies on the property holding this very object, not a copy.
    pProperty->Compute(pFrame);
}

bool CMaxAlphaFrameProperty::Compute(CFrameInterface* pFrame)
{
    // Leaving early keeps m_MaxAlpha at its earlier value, 255 in a new object, so run-length
    // 32-bit frames also count as opaque.
    if (pFrame->GetBitDepth() != 32 || !IsPlainFrame(pFrame)) return true;
    const u8* pPixels = pFrame->GetBufferForRead();
    const u32* pRows = pFrame->GetRowTable();
    u32 Max = 0;
    // Nothing can exceed 255, so the scan stops after the row that reaches it.
    for (u32 y = 0; y < pFrame->GetHeight() && Max < 255; ++y)
    {
        const u8* p = pPixels + static_cast<std::size_t>(pRows[y]) * 4 + 3;
        for (u32 x = 0; x < pFrame->GetWidth(); ++x, p += 4)
            Max = std::max<u32>(Max, *p);
    }
    m_MaxAlpha = static_cast<s32>(Max);
    return true;
}

// CMipMapFrameProperty

CMipMapFrameProperty::~CMipMapFrameProperty()
{
    FreeLevels();
}

void CMipMapFrameProperty::FreeLevels()
{
    // A level that could not be made repeats the one before: each distinct level is deleted once.
    for (int i = NUM_LEVELS - 1; i >= 0; --i)
    {
        CFrameInterface* pLevel = m_pLevels[i];
        // Going backwards compares each level with its lower neighbour while that one still
        // exists. For A, B, B, ... the repeats are skipped, then B is deleted at index 1 and A at
        // index 0. The source is recognised by m_pFrame and spared.
        if (pLevel && pLevel != m_pFrame && (i == 0 || pLevel != m_pLevels[i - 1])) delete pLevel;
    }
    std::fill(m_pLevels, m_pLevels + NUM_LEVELS, nullptr);
}

CMipMapFrameProperty* CMipMapFrameProperty::Get(CFrameInterface* pFrame)
{
    if (!g_pMipMapProperty->HasDynamicData(pFrame))
    {
        Attach(pFrame);
        return static_cast<CMipMapFrameProperty*>(g_pMipMapProperty->GetDynamicObject(pFrame));
    }
    CObject* pHeld = g_pMipMapProperty->GetDynamicObject(pFrame);
    if (!pHeld || !pHeld->IsA(SGetClassInfo())) return nullptr;
    CMipMapFrameProperty* pProperty = static_cast<CMipMapFrameProperty*>(pHeld);
    // A copy of another frame's value holds no levels of this frame.
    if (pProperty->m_pFrame != pFrame)
    {
        // Build must run before m_pFrame changes: its FreeLevels call needs the old frame's
        // address to tell a borrowed level from an owned one.
        pProperty->Build(pFrame);
        pProperty->m_pFrame = pFrame;
    }
    return pProperty;
}

void CMipMapFrameProperty::Attach(CFrameInterface* pFrame)
{
    CMipMapFrameProperty* pProperty = JNEW CMipMapFrameProperty;
    g_pMipMapProperty->SetDynamicObject(pFrame, pProperty);
    pProperty->Build(pFrame);
    // If the source could not be halved, the levels point to it, and FreeLevels would delete it if
    // m_pFrame were not set.
    pProperty->m_pFrame = pFrame;
}

bool CMipMapFrameProperty::MakeHalfSizeFrame(CFrame* pDest, CFrameInterface* pSource)
{
    const u32 Width = pSource->GetWidth(), Height = pSource->GetHeight();
    if (Width < 2 || Height < 2 || (Width & 1) || (Height & 1)) return false;
    const int BitDepth = pSource->GetBitDepth();
    // The extended blit brings every source to 32 bits before it asks for levels; other depths are not halved.
    if ((BitDepth != 24 && BitDepth != 32) || !IsPlainFrame(pSource)) return false;
    const int Bpp = BitDepth / 8;
    if (!pDest->Create(static_cast<int>(Width / 2), static_cast<int>(Height / 2), BitDepth)) return false;
    const u8* pSourcePixels = pSource->GetBufferForRead();
    const u32* pSourceRows = pSource->GetRowTable();
    for (u32 y = 0; y < Height / 2; ++y)
    {
        const u8* a = pSourcePixels + static_cast<std::size_t>(pSourceRows[2 * y]) * Bpp;
        const u8* b = pSourcePixels + static_cast<std::size_t>(pSourceRows[2 * y + 1]) * Bpp;
        u8* d = pDest->m_pBuffer + static_cast<std::size_t>(pDest->m_pRowTable[y]) * Bpp;
        // Adding 2 before the shift rounds to nearest: 10, 11, 12, 12 give 47 >> 2 = 11. Four
        // times 255 gives 1022 >> 2 = 255, so the byte cannot overflow. Alpha is averaged like the
        // colours and does not weight them.
        for (u32 x = 0; x < Width / 2; ++x, a += 2 * Bpp, b += 2 * Bpp, d += Bpp)
            for (int c = 0; c < Bpp; ++c)
                d[c] = static_cast<u8>((a[c] + a[c + Bpp] + b[c] + b[c + Bpp] + 2) >> 2);
    }
    pDest->SetOffset(pSource->GetXOffset() / 2, pSource->GetYOffset() / 2);
    return true;
}

bool CMipMapFrameProperty::Build(CFrameInterface* pSource)
{
    FreeLevels();
    // An odd side ends the halving: 640 x 480 gives 320 x 240 down to 20 x 15 at level 4, and
    // levels 5 to 11 repeat that pointer.
    for (int i = 0; i < NUM_LEVELS; ++i)
    {
        CFrameInterface* pPrevious = i == 0 ? pSource : m_pLevels[i - 1];
        CFrame* pLevel = JNEW CFrame;
        if (MakeHalfSizeFrame(pLevel, pPrevious))
            m_pLevels[i] = pLevel;
        else
        {
            delete pLevel;
            m_pLevels[i] = pPrevious;
        }
    }
    // Every level, and the source itself, is cropped to its visible pixels.
    CFrameFilter Crop;
    // Cropping waits until the chain is complete, since a cropped side could be odd and end the
    // halving early. Asking for levels thus also alters the caller's frame.
    Crop.AddFilter(FILTER_CROP_COLOR_0);
    Crop.ApplyFilters(pSource);
    for (CFrameInterface* pLevel : m_pLevels)
        Crop.ApplyFilters(pLevel);
    return true;
}

// The larger scale decides, and both are doubled once per halving. Scales of 0.2 become 0.4 at
// level 0 and 0.8 at level 1, which is returned: a quarter-size frame at 0.8 gives 0.2 of the
// original.
CFrameInterface* CMipMapFrameProperty::GetFrameForScale(float* pScaleX, float* pScaleY)
{
    JASSERT(*pScaleX > 0.f);
    JASSERT(*pScaleY > 0.f);
    if (*pScaleX > 0.5f || *pScaleY > 0.5f) return m_pFrame;
    // Nothing could be halved, so the source is returned before the scales are touched.
    if (m_pLevels[0] == m_pFrame) return m_pFrame;
    for (int i = 0; i < NUM_LEVELS; ++i)
    {
        *pScaleX *= 2.0f;
        *pScaleY *= 2.0f;
        if (*pScaleX > 0.5f || *pScaleY > 0.5f) return m_pLevels[i];
        // A repeated pointer means no smaller level exists; the scales already match this one and
        // may still be 0.5 or less.
        if (i == NUM_LEVELS - 1 || m_pLevels[i + 1] == m_pLevels[i]) return m_pLevels[i];
    }
    return m_pFrame;
}
