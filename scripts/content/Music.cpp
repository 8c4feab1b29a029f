// The music and jingles: "Music/Theme.ogg" (a 32-second loop), "Music/Intro.wav" (the start jingle the jukebox
// plays) and "Sounds/Timeout.wav" (the pause chime).
#include "Content.h"
#include "ContentAudio.h"

#include <cstdio>

namespace
{
// The theme: 12 bars of 4/4 at 90 beats a minute in D minor.
constexpr double kBeat = 60.0 / 90.0;
constexpr double kBar = 4.0 * kBeat;
constexpr int kBars = 12;
constexpr int kRate = 44100;

struct SChord
{
    int Bass;   // MIDI note of the bass
    int Pad[5]; // the pad's voicing; 0 ends it early
};

// Dm9, Bbmaj7, Fmaj7, Cadd9, Dm9, Bbmaj7, Gm9, A7sus4 - A7, Bbmaj7, Cadd9, Dm9, A7sus4.
const SChord kChords[kBars] = {
    {38, {50, 57, 60, 64, 65}}, {34, {46, 53, 57, 62, 65}}, {41, {53, 57, 60, 64, 69}}, {36, {48, 55, 62, 64, 67}},
    {38, {50, 57, 60, 64, 65}}, {34, {46, 53, 57, 62, 65}}, {43, {55, 58, 62, 65, 69}}, {45, {57, 61, 64, 67, 0}},
    {34, {46, 53, 57, 62, 65}}, {36, {48, 55, 62, 64, 67}}, {38, {50, 57, 60, 64, 65}}, {45, {57, 62, 64, 67, 0}},
};

struct SNote
{
    int Bar;
    double Beat, Beats;
    int Note;
};

// The melody of bars 5 to 12 (bars counted from 0).
const SNote kMelody[] = {
    {4, 0.0, 1.5, 69},  {4, 1.5, 0.5, 72},  {4, 2.0, 1.0, 74},  {4, 3.0, 1.0, 76},  {5, 0.0, 2.0, 77},
    {5, 2.0, 1.0, 76},  {5, 3.0, 1.0, 74},  {6, 0.0, 1.5, 74},  {6, 1.5, 0.5, 72},  {6, 2.0, 1.0, 70},
    {6, 3.0, 1.0, 69},  {7, 0.0, 1.0, 69},  {7, 1.0, 1.0, 73},  {7, 2.0, 2.0, 76},  {8, 0.0, 1.5, 77},
    {8, 1.5, 0.5, 76},  {8, 2.0, 1.0, 74},  {8, 3.0, 1.0, 77},  {9, 0.0, 2.0, 79},  {9, 2.0, 1.0, 76},
    {9, 3.0, 1.0, 72},  {10, 0.0, 1.5, 74}, {10, 1.5, 0.5, 76}, {10, 2.0, 1.0, 77}, {10, 3.0, 1.0, 81},
    {11, 0.0, 1.0, 79}, {11, 1.0, 1.0, 76}, {11, 2.0, 2.0, 74},
};

double At(int Bar, double Beat)
{
    return Bar * kBar + Beat * kBeat;
}

// The chord's tones for the arpeggio, an octave above the pad.
int ArpeggioNote(const SChord& Chord, int Step)
{
    static const int kOrder[8] = {0, 2, 1, 3, 2, 4, 3, 1};
    int Count = 0;
    while (Count < 5 && Chord.Pad[Count])
        ++Count;
    return Chord.Pad[kOrder[Step % 8] % Count] + 12;
}
} // namespace

