// CPalette: typed tables, copies, nearest-colour matching, the tables built from palettes, colour conversions, the
// median-cut quantiser and the file forms.
#include "frames/Palette.h"

#include "blit/Pixels.h"
#include "files/File.h"
#include "foundation/Debug.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

// Keeps one byte table whose size and meaning follow from its type: 256 colours, an index remap, a
// colour-to-index lookup or a table of index pairs. SetType allocates the table, and the Build
// methods then fill it, nearly always by asking a source colour palette for its FindClosestColor.
// The pair and hue tables go through the HSL conversions where hue or lightness has to change.
// Quantize works the other way, cutting a histogram into boxes whose means become colours. Reading
// and writing move the raw table bytes without a header, so a reader has to know the type. The
// table belongs to the palette, while the source palette is only pointed at.
CPalette::~CPalette()
{
    FreeTable();
}

// Bytes per type: 256 colours of 3 or 4 bytes, 256 remapped indices, 256 x 256 index pairs, or one
// index for each 15- or 16-bit colour. Types without a case, kTypeNone among them, give 0, which
// callers take as "no table".
u32 CPalette::GetTableSize(int Type)
{
    switch (Type)
    {
    case kTypeRGB:
        return 768;
    case kTypeRemap:
        return 256;
    case kTypeRGBA:
        return 1024;
    case kTypeMix:
        return 65536;
    case kTypeLookup555:
    case kTypeLazy555:
        return 32768;
    case kTypeLookup565:
        return 65536;
    default:
        return 0;
    }
}

// Leaves m_Type alone. The null pointer lets SetType see that a new table is needed and makes a
// second call harmless.
void CPalette::FreeTable()
{
    delete[] m_pTable;
    m_pTable = nullptr;
}

// Keeps the present table and its contents when the type stays the same, so a builder that needs a
// known start must fill the table itself. A new table gets each position's low byte: the identity
// for a remap, a repeating 0 to 255 for larger tables.
void CPalette::SetType(int Type)
{
    if (Type != m_Type || Type == kTypeNone) FreeTable();
    m_Type = Type;
    if (m_pTable) return;
    const u32 Size = GetTableSize(Type);
    if (Size == 0) return;
    m_pTable = new (__FILE__, __LINE__) u8[Size];
    for (u32 i = 0; i < Size; ++i)
        m_pTable[i] = static_cast<u8>(i);
}

// Takes over the type and a table of its own, but shares the pointer to the source palette, which
// a lazy copy goes on asking.
void CPalette::Copy(const CPalette& Other)
{
    // Copying onto itself would free the table before it was read.
    if (&Other == this) return;
    FreeTable();
    m_Type = Other.m_Type;
    m_pSourcePalette = Other.m_pSourcePalette;
    const u32 Size = GetTableSize(m_Type);
    if (!Other.m_pTable || Size == 0) return;
    m_pTable = new (__FILE__, __LINE__) u8[Size];
    std::memcpy(m_pTable, Other.m_pTable, Size);
}

// Compares type and table bytes only, not the source palettes. Two palettes of one type without
// tables count as equal; one with and one without differ.
bool CPalette::IsDifferent(const CPalette& Other) const
{
    if (m_Type != Other.m_Type) return true;
    if (!m_pTable || !Other.m_pTable) return m_pTable != Other.m_pTable;
    return std::memcmp(m_pTable, Other.m_pTable, GetTableSize(m_Type)) != 0;
}

namespace
{
// Squares of the differences between two bytes, looked up instead of multiplied. Differences run
// from -255 to 255, so 255 is added to get an index from 0 to 510; anything outside that range
// would read past the table.
struct CSquares
{
    u32 Values[511];
    CSquares()
    {
        for (int i = -255; i <= 255; ++i)
            Values[i + 255] = static_cast<u32>(i * i);
    }
    u32 operator()(int Difference) const { return Values[Difference + 255]; }
};
const CSquares g_Squares;
} // namespace

