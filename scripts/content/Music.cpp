// The music and jingles: "Music/Theme.ogg" (a 32-second loop), the jukebox's pieces (each a loop of over a minute),
// "Music/Intro.wav" (the start jingle the jukebox plays), "Sounds/Timeout.wav" (the pause chime), "Sounds/Completed
// Game.wav" (the fanfare of a finished round set) and the interface's clicks ("Sounds/UI/Button *.wav").
#include "Content.h"
#include "ContentAudio.h"

#include <cmath>
#include <cstdio>

namespace
{
// Where the music peaks. The music is a bed under the effects: at the default music volume it is heard about 28 dB
// below full scale (RMS), so that a ball's bounce or a brick's break stands 6 dB and more above it and music and
// effects together stay below full scale.
constexpr float kMusicPeak = 0.4f;

// Every piece of music, the jingle included, has this one rate: the music mixer cross-fades only between pieces of
// the same rate, and a change between pieces of two rates would stop one stream and start the other.
constexpr int kMusicRate = 32000;

// The theme: 12 bars of 4/4 at 90 beats a minute in D minor.
constexpr double kBeat = 60.0 / 90.0;
constexpr double kBar = 4.0 * kBeat;
constexpr int kBars = 12;
constexpr int kRate = kMusicRate;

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

// The jukebox's pieces: each its own key, tempo and band, built bar by bar from a chord cycle, and looped like the
// theme (tails folded onto the start, echo and reverb carried over the join).
namespace
{
constexpr int kPieceRate = kMusicRate;
// Vorbis quality of the pieces: a minute and more each, so a little below the theme's.
constexpr float kPieceQuality = -0.1f;

struct SPieceChord
{
    int Bass;
    int Tones[4]; // the chord's voicing, low to high
};

// Where the music is in time: beats of Beat seconds, bars of BeatsPerBar beats.
struct SGrid
{
    double Beat;
    int BeatsPerBar;
    double At(int Bar, double InBeats) const { return (Bar * BeatsPerBar + InBeats) * Beat; }
    double Bar() const { return BeatsPerBar * Beat; }
};

// A chord tone counted upwards through the octaves: K 0 ... 3 the voicing, 4 ... 7 an octave higher.
int ChordTone(const SPieceChord& Chord, int K)
{
    const int Octave = K >= 0 ? K / 4 : (K - 3) / 4;
    return Chord.Tones[K - Octave * 4] + 12 * Octave;
}

struct SMotifNote
{
    double Beat, Beats;
    int Tone; // chord tone, as ChordTone counts
};

// Folds the tails, adds the echo and the reverb across the join and masters the loop; then encodes it.
bool FinishPiece(const char* Path, SStereo& Mixdown, std::size_t Length, float Room, float ReverbWet)
{
    FoldLoop(Mixdown, Length);
    AddReverb(Mixdown, Room, 0.5f, ReverbWet, true);
    Master(Mixdown, kMusicPeak);
    return WriteOggVorbis(Path, Mixdown, kPieceQuality);
}

// E major at 124 beats a minute: plucked sixteenth arpeggios, four-on-the-floor drums and a singing lead.
bool MakeBrightRally()
{
    const SGrid Grid{60.0 / 124.0, 4};
    constexpr int kBars = 32;
    const SPieceChord Chords[8] = {
        {40, {56, 59, 63, 66}}, {37, {56, 59, 61, 64}}, {45, {57, 61, 64, 68}}, {47, {54, 59, 63, 66}},
        {44, {56, 59, 63, 66}}, {37, {56, 59, 61, 64}}, {45, {57, 61, 64, 68}}, {47, {54, 59, 63, 66}},
    };
    // Two bars of melody, sung over bars 16 to 31; the second time round a third higher in the chord.
    const SMotifNote Motif[] = {{0.0, 1.5, 4}, {1.5, 0.5, 5}, {2.0, 1.0, 6}, {3.0, 1.0, 5},
                                {4.0, 1.0, 4}, {5.0, 0.5, 3}, {5.5, 0.5, 4}, {6.0, 2.0, 2}};
    const double Loop = kBars * Grid.Bar(), Tail = 3.0;
    SStereo Plucks(kPieceRate, Loop + Tail), Low(kPieceRate, Loop + Tail), Lead(kPieceRate, Loop + Tail),
        Drums(kPieceRate, Loop + Tail);
    CNoise Noise(0xB41C);
    static const int kArpeggio[16] = {0, 1, 2, 3, 4, 3, 2, 1, 0, 2, 4, 5, 4, 2, 1, 2};
    for (int Bar = 0; Bar < kBars; ++Bar)
    {
        const SPieceChord& Chord = Chords[Bar % 8];
        const bool bFull = Bar >= 8;
        for (int Step = 0; Step < 16; ++Step)
            AddBell(Plucks, Grid.At(Bar, Step * 0.25), ChordTone(Chord, kArpeggio[Step]), Step % 4 == 0 ? 0.5f : 0.32f,
                    Step % 2 ? 0.55f : -0.55f, 0.11, 1.0, 1.4);
        // The bass on the beat, the octave on the off-beat.
        for (int Beat = 0; Beat < 4; ++Beat)
        {
            AddBass(Low, Grid.At(Bar, Beat), 0.45 * Grid.Beat, Chord.Bass, 0.9f);
            if (bFull) AddBass(Low, Grid.At(Bar, Beat + 0.5), 0.3 * Grid.Beat, Chord.Bass + 12, 0.5f);
        }
        for (int Beat = 0; Beat < 4; ++Beat)
        {
            if (bFull) AddKick(Drums, Grid.At(Bar, Beat), 0.95f);
            AddHat(Drums, Grid.At(Bar, Beat + 0.5), bFull ? 0.3f : 0.18f, 0.07, 0.35f, Noise);
            if (Bar >= 16) AddHat(Drums, Grid.At(Bar, Beat + 0.25), 0.08f, 0.02, -0.35f, Noise);
        }
        if (bFull)
        {
            AddSnare(Drums, Grid.At(Bar, 1.0), 0.5f, Noise);
            AddSnare(Drums, Grid.At(Bar, 3.0), 0.55f, Noise);
        }
        if (Bar >= 16 && Bar % 2 == 0)
        {
            const int Lift = Bar >= 24 ? 1 : 0;
            for (const SMotifNote& Note : Motif)
            {
                const int InBar = Note.Beat >= 4.0 ? 1 : 0;
                const SPieceChord& Under = Chords[(Bar + InBar) % 8];
                AddLead(Lead, Grid.At(Bar, Note.Beat), Note.Beats * Grid.Beat - 0.04,
                        ChordTone(Under, Note.Tone + Lift) + 12, 1.f, 0.15f);
            }
        }
    }
    const std::size_t Length = static_cast<std::size_t>(Loop * kPieceRate);
    for (SStereo* pPart : {&Plucks, &Low, &Lead, &Drums})
        FoldLoop(*pPart, Length);
    AddPingPongEcho(Lead, 0.75 * Grid.Beat, 0.35f, 0.35f, true);
    SStereo Mixdown(kPieceRate, Loop);
    Mix(Mixdown, Plucks, 0.2f);
    Mix(Mixdown, Low, 0.36f);
    Mix(Mixdown, Lead, 0.22f);
    Mix(Mixdown, Drums, 0.42f);
    return FinishPiece("Music/Bright Rally.ogg", Mixdown, Length, 0.7f, 0.5f);
}

// A minor at 72 beats a minute: slow pads, a soft bell melody over quarter-note bells, a shaker.
bool MakeNightLanterns()
{
    const SGrid Grid{60.0 / 72.0, 4};
    constexpr int kBars = 24;
    const SPieceChord Chords[8] = {
        {45, {52, 55, 59, 60}}, {41, {53, 57, 60, 64}}, {36, {52, 55, 59, 64}}, {43, {50, 55, 59, 64}},
        {45, {52, 55, 59, 60}}, {41, {53, 57, 60, 64}}, {38, {53, 57, 60, 64}}, {40, {52, 56, 59, 62}},
    };
    const SMotifNote Motif[] = {{0.0, 2.0, 6}, {2.0, 1.0, 5}, {3.0, 1.0, 4}, {4.0, 3.0, 5}, {7.0, 1.0, 3}};
    const double Loop = kBars * Grid.Bar(), Tail = 5.0;
    SStereo Pads(kPieceRate, Loop + Tail), Bells(kPieceRate, Loop + Tail), Low(kPieceRate, Loop + Tail),
        Shaker(kPieceRate, Loop + Tail);
    CNoise Noise(0x1A77);
    for (int Bar = 0; Bar < kBars; ++Bar)
    {
        const SPieceChord& Chord = Chords[Bar % 8];
        for (int v = 0; v < 4; ++v)
            AddPadNote(Pads, Grid.At(Bar, 0.0), Grid.Bar() - 0.3, Chord.Tones[v], 1.f, v % 2 ? 0.4f : -0.4f);
        AddBass(Low, Grid.At(Bar, 0.0), Grid.Bar() * 0.6, Chord.Bass, 0.8f);
        AddBass(Low, Grid.At(Bar, 2.5), Grid.Bar() * 0.3, Chord.Bass + 7, 0.45f);
        for (int Beat = 0; Beat < 4; ++Beat)
            AddBell(Bells, Grid.At(Bar, Beat), ChordTone(Chord, 4 + (Beat * 3 + Bar) % 4), 0.22f,
                    Beat % 2 ? 0.6f : -0.6f, 0.5, 3.0, 0.6);
        if (Bar >= 8 && Bar % 2 == 0)
            for (const SMotifNote& Note : Motif)
            {
                const SPieceChord& Under = Chords[(Bar + (Note.Beat >= 4.0 ? 1 : 0)) % 8];
                AddBell(Bells, Grid.At(Bar, Note.Beat), ChordTone(Under, Note.Tone + (Bar >= 16 ? 2 : 0)), 0.55f, 0.1f,
                        0.9, 1.0, 0.9);
            }
        if (Bar >= 16)
            for (int Step = 0; Step < 8; ++Step)
                AddHat(Shaker, Grid.At(Bar, Step * 0.5 + 0.25), Step % 2 ? 0.16f : 0.1f, 0.05, 0.25f, Noise);
    }
    const std::size_t Length = static_cast<std::size_t>(Loop * kPieceRate);
    for (SStereo* pPart : {&Pads, &Bells, &Low, &Shaker})
        FoldLoop(*pPart, Length);
    AddPingPongEcho(Bells, 1.5 * Grid.Beat, 0.45f, 0.4f, true);
    SStereo Mixdown(kPieceRate, Loop);
    Mix(Mixdown, Pads, 0.3f);
    Mix(Mixdown, Bells, 0.3f);
    Mix(Mixdown, Low, 0.34f);
    Mix(Mixdown, Shaker, 0.3f);
    return FinishPiece("Music/Night Lanterns.ogg", Mixdown, Length, 0.85f, 1.0f);
}

// G minor at 144 beats a minute: an eighth-note bass line, brassy stabs, a staccato lead and busy drums.
bool MakeIronComet()
{
    const SGrid Grid{60.0 / 144.0, 4};
    constexpr int kBars = 40;
    const SPieceChord Chords[8] = {
        {43, {55, 58, 62, 67}}, {39, {55, 58, 63, 67}}, {46, {53, 58, 62, 65}}, {41, {53, 57, 60, 65}},
        {43, {55, 58, 62, 67}}, {39, {55, 58, 63, 67}}, {36, {55, 60, 63, 67}}, {38, {54, 57, 60, 62}},
    };
    const SMotifNote Motif[] = {{0.0, 0.5, 4}, {0.5, 0.5, 4}, {1.0, 0.5, 5}, {1.5, 1.0, 6}, {3.0, 0.5, 5},
                                {3.5, 0.5, 4}, {4.0, 1.5, 3}, {6.0, 0.5, 4}, {6.5, 1.0, 5}};
    const double Loop = kBars * Grid.Bar(), Tail = 2.0;
    SStereo Low(kPieceRate, Loop + Tail), Stabs(kPieceRate, Loop + Tail), Lead(kPieceRate, Loop + Tail),
        Drums(kPieceRate, Loop + Tail);
    CNoise Noise(0xC03E);
    for (int Bar = 0; Bar < kBars; ++Bar)
    {
        const SPieceChord& Chord = Chords[Bar % 8];
        // The last eight bars break down: long bass notes and no kick, back into the top.
        const bool bBreak = Bar >= 32;
        if (bBreak)
            AddBass(Low, Grid.At(Bar, 0.0), Grid.Bar() - 0.1, Chord.Bass, 0.9f);
        else
            for (int Step = 0; Step < 8; ++Step)
                AddBass(Low, Grid.At(Bar, Step * 0.5), 0.35 * Grid.Beat, Chord.Bass + (Step == 3 || Step == 7 ? 12 : 0),
                        Step % 2 ? 0.6f : 0.85f);
        for (int Step = 0; Step < 16; ++Step)
            AddHat(Drums, Grid.At(Bar, Step * 0.25), Step % 4 == 2 ? 0.24f : 0.1f, 0.025, Step % 2 ? 0.4f : -0.2f,
                   Noise);
        if (!bBreak)
        {
            AddKick(Drums, Grid.At(Bar, 0.0), 1.f);
            AddKick(Drums, Grid.At(Bar, 1.5), 0.7f);
            AddKick(Drums, Grid.At(Bar, 2.0), 0.95f);
            if (Bar % 4 == 3) AddKick(Drums, Grid.At(Bar, 3.5), 0.6f);
        }
        AddSnare(Drums, Grid.At(Bar, 1.0), 0.55f, Noise);
        AddSnare(Drums, Grid.At(Bar, 3.0), 0.6f, Noise);
        if (Bar % 8 == 7) AddSnare(Drums, Grid.At(Bar, 3.5), 0.35f, Noise);
        if (Bar >= 8)
            for (const double Beat : {0.0, 1.5, 3.0})
                for (int v = 1; v < 4; ++v)
                    AddBell(Stabs, Grid.At(Bar, Beat), Chord.Tones[v], 0.3f, v == 2 ? 0.f : (v == 1 ? -0.5f : 0.5f),
                            0.09, 1.0, 2.6);
        if (Bar >= 16 && Bar < 32 && Bar % 2 == 0)
            for (const SMotifNote& Note : Motif)
            {
                const SPieceChord& Under = Chords[(Bar + (Note.Beat >= 4.0 ? 1 : 0)) % 8];
                AddLead(Lead, Grid.At(Bar, Note.Beat), Note.Beats * Grid.Beat * 0.8,
                        ChordTone(Under, Note.Tone) + (Bar >= 24 ? 12 : 0), 1.f, -0.1f);
            }
    }
    const std::size_t Length = static_cast<std::size_t>(Loop * kPieceRate);
    for (SStereo* pPart : {&Low, &Stabs, &Lead, &Drums})
        FoldLoop(*pPart, Length);
    AddPingPongEcho(Stabs, 0.75 * Grid.Beat, 0.3f, 0.3f, true);
    AddPingPongEcho(Lead, 0.5 * Grid.Beat, 0.25f, 0.25f, true);
    SStereo Mixdown(kPieceRate, Loop);
    Mix(Mixdown, Low, 0.4f);
    Mix(Mixdown, Stabs, 0.2f);
    Mix(Mixdown, Lead, 0.22f);
    Mix(Mixdown, Drums, 0.45f);
    return FinishPiece("Music/Iron Comet.ogg", Mixdown, Length, 0.6f, 0.35f);
}

bool MakeJukeboxPieces()
{
    return MakeBrightRally() && MakeNightLanterns() && MakeIronComet();
}

// A short tick: band-passed noise over a quickly fading high partial, CentreHz its colour.
void AddTick(SStereo& Out, double Start, double CentreHz, float Volume, CNoise& Noise)
{
    CStateVariableFilter Filter;
    Filter.Set(CentreHz, Out.Rate, 0.5);
    const std::size_t First = static_cast<std::size_t>(std::lround(Start * Out.Rate));
    const std::size_t Count = static_cast<std::size_t>(0.03 * Out.Rate);
    for (std::size_t i = 0; i < Count; ++i)
    {
        const double t = static_cast<double>(i) / Out.Rate;
        Filter.Step(Noise.Next());
        const double Level = std::min(1.0, t / 0.0005) * std::exp(-t / 0.006);
        const double Partial = std::sin(6.283185307179586 * CentreHz * 0.5 * t) * std::exp(-t / 0.01);
        Out.Add(First + i, static_cast<float>((Filter.Band * 1.2 + Partial * 0.5) * Level) * Volume, 0.f);
    }
}

// The interface's sounds, short and soft so that they can repeat under a quick hand: a push button's click, a
// toggle's double tick (check boxes, radio buttons, tabs) and the swish of a window flipping into place.
bool MakeInterfaceSounds()
{
    const int Rate = 22050;
    SStereo Action(Rate, 0.09);
    CNoise Noise(0xB077);
    AddTick(Action, 0.0, 2400.0, 1.f, Noise);
    AddBell(Action, 0.0, 88, 0.25f, 0.f, 0.02, 2.0, 0.6);
    Master(Action, 0.55f);

    SStereo Switch(Rate, 0.12);
    AddTick(Switch, 0.0, 1800.0, 0.8f, Noise);
    AddTick(Switch, 0.045, 3000.0, 1.f, Noise);
    Master(Switch, 0.5f);

    // Noise through a band-pass sweeping upwards, swelling and fading, then a light tick as the window lands.
    SStereo Flip(Rate, 0.2);
    CStateVariableFilter Sweep;
    for (std::size_t i = 0; i < Flip.Frames(); ++i)
    {
        const double t = static_cast<double>(i) / Rate;
        Sweep.Set(600.0 + 9000.0 * t, Rate, 0.7);
        Sweep.Step(Noise.Next());
        const double Level = std::sin(3.141592653589793 * std::min(1.0, t / 0.16));
        Flip.Add(i, static_cast<float>(Sweep.Band * Level * Level), 0.f);
    }
    AddTick(Flip, 0.155, 2600.0, 0.5f, Noise);
    FadeOut(Flip, 0.02);
    Master(Flip, 0.4f);
    return WriteWave("Sounds/UI/Button Action.wav", Action, true) &&
           WriteWave("Sounds/UI/Button Switch.wav", Switch, true) && WriteWave("Sounds/UI/Button Flip.wav", Flip, true);
}
} // namespace

std::string BackgroundMusic(const std::string& Song)
{
    return "Music Tracks=CMusicMixerData\r\n{\r\nNum Seconds To Switch=3\r\nFull Mix Song=" + Song +
           "\r\nMed Mix Song=" + Song + "\r\nAmbient Song=" + Song + "\r\n}\r\n";
}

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
    Master(Mixdown, kMusicPeak);
    return WriteOggVorbis("Music/Theme.ogg", Mixdown, 0.25f) && MakeJukeboxPieces();
}

