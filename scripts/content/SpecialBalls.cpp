// The special balls' and the ring game's content: the falling bomb's fuse and the ring-game win fanfare.
#include "Content.h"
#include "ContentAudio.h"

namespace
{
// A hissing fuse with a slow tick, long enough to cover a fall; the bomb plays its own copy.
bool WriteBombDropped()
{
    const int Rate = 22050;
    SStereo Fuse(Rate, 2.0);
    CNoise Noise(50155);
    for (int i = 0; i < 7; ++i)
        AddHat(Fuse, 0.05 + i * 0.28, 0.35f, 0.25, 0.f, Noise);
    for (int i = 0; i < 7; ++i)
        AddBell(Fuse, 0.05 + i * 0.28, 84, 0.15f, 0.f, 0.03, 2.0, 1.0);
    FadeOut(Fuse, 0.2);
    Master(Fuse, 0.6f);
    return WriteWave("Sounds/Bomb Dropped.wav", Fuse, true);
}

// A rising major arpeggio ending on a held chord.
bool WriteCompletedRingGame()
{
    const int Rate = 22050;
    SStereo Fanfare(Rate, 2.5);
    const double Notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        AddBell(Fanfare, i * 0.15, Notes[i], 0.5f, (i - 1.5f) * 0.3f, 0.6, 2.0, 1.2);
    for (double Note : {72.0, 76.0, 79.0})
        AddPadNote(Fanfare, 0.6, 1.6, Note, 0.25f, 0.f);
    AddReverb(Fanfare, 0.7f, 0.4f, 0.25f, false);
    FadeOut(Fanfare, 0.4);
    Master(Fanfare, 0.8f);
    return WriteWave("Sounds/Completed Ring Game.wav", Fanfare, false);
}
} // namespace

bool MakeSpecialBalls()
{
    return WriteBombDropped() && WriteCompletedRingGame();
}