// Finds an index for a colour. A colour palette is searched from First up to but not including
// End; the lookup types read their answer directly and ignore that range, which was fixed when
// they were built. Other types and a missing table give 0.
u8 CPalette::FindClosestColor(u32 Red, u32 Green, u32 Blue, int First, int End)
{
    if (!m_pTable) return 0;
    switch (m_Type)
    {
    case kTypeRGB: {
        if (First < 0) First = 0;
        if (End > 256) End = 256;
        // Only the low byte of each channel counts, so 256 would be taken as 0: callers limit
        // their channels first. It also keeps the differences within g_Squares.
        const int R = static_cast<int>(Red & 255), G = static_cast<int>(Green & 255), B = static_cast<int>(Blue & 255);
        u32 Best = ~0u;
        // An empty range answers 0.
        int BestIndex = First < End ? First : 0;
        for (int i = First; i < End; ++i)
        {
            const u8* pEntry = m_pTable + i * 3;
            // Squared differences weighted 30, 59 and 11 for red, green and blue. Being off by 10
            // in red costs 3000, by 10 in green 5900. The largest sum, 100 * 65025, fits in 32
            // bits. Entries are stored blue first, hence pEntry[2] for red.
            const u32 Distance =
                30 * g_Squares(R - pEntry[2]) + 59 * g_Squares(G - pEntry[1]) + 11 * g_Squares(B - pEntry[0]);
            // The strict comparison gives equal distances to the lowest index.
            if (Distance < Best)
            {
                Best = Distance;
                BestIndex = i;
                if (Distance == 0) break;
            }
        }
        return static_cast<u8>(BestIndex);
    }
    case kTypeLookup555:
        return m_pTable[PackRGB555(Red, Green, Blue)];
    // Slots are worked out when first asked for, 0 meaning "not yet". The search starts at 1 so
    // that a found index is never mistaken for an empty slot. The first colour to reach a slot
    // decides for all that pack to the same value. A palette that is its own source is left out,
    // as it would call itself without end.
    case kTypeLazy555: {
        u8& Slot = m_pTable[PackRGB555(Red, Green, Blue)];
        if (Slot == 0 && m_pSourcePalette && m_pSourcePalette != this)
            Slot = m_pSourcePalette->FindClosestColor(Red, Green, Blue, 1, 255);
        return Slot;
    }
    case kTypeLookup565:
        return m_pTable[PackRGB565(Red, Green, Blue)];
    default:
        return 0;
    }
}

void CPalette::SetColor(int Index, u8 Red, u8 Green, u8 Blue)
{
    if (m_Type != kTypeRGB || !m_pTable || Index < 0 || Index > 255) return;
    u8* pEntry = m_pTable + Index * 3;
    pEntry[0] = Blue;
    pEntry[1] = Green;
    pEntry[2] = Red;
}

// Gives black when the index is out of range or this is not a colour palette, so callers get
// defined values without checking.
void CPalette::GetColor(int Index, u8& Red, u8& Green, u8& Blue) const
{
    Red = Green = Blue = 0;
    if (m_Type != kTypeRGB || !m_pTable || Index < 0 || Index > 255) return;
    const u8* pEntry = m_pTable + Index * 3;
    Blue = pEntry[0];
    Green = pEntry[1];
    Red = pEntry[2];
}

// ---- Colour conversions ----

void CPalette::ClampColor(float& Red, float& Green, float& Blue)
{
    Red = std::clamp(Red, 0.0f, 1.0f);
    Green = std::clamp(Green, 0.0f, 1.0f);
    Blue = std::clamp(Blue, 0.0f, 1.0f);
}

// Takes channels from 0 to 1 and gives hue in degrees, saturation and lightness from 0 to 1. Blue
// (0, 0, 1) has lightness 0.5, saturation 1 and hue 4 * 60 = 240.
void CPalette::RGBToHSL(float Red, float Green, float Blue, float& Hue, float& Saturation, float& Lightness)
{
    const float Max = std::max({Red, Green, Blue}), Min = std::min({Red, Green, Blue});
    Lightness = (Max + Min) / 2.0f;
    // Greys have no hue; returning here also keeps the divisions below from dividing by zero.
    if (Max == Min)
    {
        Hue = Saturation = 0.0f;
        return;
    }
    const float Delta = Max - Min;
    Saturation = Lightness <= 0.5f ? Delta / (Max + Min) : Delta / (2.0f - Max - Min);
    if (Red == Max)
        Hue = (Green - Blue) / Delta;
    else if (Green == Max)
        Hue = 2.0f + (Blue - Red) / Delta;
    else
        Hue = 4.0f + (Red - Green) / Delta;
    Hue *= 60.0f;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 * 60 = -30, which becomes
    // 330.
    if (Hue < 0.0f) Hue += 360.0f;
}

