// CRandom: the engine's own pseudo-random generator (a 250-word feedback shift register seeded by an LCG).
#pragma once

#include "foundation/Types.h"

class CFile;

// Each new word is the exclusive-or of the words 250 and 147 places back. The sequence depends only on the seed,
// so seeded generators replay exactly on every machine. Not thread-safe: main thread only.
class CRandom
{
public:
    static constexpr u32 kTableSize = 250;
    static constexpr u32 kPartnerOffset = 103;

    // Seeded from the millisecond clock.
    CRandom();

    // Restarts the sequence and the draw count.
    void Seed(u32 Seed);
    void SeedFromClock();

    // 0 for a Range of 0 (nothing is drawn); otherwise the next word modulo Range.
    u32 GetRandom(u32 Range);
    // Min to Max inclusive; Min to Max spanning the whole 32-bit range gives Min plus the raw word.
    int GetRandomInRange(int Min, int Max);
    // Min to Max, Max itself included; runs down from Min when Min > Max.
    float GetRandomFloat(float Min, float Max);
    // True with the probability 1 - (1 - Chance)^Tries, in steps of 1/65535.
    bool RollChance(float Chance, float Tries);

    // The draw count, the seed, both indexes and the 250 words, 4 bytes each.
    void Write(CFile& File) const;
    // Reads what Write wrote. A short stream, or indexes that Write could not have written, fail the read and leave
    // the generator as it was.
    bool Read(CFile& File);

    u32 GetDrawCount() const { return m_DrawCount; }
    u32 GetSeed() const { return m_Seed; }
    u32 GetIndexI() const { return m_IndexI; }
    u32 GetIndexJ() const { return m_IndexJ; }
    u32 GetWord(u32 Index) const { return m_Table[Index]; }

private:
    u32 NextWord();

    u32 m_DrawCount = 0;
    u32 m_Seed = 0;
    u32 m_IndexI = 0;
    u32 m_IndexJ = kPartnerOffset;
    u32 m_Table[kTableSize] = {};
};

// Two process-wide generators built by the static start-up; they are never reseeded by the engine.
extern CRandom g_Random;
extern CRandom g_Random2;
// A third generator, built and seeded from the clock on first use.
CRandom& GetGlobalRandom();
