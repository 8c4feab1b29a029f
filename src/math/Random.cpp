// CRandom: seeding, drawing, the derived ranges and chances, and the state stream.
#include "math/Random.h"

#include "files/File.h"
#include "foundation/HalClock.h"

#include <array>
#include <cmath>

namespace
{
// Both indexes step through this table instead of dividing.
constexpr std::array<u8, CRandom::kTableSize> MakeSuccessors()
{
    std::array<u8, CRandom::kTableSize> Table{};
    for (u32 k = 0; k < CRandom::kTableSize; ++k)
        Table[k] = static_cast<u8>((k + 1) % CRandom::kTableSize);
    return Table;
}
constexpr std::array<u8, CRandom::kTableSize> kSuccessor = MakeSuccessors();

constexpr u32 kLcgMultiplier = 1103515245u;
constexpr u32 kLcgIncrement = 12345u;
constexpr u32 kStreamWords = 4 + CRandom::kTableSize;
} // namespace

CRandom g_Random;
CRandom g_Random2;

CRandom& GetGlobalRandom()
{
    static CRandom s_Random;
    return s_Random;
}

CRandom::CRandom()
{
    SeedFromClock();
}

void CRandom::Seed(u32 Seed)
{
    m_IndexI = 0;
    m_IndexJ = kPartnerOffset;
    m_DrawCount = 0;
    m_Seed = Seed;
    u32 x = Seed;
    for (int k = kTableSize - 1; k >= 0; --k)
    {
        // Bits 16 to 47 of the full product: the low bits of an LCG are poor.
        const u64 Product = static_cast<u64>(x) * kLcgMultiplier + kLcgIncrement;
        m_Table[k] = static_cast<u32>(Product >> 16);
        x = static_cast<u32>(Product);
    }
    // Makes 32 words linearly independent, so the register cannot fall into a short cycle.
    for (u32 b = 0; b < 32; ++b)
    {
        u32& Word = m_Table[3 + 7 * b];
        Word = (Word & (0xFFFFFFFFu >> b)) | (0x80000000u >> b);
    }
}

void CRandom::SeedFromClock()
{
    Seed(HalGetMilliseconds());
}

u32 CRandom::NextWord()
{
    const u32 Word = m_Table[m_IndexI] ^ m_Table[m_IndexJ];
    m_Table[m_IndexI] = Word;
    m_IndexI = kSuccessor[m_IndexI];
    m_IndexJ = kSuccessor[m_IndexJ];
    ++m_DrawCount;
    return Word;
}

u32 CRandom::GetRandom(u32 Range)
{
    if (Range == 0) return 0;
    return NextWord() % Range;
}

int CRandom::GetRandomInRange(int Min, int Max)
{
    const u32 Span = static_cast<u32>(Max) - static_cast<u32>(Min) + 1u;
    const u32 Word = NextWord();
    const u32 Offset = Span == 0 ? Word : Word % Span;
    return static_cast<int>(static_cast<u32>(Min) + Offset);
}

float CRandom::GetRandomFloat(float Min, float Max)
{
    const float Word = static_cast<float>(NextWord());
    const float Scaled = Word * (Max - Min);
    return std::fma(Scaled, 0x1p-32f, Min);
}

bool CRandom::RollChance(float Chance, float Tries)
{
    // Both come from data: a probability outside 0..1 or a negative count of tries would make the miss chance leave
    // 0..1 and the threshold leave the range of its integer. NaN counts as no chance and no tries.
    Chance = Chance > 0.0f ? (Chance < 1.0f ? Chance : 1.0f) : 0.0f;
    Tries = Tries > 0.0f ? Tries : 0.0f;
    const float Miss = static_cast<float>(std::pow(1.0 - static_cast<double>(Chance), static_cast<double>(Tries)));
    const u32 Threshold = static_cast<u32>((1.0f - Miss) * 65535.0f);
    return NextWord() % 65535u < Threshold;
}

void CRandom::Write(CFile& File) const
{
    File << m_DrawCount << m_Seed << m_IndexI << m_IndexJ;
    for (u32 Word : m_Table)
        File << Word;
}

bool CRandom::Read(CFile& File)
{
    if (File.GetBytesLeft() < kStreamWords * 4) return false;
    u32 DrawCount = 0, Seed = 0, IndexI = 0, IndexJ = 0;
    File >> DrawCount >> Seed >> IndexI >> IndexJ;
    // Indexes are table positions: anything else would make the next draw write outside the table.
    if (IndexI >= kTableSize || IndexJ != (IndexI + kPartnerOffset) % kTableSize) return false;
    u32 Table[kTableSize];
    for (u32& Word : Table)
        File >> Word;
    m_DrawCount = DrawCount;
    m_Seed = Seed;
    m_IndexI = IndexI;
    m_IndexJ = IndexJ;
    for (u32 k = 0; k < kTableSize; ++k)
        m_Table[k] = Table[k];
    return true;
}

namespace
{
// Exercises the chance arithmetic once at start-up (expected 0.5, 0.75, 0.9375, 0.2928, 0.06697); results unused.
struct CRandomSelfExercise
{
    CRandomSelfExercise()
    {
        CRandom Random;
        Random.Seed(1234567);
        for (int i = 0; i < 200; ++i)
            Random.GetRandom(0xFFFFFFFFu);
        const float Tries[] = {1.0f, 2.0f, 4.0f, 0.5f, 0.1f};
        for (float t : Tries)
            Random.RollChance(0.5f, t);
    }
} s_SelfExercise;
} // namespace