namespace
{
// One channel's level around the hue circle: rising from m1 to m2 over the first 60 degrees, level
// to 180, falling back by 240, then m1. Hue is brought back by one turn at most, enough for the
// shifts of 120 degrees HSLToRGB makes from a hue within 0 to 360.
float HueRamp(float m1, float m2, float Hue)
{
    if (Hue > 360.0f)
        Hue -= 360.0f;
    else if (Hue < 0.0f)
        Hue += 360.0f;
    if (Hue < 60.0f) return m1 + (m2 - m1) * Hue / 60.0f;
    if (Hue < 180.0f) return m2;
    if (Hue < 240.0f) return m1 + (m2 - m1) * (240.0f - Hue) / 60.0f;
    return m1;
}
} // namespace

// Reads the same ramp three times, a third of a turn apart. Hue 60 at full saturation and
// lightness 0.5 has m2 = 1 and m1 = 0: red reads the ramp at 180 and green at 60, both 1, and blue
// at 300, 0. Lightness above 1 gives channels above 1, so callers limit one or the other.
void CPalette::HSLToRGB(float Hue, float Saturation, float Lightness, float& Red, float& Green, float& Blue)
{
    if (Saturation == 0.0f)
    {
        Red = Green = Blue = Lightness;
        return;
    }
    const float m2 =
        Lightness <= 0.5f ? Lightness * (1.0f + Saturation) : Lightness + Saturation - Lightness * Saturation;
    const float m1 = 2.0f * Lightness - m2;
    Red = HueRamp(m1, m2, Hue + 120.0f);
    Green = HueRamp(m1, m2, Hue);
    Blue = HueRamp(m1, m2, Hue - 120.0f);
}

void CPalette::HSVToRGB(float Hue, float Saturation, float Value, float& Red, float& Green, float& Blue)
{
    if (Saturation == 0.0f)
    {
        Red = Green = Blue = Value;
        return;
    }
    // Unlike HSLToRGB, this takes a hue any number of turns away, negative ones too.
    float h = std::fmod(Hue, 360.0f);
    if (h < 0.0f) h += 360.0f;
    h /= 60.0f;
    // Adding 360 to a tiny negative hue can round to exactly 360, making h 6. Sector then stays 5
    // with f = 1, where q equals p, so the result is {Value, p, p}, the same as at hue 0.
    const int Sector = std::min(static_cast<int>(h), 5);
    const float f = h - static_cast<float>(Sector);
    const float p = Value * (1.0f - Saturation), q = Value * (1.0f - Saturation * f),
                t = Value * (1.0f - Saturation * (1.0f - f));
    const float Table[6][3] = {{Value, t, p}, {q, Value, p}, {p, Value, t},
                               {p, q, Value}, {t, p, Value}, {Value, p, q}};
    Red = Table[Sector][0], Green = Table[Sector][1], Blue = Table[Sector][2];
}

// ---- Tables built from palettes ----

void CPalette::BuildLookupTable(CPalette* pSource, int Type, int First, int End)
{
    SetType(Type);
    m_pSourcePalette = pSource;
    if (!m_pTable) return;
    if (Type == kTypeLazy555)
    {
        // SetType's fill or an earlier source's answers would pass for answers already found.
        std::memset(m_pTable, 0, GetTableSize(Type));
        return;
    }
    if (Type != kTypeLookup555 && Type != kTypeLookup565) return;
    const int GreenLevels = Type == kTypeLookup565 ? 64 : 32, GreenShift = Type == kTypeLookup565 ? 2 : 3;
    u8* p = m_pTable;
    // Red varies slowest and blue fastest, the order in which FindClosestColor's packed index
    // walks the table. Each cell is matched by the low end of its range: red level 31 is asked as
    // 248, and green level 63 of the 565 form as 252.
    for (int r = 0; r < 32; ++r)
        for (int g = 0; g < GreenLevels; ++g)
            for (int b = 0; b < 32; ++b)
                *p++ = pSource ? pSource->FindClosestColor(r << 3, g << GreenShift, b << 3, First, End) : 0;
}

