// Look-ups of items of the global lists (sequences, particle generators, sounds) that content names by index.
#pragma once

#include "foundation/Types.h"

class CParticleGeneratorInfo;
class CSequence;

// Items of the global lists that a style sheet, a power-up or a ball names by index. Index 0 is none, and an index
// the list does not hold (a damaged file) reads as none too: null, or no sound.
CSequence* GetListedSequence(s32 Index);
CParticleGeneratorInfo* GetListedParticleGenerator(s32 Index);
void PlayListedSound(s32 Index);
