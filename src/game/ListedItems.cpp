// Look-ups of the global lists' items by index, index 0 being none.
#include "game/ListedItems.h"

#include "frames/Sequence.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/ParticleGenerator.h"

// Turns a stored index into its list item, or plays it as a sound. Index 0, negatives and indices
// past the end give null or silence, so callers need no check: with 5 items, 1 to 4 are accepted.
CSequence* GetListedSequence(s32 Index)
{
    if (Index <= 0 || static_cast<unsigned>(Index) >= g_SequenceList.GetNumItems()) return nullptr;
    return g_SequenceList.GetItem(Index);
}

CParticleGeneratorInfo* GetListedParticleGenerator(s32 Index)
{
    if (Index <= 0 || static_cast<unsigned>(Index) >= g_ParticleGeneratorInfoList.GetNumItems()) return nullptr;
    return g_ParticleGeneratorInfoList.GetItem(Index);
}

void PlayListedSound(s32 Index)
{
    if (Index > 0 && static_cast<unsigned>(Index) < g_SoundList.GetNumItems()) CLayeredSprite::PlaySound(Index);
}