// Maps each index in First to End to the nearest colour with its lightness scaled by Brightness /
// 128; indices outside keep themselves. At 64, a grey of 100 is matched as 50. pSource has to be
// another palette, since this one becomes a remap before the source is read.
void CPalette::BuildBrightnessRemap(CPalette* pSource, int Brightness, int First, int End, int MatchFirst, int MatchEnd,
                                    CPalette* pMatchPalette)
{
    SetType(kTypeRemap);
    // SetType fills only a new table; an earlier remap must be reset here.
    for (int i = 0; i < 256; ++i)
        m_pTable[i] = static_cast<u8>(i);
    if (Brightness == 128 || !pSource) return;
    CPalette* pMatch = pMatchPalette ? pMatchPalette : pSource;
    for (int i = std::max(First, 0); i < std::min(End, 256); ++i)
    {
        u8 r8, g8, b8;
        pSource->GetColor(i, r8, g8, b8);
        float h, s, l, r, g, b;
        RGBToHSL(r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, h, s, l);
        l *= static_cast<float>(Brightness) / 128.0f;
        HSLToRGB(h, s, l, r, g, b);
        // Scaled lightness may exceed 1, and a channel above 255 would lose its high bits in
        // FindClosestColor.
        ClampColor(r, g, b);
        m_pTable[i] = pMatch->FindClosestColor(static_cast<u32>(r * 255.0f + 0.5f), static_cast<u32>(g * 255.0f + 0.5f),
                                               static_cast<u32>(b * 255.0f + 0.5f), MatchFirst, MatchEnd);
    }
}

namespace
{
// Fills a 256 x 256 pair table: entry (i, j) is the colour of pSource closest to Channel(channel of i, channel of j)
// taken for red, green and blue.
template <class ChannelOp> void FillPairTable(u8* pTable, CPalette* pSource, ChannelOp Channel)
{
    // Row i, column j lies at i * 256 + j, so the order of the pair matters when Channel treats
    // its arguments differently. Matches come from 1 to 254, so the first and last colours are
    // never results of the search. Channel must stay within 0 to 255.
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j)
        {
            u8 r1, g1, b1, r2, g2, b2;
            pSource->GetColor(i, r1, g1, b1);
            pSource->GetColor(j, r2, g2, b2);
            pTable[i * 256 + j] = pSource->FindClosestColor(Channel(r1, r2), Channel(g1, g2), Channel(b1, b2), 1, 255);
        }
}
} // namespace

// Fraction is the share of the row's colour, the rest the column's: 200 and 100 at 0.5 give 150.
// The added 0.5 rounds to nearest.
void CPalette::BuildMixTable(CPalette* pSource, float Fraction)
{
    SetType(kTypeMix);
    if (!pSource) return;
    FillPairTable(m_pTable, pSource, [Fraction](u8 a, u8 b) {
        return static_cast<u32>(std::clamp(a * Fraction + b * (1.0f - Fraction) + 0.5f, 0.0f, 255.0f));
    });
}

// Each channel of the column's colour grows by the share the row's channel is of 255: 100
// brightened by 128 is 100 + 12800 / 255 = 150. Black rows change nothing before matching, white
// ones double up to the limit of 255.
void CPalette::BuildBrightenTable(CPalette* pSource)
{
    SetType(kTypeMix);
    if (!pSource) return;
    FillPairTable(m_pTable, pSource, [](u8 By, u8 c) { return std::min<u32>(255, c + c * By / 255); });
}