bool MakeMusic()
{
    const double Loop = kBars * kBar;
    const double Tail = 4.0; // note releases and echoes past the loop's end, folded back onto its start
    SStereo Pads(kRate, Loop + Tail), Bass(kRate, Loop + Tail), Arpeggio(kRate, Loop + Tail), Lead(kRate, Loop + Tail),
        Drums(kRate, Loop + Tail);
    CNoise Noise(0x5EED);

    for (int Bar = 0; Bar < kBars; ++Bar)
    {
        const SChord& Chord = kChords[Bar];
        for (int v = 0; v < 5 && Chord.Pad[v]; ++v)
            AddPadNote(Pads, At(Bar, 0.0), kBar - 0.15, Chord.Pad[v], 1.f, (v % 2 ? 0.35f : -0.35f));
        // A7sus4 resolves to A7 halfway through bar 8.
        if (Bar == 7) AddPadNote(Pads, At(Bar, 2.0), 2.0 * kBeat - 0.15, 61, 0.6f, 0.f);

        // The bass: long notes in the first phrase, a rocking figure afterwards.
        if (Bar < 4)
            AddBass(Bass, At(Bar, 0.0), kBar - 0.2, Chord.Bass, 0.9f);
        else
        {
            AddBass(Bass, At(Bar, 0.0), 1.3 * kBeat, Chord.Bass, 1.f);
            AddBass(Bass, At(Bar, 1.5), 0.4 * kBeat, Chord.Bass + 12, 0.7f);
            AddBass(Bass, At(Bar, 2.0), 0.9 * kBeat, Chord.Bass, 0.9f);
            AddBass(Bass, At(Bar, 3.5), 0.4 * kBeat, Chord.Bass + 7, 0.7f);
        }

        // Eighth-note arpeggio of bells, alternating sides.
        for (int Step = 0; Step < 8; ++Step)
        {
            const float Accent = Step % 2 == 0 ? 1.f : 0.7f;
            AddBell(Arpeggio, At(Bar, Step * 0.5), ArpeggioNote(Chord, Step), 0.55f * Accent, Step % 2 ? 0.5f : -0.5f,
                    0.32, 2.0, 1.3);
        }

        // Drums: hats throughout; kick and snare from the second phrase on.
        for (int Step = 0; Step < 8; ++Step)
            AddHat(Drums, At(Bar, Step * 0.5), Step % 2 ? 0.22f : 0.12f, 0.035, 0.3f, Noise);
        if (Bar >= 8)
            for (int Step = 0; Step < 16; Step += 2)
                AddHat(Drums, At(Bar, Step * 0.25 + 0.25), 0.07f, 0.02, -0.4f, Noise);
        if (Bar >= 4)
        {
            AddKick(Drums, At(Bar, 0.0), 1.f);
            AddKick(Drums, At(Bar, 2.0), 0.9f);
            if (Bar % 2 == 1) AddKick(Drums, At(Bar, 2.75), 0.5f);
            AddSnare(Drums, At(Bar, 1.0), 0.45f, Noise);
            AddSnare(Drums, At(Bar, 3.0), 0.5f, Noise);
        }
        else
            AddKick(Drums, At(Bar, 0.0), 0.6f);
    }
    for (const SNote& Note : kMelody)
        AddLead(Lead, At(Note.Bar, Note.Beat), Note.Beats * kBeat - 0.05, Note.Note, 1.f, 0.1f);

    const std::size_t Length = static_cast<std::size_t>(Loop * kRate);
    for (SStereo* pPart : {&Pads, &Bass, &Arpeggio, &Lead, &Drums})
        FoldLoop(*pPart, Length);
    // Dotted-eighth echoes on the bells and the melody.
    AddPingPongEcho(Arpeggio, 0.75 * kBeat, 0.4f, 0.45f, true);
    AddPingPongEcho(Lead, 0.75 * kBeat, 0.3f, 0.3f, true);

    SStereo Mixdown(kRate, Loop);
    Mix(Mixdown, Pads, 0.32f);
    Mix(Mixdown, Bass, 0.38f);
    Mix(Mixdown, Arpeggio, 0.16f);
    Mix(Mixdown, Lead, 0.2f);
    Mix(Mixdown, Drums, 0.42f);
    AddReverb(Mixdown, 0.78f, 0.45f, 0.9f, true);
    Master(Mixdown, 0.89f);
    return WriteOggVorbis("Music/Theme.ogg", Mixdown, 0.25f);
}

bool MakeJingles()
{
    const int Rate = 22050;
    // The start jingle: a rising Dm9 of bells over a low swell, ending on a bright chord.
    SStereo Intro(Rate, 3.2);
    const int Rising[5] = {62, 65, 69, 72, 76};
    for (int i = 0; i < 5; ++i)
        AddBell(Intro, 0.05 + 0.09 * i, Rising[i], 0.5f, -0.6f + 0.3f * i, 0.45, 2.0, 1.6);
    for (int Note : {74, 81, 86})
        AddBell(Intro, 0.58, Note, 0.42f, Note == 81 ? 0.4f : -0.3f, 0.9, 3.5, 1.1);
    for (int Note : {50, 57, 64})
        AddPadNote(Intro, 0.0, 1.0, Note, 0.5f, 0.f);
    AddBass(Intro, 0.58, 1.2, 38, 0.6f);
    AddReverb(Intro, 0.8f, 0.4f, 1.2f, false);
    FadeOut(Intro, 0.6);
    Master(Intro, 0.85f);

    // The pause chime: a falling fourth, soft.
    SStereo Timeout(Rate, 1.0);
    AddBell(Timeout, 0.01, 81, 0.5f, 0.f, 0.25, 2.0, 1.0);
    AddBell(Timeout, 0.15, 76, 0.5f, 0.f, 0.35, 2.0, 1.0);
    AddReverb(Timeout, 0.6f, 0.5f, 0.7f, false);
    FadeOut(Timeout, 0.25);
    Master(Timeout, 0.8f);
    return WriteWave("Music/Intro.wav", Intro, false) && WriteWave("Sounds/Timeout.wav", Timeout, true);
}