bool MakeJingles()
{
    const int Rate = 22050; // the chimes are effects
    // The start jingle, music: a rising Dm9 of bells over a low swell, ending on a bright chord.
    SStereo Intro(kMusicRate, 3.2);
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
    Master(Intro, kMusicPeak);

    // The pause chime: a falling fourth, soft.
    SStereo Timeout(Rate, 1.0);
    AddBell(Timeout, 0.01, 81, 0.5f, 0.f, 0.25, 2.0, 1.0);
    AddBell(Timeout, 0.15, 76, 0.5f, 0.f, 0.35, 2.0, 1.0);
    AddReverb(Timeout, 0.6f, 0.5f, 0.7f, false);
    FadeOut(Timeout, 0.25);
    Master(Timeout, 0.8f);

    // The whole round set played through: a rising major arpeggio twice, then a held chord over a low root.
    SStereo Completed(Rate, 4.2);
    const int Climb[8] = {60, 64, 67, 72, 67, 72, 76, 79};
    for (int i = 0; i < 8; ++i)
        AddBell(Completed, 0.11 * i, Climb[i], 0.45f, -0.5f + 0.14f * i, 0.3, 2.0, 1.3);
    for (int Note : {72, 76, 79, 84, 88})
        AddBell(Completed, 0.95, Note, 0.34f, Note % 2 ? 0.35f : -0.35f, 1.4, 3.5, 1.0);
    for (int Note : {48, 55, 60, 64, 67})
        AddPadNote(Completed, 0.9, 2.2, Note, 0.32f, Note % 2 ? 0.3f : -0.3f);
    AddBass(Completed, 0.95, 2.2, 36, 0.6f);
    AddReverb(Completed, 0.85f, 0.4f, 1.0f, false);
    FadeOut(Completed, 0.9);
    Master(Completed, 0.85f);

    return WriteWave("Music/Intro.wav", Intro, false) && WriteWave("Sounds/Timeout.wav", Timeout, true) &&
           WriteWave("Sounds/Completed Game.wav", Completed, false) && MakeInterfaceSounds();
}