void CPalette::BuildTintTable(CPalette* pSource)
{
    SetType(kTypeMix);
    if (!pSource) return;
    // Hues are blended on a circle of this size.
    const float kCircle = 342.128f, kHalf = 171.064f;
    for (int i = 0; i < 256; ++i)
    {
        u8 r8, g8, b8;
        pSource->GetColor(i, r8, g8, b8);
        float hi, si, li;
        RGBToHSL(r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, hi, si, li);
        // The row colour's pull on the hue is its saturation, fading out when its lightness is
        // under a quarter, where hue says little: saturation 0.5 at lightness 0.1 pulls by 0.2.
        const float w = si * std::clamp(4.0f * li, 0.0f, 1.0f);
        for (int j = 0; j < 256; ++j)
        {
            pSource->GetColor(j, r8, g8, b8);
            float hj, sj, lj;
            RGBToHSL(r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, hj, sj, lj);
            float a = hi, b = hj;
            if (std::fabs(a - b) > kHalf)
            {
                if (a < b)
                    a += kCircle;
                else
                    b += kCircle;
            }
            float Hue = w * a + (1.0f - w) * b;
            if (Hue > kCircle) Hue -= kCircle;
            float r, g, bl;
            // The column's lightness leads, raised by a third of the row's, and the stronger
            // saturation of the two is kept.
            HSLToRGB(Hue, std::max(si, sj), std::clamp(li / 3.0f + lj, 0.0f, 1.0f), r, g, bl);
            // Limited before the conversion, because turning a negative float into an unsigned
            // integer is undefined. The fraction is dropped: 127.5 becomes 127.
            auto Channel = [](float c) { return static_cast<u32>(std::clamp(c * 255.0f, 0.0f, 255.0f)); };
            m_pTable[i * 256 + j] = pSource->FindClosestColor(Channel(r), Channel(g), Channel(bl), 1, 255);
        }
    }
}

// Fractions below 1 brighten: 200 / 0.5 is held at 255. The test is written as a negation so that
// NaN is refused along with zero and negatives.
void CPalette::DivideColors(float Fraction)
{
    if (m_Type != kTypeRGB || !m_pTable || !(Fraction > 0.0f)) return;
    for (int i = 0; i < 256; ++i)
    {
        u8* p = m_pTable + i * 3;
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<u8>(std::min(255.0f, std::floor(p[c] / Fraction + 0.5f)));
        if (!p[0] && !p[1] && !p[2]) p[0] = 1; // blue 1: never colour 0
    }
}

// Moves a colour whose hue lies within Tolerance of Centre to NewHue, keeping saturation and
// lightness, and gives its nearest index among all 256. On false, Index is left as it was. Greys
// count as hue 0 and stay grey, since HSLToRGB ignores the hue without saturation.
bool CPalette::ReplaceHue(u8 Red, u8 Green, u8 Blue, float Centre, float NewHue, float Tolerance,
                          CPalette* pMatchPalette, u8& Index)
{
    float h, s, l;
    RGBToHSL(Red / 255.0f, Green / 255.0f, Blue / 255.0f, h, s, l);
    // Rounded up to a tenth of a degree before the comparison, so 29.91 is tested as 30.
    h = std::ceil(h * 10.0f) / 10.0f;
    if (h < Centre - Tolerance || h > Centre + Tolerance || !pMatchPalette) return false;
    float r, g, b;
    HSLToRGB(NewHue, s, l, r, g, b);
    ClampColor(r, g, b);
    Index = pMatchPalette->FindClosestColor(static_cast<u32>(r * 255.0f), static_cast<u32>(g * 255.0f),
                                            static_cast<u32>(b * 255.0f), 0, 256);
    return true;
}

// ---- The median-cut quantiser ----

namespace
{
// A box of histogram cells with its pixel count and sums; 64-bit sums, so large images cannot wrap them.
struct CQuantBox
{
    // The box's error, by which the heap picks the next box to cut.
    u64 Key = 0;
    u64 Count = 0;
    u64 SumSquares = 0;
    u64 Sum[3] = {};
    int Low[3] = {};
    int High[3] = {};
    bool IsSingleCell() const { return Low[0] == High[0] && Low[1] == High[1] && Low[2] == High[2]; }
};

// The histogram has 64 levels per axis, 262144 cells in all, with x varying slowest.
u32 Cell(const u32* pHistogram, int x, int y, int z)
{
    return pHistogram[x * 4096 + y * 64 + z];
}

// The error a part adds: its squared distance from its mean, truncated.
u64 PartError(u64 Count, u64 SumSquares, const u64 Sum[3])
{
    if (!Count) return 0;
    const double Mean = (static_cast<double>(Sum[0]) * static_cast<double>(Sum[0]) +
                         static_cast<double>(Sum[1]) * static_cast<double>(Sum[1]) +
                         static_cast<double>(Sum[2]) * static_cast<double>(Sum[2])) /
                        static_cast<double>(Count);
    const double Error = static_cast<double>(SumSquares) - Mean;
    // Rounding can leave a tight part slightly below zero, which must not be converted to an
    // unsigned number.
    return Error > 0.0 ? static_cast<u64>(Error) : 0;
}

// Counts and sums the cells of the bounds into the box and shrinks the bounds to the non-zero cells.
void MeasureAndShrink(const u32* pHistogram, CQuantBox& Box)
{
    // Start values beyond either end, so the first filled cell sets both bounds.
    int Low[3] = {64, 64, 64}, High[3] = {-1, -1, -1};
    Box.Count = Box.SumSquares = Box.Sum[0] = Box.Sum[1] = Box.Sum[2] = 0;
    for (int x = Box.Low[0]; x <= Box.High[0]; ++x)
        for (int y = Box.Low[1]; y <= Box.High[1]; ++y)
            for (int z = Box.Low[2]; z <= Box.High[2]; ++z)
            {
                const u64 n = Cell(pHistogram, x, y, z);
                if (!n) continue;
                const int c[3] = {x, y, z};
                for (int a = 0; a < 3; ++a)
                {
                    Low[a] = std::min(Low[a], c[a]);
                    High[a] = std::max(High[a], c[a]);
                    Box.Sum[a] += n * static_cast<u64>(c[a]);
                }
                Box.Count += n;
                Box.SumSquares += n * static_cast<u64>(x * x + y * y + z * z);
            }
    // An empty box keeps its bounds rather than taking the inverted start values.
    if (!Box.Count) return;
    for (int a = 0; a < 3; ++a)
        Box.Low[a] = Low[a], Box.High[a] = High[a];
}

// Totals of one plane of cells across an axis; adding planes up gives the lower part of every cut
// without visiting the cells again.
struct CSlice
{
    u64 Count = 0, SumSquares = 0, Sum[3] = {};
};

// Restores the heap when only its top may be out of place. Entries count from 1, so the children
// of i are 2i and 2i + 1, and the largest Key is at 1.
void SiftDown(std::vector<CQuantBox*>& Heap, int Entries)
{
    int i = 1;
    for (;;)
    {
        int Child = 2 * i;
        if (Child > Entries) return;
        if (Child + 1 <= Entries && Heap[Child + 1]->Key > Heap[Child]->Key) ++Child;
        if (Heap[Child]->Key <= Heap[i]->Key) return;
        std::swap(Heap[Child], Heap[i]);
        i = Child;
    }
}

// The vector does not grow here: Quantize sizes it for one entry per colour plus the unused slot
// 0.
void Push(std::vector<CQuantBox*>& Heap, int& Entries, CQuantBox* pBox)
{
    int i = ++Entries;
    Heap[i] = pBox;
    while (i > 1 && Heap[i / 2]->Key < Heap[i]->Key)
    {
        std::swap(Heap[i / 2], Heap[i]);
        i /= 2;
    }
}
} // namespace

// Cuts the box with the largest error in two until there are Colours boxes or only single cells
// remain, then writes each box's mean as three bytes. pOutput needs room for 3 * Colours bytes;
// Count tells how many colours were written, which may be fewer. Returns 0 on success, also for an
// empty histogram, and 1 for bad arguments or when the box storage cannot be allocated.
int CPalette::Quantize(const u32* pHistogram, int Colours, u8* pOutput, int& Count)
{
    Count = 0;
    if (!pHistogram || Colours <= 0) return 1;
    std::vector<CQuantBox> Boxes;
    std::vector<CQuantBox*> Heap;
    try
    {
        // Sized once for good: the heap holds pointers into Boxes, which a reallocation would
        // break.
        Boxes.resize(static_cast<std::size_t>(Colours));
        Heap.resize(static_cast<std::size_t>(Colours) + 1);
    }
    catch (const std::bad_alloc&)
    {
        return 1;
    }
    CQuantBox& First = Boxes[0];
    for (int a = 0; a < 3; ++a)
        First.Low[a] = 0, First.High[a] = 63;
    MeasureAndShrink(pHistogram, First);
    if (!First.Count) return 0;
    // Any value will do, as this box is alone in the heap and its Key is worked out anew after the
    // cut.
    First.Key = 1;
    int NumBoxes = 1, Entries = 0;
    if (!First.IsSingleCell()) Push(Heap, Entries, &First);

    while (NumBoxes < Colours && Entries > 0)
    {
        // Refers to the box itself, not to the heap slot, so it stays valid when Heap[1] is
        // replaced below.
        CQuantBox& Box = *Heap[1];
        // Slices of the box along each axis, then the best cut per axis by the summed error of both parts.
        std::vector<CSlice> Slices[3];
        for (int a = 0; a < 3; ++a)
            Slices[a].resize(static_cast<std::size_t>(Box.High[a] - Box.Low[a] + 1));
        for (int x = Box.Low[0]; x <= Box.High[0]; ++x)
            for (int y = Box.Low[1]; y <= Box.High[1]; ++y)
                for (int z = Box.Low[2]; z <= Box.High[2]; ++z)
                {
                    const u64 n = Cell(pHistogram, x, y, z);
                    if (!n) continue;
                    const int c[3] = {x, y, z};
                    const u64 SumSquares = n * static_cast<u64>(x * x + y * y + z * z);
                    for (int a = 0; a < 3; ++a)
                    {
                        CSlice& s = Slices[a][static_cast<std::size_t>(c[a] - Box.Low[a])];
                        s.Count += n;
                        s.SumSquares += SumSquares;
                        for (int k = 0; k < 3; ++k)
                            s.Sum[k] += n * static_cast<u64>(c[k]);
                    }
                }
        int BestAxis = -1, BestCut = 0;
        u64 BestTotal = 0;
        for (int a = 0; a < 3; ++a)
        {
            CSlice Lower;
            // The cut plane belongs to the lower part and the last plane is no cut. Since the
            // bounds are shrunk to filled cells, both parts hold pixels at every cut. The box
            // spans more than one cell, so at least one axis offers a cut.
            for (int Cut = Box.Low[a]; Cut < Box.High[a]; ++Cut)
            {
                const CSlice& s = Slices[a][static_cast<std::size_t>(Cut - Box.Low[a])];
                Lower.Count += s.Count;
                Lower.SumSquares += s.SumSquares;
                u64 UpperSum[3];
                for (int k = 0; k < 3; ++k)
                    Lower.Sum[k] += s.Sum[k], UpperSum[k] = Box.Sum[k] - Lower.Sum[k];
                const u64 Total = PartError(Lower.Count, Lower.SumSquares, Lower.Sum) +
                                  PartError(Box.Count - Lower.Count, Box.SumSquares - Lower.SumSquares, UpperSum);
                // On equal totals the earlier axis and the lower cut stay.
                if (BestAxis < 0 || Total < BestTotal) BestAxis = a, BestCut = Cut, BestTotal = Total;
            }
        }
        // Copied before Box loses its upper part. Both halves are then measured anew, which
        // shrinks them for later cuts.
        CQuantBox Upper = Box;
        Box.High[BestAxis] = BestCut;
        Upper.Low[BestAxis] = BestCut + 1;
        MeasureAndShrink(pHistogram, Box);
        MeasureAndShrink(pHistogram, Upper);
        Box.Key = PartError(Box.Count, Box.SumSquares, Box.Sum);
        Upper.Key = PartError(Upper.Count, Upper.SumSquares, Upper.Sum);
        CQuantBox* pUpper = &Boxes[static_cast<std::size_t>(NumBoxes++)];
        *pUpper = Upper;
        // Single cells cannot be cut and leave the heap. The lower part keeps its place at the top
        // if it can be cut, otherwise the upper part or the last entry takes it. The top is sifted
        // down before the upper part is pushed, because Push relies on the rest being in order.
        const bool bLower = !Box.IsSingleCell(), bUpper = !pUpper->IsSingleCell();
        if (!bLower && !bUpper)
            Heap[1] = Heap[static_cast<std::size_t>(Entries--)];
        else if (!bLower)
            Heap[1] = pUpper;
        if (Entries > 0) SiftDown(Heap, Entries);
        if (bLower && bUpper) Push(Heap, Entries, pUpper);
    }

    for (int i = 0; i < NumBoxes; ++i)
    {
        const CQuantBox& Box = Boxes[static_cast<std::size_t>(i)];
        // Scales the mean level from 0..63 to 0..252, rounding to nearest: a sum of 63 over 2
        // pixels gives (252 + 1) / 2 = 126. The x axis is written first, so it becomes blue in a
        // colour palette. Count is never 0 here, as no cut leaves an empty part.
        for (int a = 0; a < 3; ++a)
            *pOutput++ = static_cast<u8>((4 * Box.Sum[a] + Box.Count / 2) / Box.Count);
    }
    Count = NumBoxes;
    return 0;
}

// Starts from black with a white last entry, then writes the quantised colours from First on.
// Entries the quantiser does not fill stay so; the white one is replaced only if the colours reach
// it.
void CPalette::BuildBestPalette(const u32* pHistogram, int First, int Count)
{
    SetType(kTypeRGB);
    std::memset(m_pTable, 0, 768);
    SetColor(255, 255, 255, 255);
    First = std::clamp(First, 0, 256);
    // Keeps the output inside the table: First 250 with Count 20 leaves room for 6.
    Count = std::clamp(Count, 0, 256 - First);
    int n = 0;
    if (Count > 0) Quantize(pHistogram, Count, m_pTable + First * 3, n);
}

// ---- File forms ----

bool CPalette::ReadFromMemory(const u8* pData, u32 Size, int Type)
{
    const u32 TableSize = GetTableSize(Type);
    if (!pData || TableSize == 0 || Size < TableSize) return false;
    if (Type != m_Type)
        SetType(Type);
    else if (!m_pTable)
        SetType(Type);
    std::memcpy(m_pTable, pData, TableSize);
    return true;
}

bool CPalette::Read(CFile* pFile, int Type)
{
    const u32 TableSize = GetTableSize(Type);
    if (!pFile || TableSize == 0 || pFile->GetBytesLeft() < TableSize) return false;
    // Read into a buffer first, so a short read leaves the palette as it was.
    std::unique_ptr<u8[]> pBytes(new (__FILE__, __LINE__) u8[TableSize]);
    if (pFile->Read(pBytes.get(), static_cast<int>(TableSize)) != static_cast<int>(TableSize)) return false;
    return ReadFromMemory(pBytes.get(), TableSize, Type);
}

bool CPalette::Write(CFile* pFile) const
{
    const u32 TableSize = GetTableSize(m_Type);
    if (!pFile || !m_pTable || TableSize == 0) return false;
    return pFile->Write(m_pTable, static_cast<int>(TableSize)) == static_cast<int>(TableSize);
}

bool CPalette::LoadFromFile(const char* Name, int Type)
{
    CFile File;
    if (!File.Open(Name, CFile::modeRead)) return false;
    return Read(&File, Type);
}

bool CPalette::SaveToFile(const char* Name) const
{
    CFile File;
    if (!File.Open(Name, CFile::modeCreate | CFile::modeWrite | CFile::modeCreateFolders)) return false;
    const bool bWritten = Write(&File);
    // Close comes first so that it runs even after a failed write; success needs both.
    return File.Close() && bWritten;
}

bool CPalette::ReadArray(CFile* pFile, CPalette* pPalettes, int Count, int Type)
{
    const u32 TableSize = GetTableSize(Type);
    // Dividing the bytes left avoids a product that could overflow: 70000 tables of 65536 bytes do
    // not fit in 32 bits. Count is known not to be negative before the cast.
    if (!pFile || Count < 0 || TableSize == 0 || pFile->GetBytesLeft() / TableSize < static_cast<u32>(Count))
        return false;
    for (int i = 0; i < Count; ++i)
        if (!pPalettes[i].Read(pFile, Type)) return false;
    return true;
}

// Stops at the first palette that fails, with those before it already written. No count is stored,
// so ReadArray's caller has to supply it.
bool CPalette::WriteArray(CFile* pFile, const CPalette* pPalettes, int Count)
{
    for (int i = 0; i < Count; ++i)
        if (!pPalettes[i].Write(pFile)) return false;
    return true;
}
