// The content tool's sound synthesis: voices, filters, echo, reverb, mastering, and the WAVE and Ogg writers.
#include "ContentAudio.h"

#include "files/File.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr double kPi = 3.14159265358979323846;

// The correction of a naive saw around its jump (polynomial band-limited step).
double PolyBlep(double t, double dt)
{
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt)
    {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Rounds to the nearest frame and pulls negative times to 0, since a negative value cast to an
// unsigned index would become huge. There is no upper limit here; SStereo::Add drops what lies
// past the end.
std::size_t FrameAt(const SStereo& Out, double Seconds)
{
    return Seconds <= 0.0 ? 0 : static_cast<std::size_t>(std::lround(Seconds * Out.Rate));
}

// One comb of the reverb, with its damping low-pass.
class CComb
{
public:
    explicit CComb(std::size_t Length) : m_Buffer(std::max<std::size_t>(Length, 1), 0.f) {}
    // Reading a slot before overwriting it makes the delay exactly the buffer's length. The caller
    // gets the undamped echo; the low-passed copy is what goes back in, so each round trip loses
    // more treble. Feedback has to stay below 1 or the echoes do not die away.
    float Process(float In, float Feedback, float Damping)
    {
        const float Out = m_Buffer[m_Position];
        m_Store = Out * (1.f - Damping) + m_Store * Damping;
        m_Buffer[m_Position] = In + m_Store * Feedback;
        if (++m_Position == m_Buffer.size()) m_Position = 0;
        return Out;
    }

private:
    std::vector<float> m_Buffer;
    std::size_t m_Position = 0;
    float m_Store = 0.f;
};

class CAllPass
{
public:
    explicit CAllPass(std::size_t Length) : m_Buffer(std::max<std::size_t>(Length, 1), 0.f) {}
    float Process(float In)
    {
        const float Delayed = m_Buffer[m_Position];
        m_Buffer[m_Position] = In + Delayed * 0.5f;
        if (++m_Position == m_Buffer.size()) m_Position = 0;
        return Delayed - In;
    }

private:
    std::vector<float> m_Buffer;
    std::size_t m_Position = 0;
};
} // namespace

// Right takes its size from Left, so Left has to be declared before Right in the struct.
SStereo::SStereo(int SampleRate, double Seconds)
    : Rate(SampleRate), Left(static_cast<std::size_t>(std::lround(Seconds * SampleRate)), 0.f), Right(Left.size(), 0.f)
{
}

// Constant-power panning: the angle runs from 0 (left) to 90 degrees (right), so the centre gives
// each side about 0.707 and loudness does not dip between the sides. Frames past the end are
// dropped, which lets the voices write their tails without checking the length.
void SStereo::Add(std::size_t i, float Sample, float Pan)
{
    if (i >= Left.size()) return;
    const double Angle = (std::clamp(Pan, -1.f, 1.f) + 1.0) * kPi / 4.0;
    Left[i] += static_cast<float>(Sample * std::cos(Angle));
    Right[i] += static_cast<float>(Sample * std::sin(Angle));
}

// Notes are MIDI numbers, 12 to the octave: 69 gives 440 Hz, 81 gives 880 Hz. Fractions are
// allowed.
double NoteFrequency(double Note)
{
    return 440.0 * std::pow(2.0, (Note - 69.0) / 12.0);
}

// A xorshift generator: the samples depend on the starting state alone, so a run can be repeated
// exactly. The state must not start at 0, because the shifts would keep it there and every sample
// would be -1.
float CNoise::Next()
{
    m_State ^= m_State << 13;
    m_State ^= m_State >> 17;
    m_State ^= m_State << 5;
    return static_cast<float>(m_State) / 2147483648.f - 1.f;
}

void CStateVariableFilter::Set(double Cutoff, double Rate, double Damping)
{
    // The cutoff is capped at a sixth of the sample rate, which holds the coefficient at 2 *
    // sin(30 degrees) = 1 at most; the filter grows unstable when it gets too large. At 22050 Hz,
    // a request for 7000 Hz becomes 3675 Hz. Low and Band are left alone, so a sounding note can
    // be retuned without a click.
    m_F = static_cast<float>(2.0 * std::sin(kPi * std::min(Cutoff, Rate / 6.0) / Rate));
    m_Q = static_cast<float>(Damping);
}

// The order matters: Low moves with the Band of the previous sample, High is formed from the new
// Low, and Band then follows the new High. Afterwards a caller reads whichever output it wants:
// the pad and lead take Low, the snare Band, the hat High.
void CStateVariableFilter::Step(float In)
{
    Low += m_F * Band;
    High = In - Low - m_Q * Band;
    Band += m_F * High;
}

// Straight rise to 1, straight fall to Sustain, then a squared fall that reaches 0 at Length +
// Release. An Attack or Decay of 0 skips its branch, so nothing is divided by it.
float Envelope(double t, double Attack, double Decay, double Sustain, double Release, double Length)
{
    if (t < 0.0) return 0.f;
    double Level;
    if (t < Attack)
        Level = t / Attack;
    else if (t < Attack + Decay)
        Level = 1.0 - (1.0 - Sustain) * (t - Attack) / Decay;
    else
        Level = Sustain;
    if (t > Length)
    {
        // The release starts from the level the note had reached when it was let go.
        const double Held = Envelope(Length, Attack, Decay, Sustain, Release, Length + 1.0);
        const double r = (t - Length) / Release;
        Level = r >= 1.0 ? 0.0 : Held * (1.0 - r) * (1.0 - r);
    }
    return static_cast<float>(Level);
}

// Three band-limited saws, 7 cents apart and spread across the stereo field, beat slowly against
// each other: at 440 Hz the upper one runs about 1.8 Hz faster than the middle one. Each is
// divided by 3 so that together they keep to Volume.
void AddPadNote(SStereo& Out, double Start, double Length, double Note, float Volume, float Pan)
{
    const double Attack = 0.6, Release = 1.4;
    const double Frequency = NoteFrequency(Note);
    const double Detunes[3] = {-0.07, 0.0, 0.07}; // semitones
    const float Pans[3] = {Pan - 0.45f, Pan, Pan + 0.45f};
    const std::size_t First = FrameAt(Out, Start);
    // Length + Release is where the envelope reaches 0, so the note is not cut off while it still
    // sounds.
    const std::size_t Count = static_cast<std::size_t>((Length + Release) * Out.Rate);
    for (int v = 0; v < 3; ++v)
    {
        const double f = Frequency * std::pow(2.0, Detunes[v] / 12.0);
        const double dt = f / Out.Rate;
        double Phase = 0.31 * v + std::fmod(Note * 0.137, 1.0);
        CStateVariableFilter Filter;
        for (std::size_t i = 0; i < Count; ++i)
        {
            const double t = static_cast<double>(i) / Out.Rate;
            // The filter opens from 700 to 1600 Hz over the first 1.5 s. Retuning every 32nd frame
            // saves most of the sine calls, and frame 0 is among them, so the filter is set before
            // its first step.
            if ((i & 31) == 0) Filter.Set(700.0 + 900.0 * std::min(1.0, t / 1.5), Out.Rate, 1.2);
            const double Saw = 2.0 * Phase - 1.0 - PolyBlep(Phase, dt);
            Phase += dt;
            if (Phase >= 1.0) Phase -= 1.0;
            Filter.Step(static_cast<float>(Saw));
            const float Level = Envelope(t, Attack, 0.5, 0.85, Release, Length);
            Out.Add(First + i, Filter.Low * Level * Volume / 3.f, Pans[v]);
        }
    }
}

// Frequency modulation: a sine at Ratio times the note bends the carrier's phase by up to Index
// radians. The bend decays faster than the volume, so the strike is bright and the ring nearly a
// pure tone. The 4 ms ramp avoids a click, and after 6 decay times the level is down to about
// 0.0025, low enough to stop.
void AddBell(SStereo& Out, double Start, double Note, float Volume, float Pan, double Decay, double Ratio, double Index)
{
    const double f = NoteFrequency(Note);
    const std::size_t First = FrameAt(Out, Start);
    const std::size_t Count = static_cast<std::size_t>(Decay * 6.0 * Out.Rate);
    for (std::size_t i = 0; i < Count; ++i)
    {
        const double t = static_cast<double>(i) / Out.Rate;
        const double Modulator = std::sin(2.0 * kPi * f * Ratio * t) * Index * std::exp(-t / (Decay * 0.4));
        const double Carrier = std::sin(2.0 * kPi * f * t + Modulator);
        const double Level = std::min(1.0, t / 0.004) * std::exp(-t / Decay);
        Out.Add(First + i, static_cast<float>(Carrier * Level) * Volume, Pan);
    }
}

void AddBass(SStereo& Out, double Start, double Length, double Note, float Volume)
{
    const double f = NoteFrequency(Note);
    const std::size_t First = FrameAt(Out, Start);
    // The extra 0.12 s covers the 0.1 s release passed to Envelope below; change the two together.
    const std::size_t Count = static_cast<std::size_t>((Length + 0.12) * Out.Rate);
    for (std::size_t i = 0; i < Count; ++i)
    {
        const double t = static_cast<double>(i) / Out.Rate;
        const double w = 2.0 * kPi * f * t;
        // The upper harmonics fade faster than the fundamental: a soft pluck.
        const double Body =
            std::sin(w) + 0.35 * std::sin(2.0 * w) * std::exp(-t * 6.0) + 0.15 * std::sin(3.0 * w) * std::exp(-t * 9.0);
        const float Level = Envelope(t, 0.008, 0.35, 0.55, 0.1, Length);
        Out.Add(First + i, static_cast<float>(Body) * Level * Volume, 0.f);
    }
}

void AddLead(SStereo& Out, double Start, double Length, double Note, float Volume, float Pan)
{
    const double f = NoteFrequency(Note);
    const std::size_t First = FrameAt(Out, Start);
    const std::size_t Count = static_cast<std::size_t>((Length + 0.3) * Out.Rate);
    double Phase = 0.0;
    CStateVariableFilter Filter;
    Filter.Set(2600.0, Out.Rate, 1.4);
    for (std::size_t i = 0; i < Count; ++i)
    {
        const double t = static_cast<double>(i) / Out.Rate;
        // Vibrato is in semitones: none for the first 0.25 s, then growing to 0.12 either way by
        // 0.55 s, so short notes stay straight.
        const double Vibrato = std::min(1.0, std::max(0.0, (t - 0.25) / 0.3)) * 0.12 * std::sin(2.0 * kPi * 5.2 * t);
        // The phase is summed step by step because the pitch varies; computing it as frequency
        // times t would make it jump with each change of pitch.
        Phase += f * std::pow(2.0, Vibrato / 12.0) / Out.Rate;
        Phase -= std::floor(Phase);
        const double w = 2.0 * kPi * Phase;
        const double Tone = std::sin(w) + 0.18 * std::sin(3.0 * w) + 0.06 * std::sin(5.0 * w);
        Filter.Step(static_cast<float>(Tone));
        const float Level = Envelope(t, 0.03, 0.2, 0.8, 0.25, Length);
        Out.Add(First + i, Filter.Low * Level * Volume, Pan);
    }
}

// A sine whose pitch drops from 124 Hz towards 44 Hz, being at about 73 Hz after 30 ms; the fast
// drop makes the thump.
void AddKick(SStereo& Out, double Start, float Volume)
{
    const std::size_t First = FrameAt(Out, Start);
    const std::size_t Count = static_cast<std::size_t>(0.35 * Out.Rate);
    double Phase = 0.0;
    for (std::size_t i = 0; i < Count; ++i)
    {
        const double t = static_cast<double>(i) / Out.Rate;
        const double f = 44.0 + 80.0 * std::exp(-t / 0.03);
        Phase += f / Out.Rate;
        const double Level = std::min(1.0, t / 0.002) * std::exp(-t / 0.12);
        Out.Add(First + i, static_cast<float>(std::sin(2.0 * kPi * Phase) * Level) * Volume, 0.f);
    }
}

// Band-passed noise for the rattle over a 185 Hz tone that dies sooner. Each frame draws from the
// caller's generator, so hits sharing one differ from each other, and adding or reordering hits
// changes the noise of those after it.
void AddSnare(SStereo& Out, double Start, float Volume, CNoise& Noise)
{
    const std::size_t First = FrameAt(Out, Start);
    const std::size_t Count = static_cast<std::size_t>(0.3 * Out.Rate);
    CStateVariableFilter Filter;
    Filter.Set(2200.0, Out.Rate, 0.9);
    for (std::size_t i = 0; i < Count; ++i)
    {
        const double t = static_cast<double>(i) / Out.Rate;
        Filter.Step(Noise.Next());
        const double Tone = std::sin(2.0 * kPi * 185.0 * t) * std::exp(-t / 0.04);
        const double Level = std::min(1.0, t / 0.001);
        const double Sample = (Filter.Band * std::exp(-t / 0.07) * 1.4 + Tone * 0.5) * Level;
        Out.Add(First + i, static_cast<float>(Sample) * Volume, 0.1f);
    }
}

// The high-passed part of the noise; Decay sets both how fast it fades and, at 6 times its value,
// how long it is computed.
void AddHat(SStereo& Out, double Start, float Volume, double Decay, float Pan, CNoise& Noise)
{
    const std::size_t First = FrameAt(Out, Start);
    const std::size_t Count = static_cast<std::size_t>(Decay * 6.0 * Out.Rate);
    CStateVariableFilter Filter;
    Filter.Set(7000.0, Out.Rate, 0.6);
    for (std::size_t i = 0; i < Count; ++i)
    {
        const double t = static_cast<double>(i) / Out.Rate;
        Filter.Step(Noise.Next());
        const double Level = std::min(1.0, t / 0.0008) * std::exp(-t / Decay);
        Out.Add(First + i, static_cast<float>(Filter.High * Level) * Volume, Pan);
    }
}

// Adds what rings on past the loop's end to its start, so the repeat joins without a gap. The
// modulo wraps tails longer than the loop: with Length 10, frame 23 lands on frame 3. Length must
// not be 0. Call this before the looped echo or reverb, which take the whole buffer as the loop.
void FoldLoop(SStereo& Buffer, std::size_t Length)
{
    for (std::size_t i = Length; i < Buffer.Frames(); ++i)
    {
        Buffer.Left[(i - Length) % Length] += Buffer.Left[i];
        Buffer.Right[(i - Length) % Length] += Buffer.Right[i];
    }
    Buffer.Left.resize(Length);
    Buffer.Right.resize(Length);
}

// The input, summed to mono, enters the left line alone, and each line feeds the other. With a
// feedback of 0.5 a pulse returns left after one delay at 1, right after two at 0.5, left after
// three at 0.25, all times Wet.
void AddPingPongEcho(SStereo& Buffer, double Delay, float Feedback, float Wet, bool bLoop)
{
    const std::size_t d = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(Delay * Buffer.Rate)));
    std::vector<float> LineLeft(d, 0.f), LineRight(d, 0.f);
    const std::size_t n = Buffer.Frames();
    std::vector<float> EchoLeft(n), EchoRight(n);
    std::size_t Position = 0;
    // A loop runs twice: the second pass starts with the echoes of the end, and is the one kept.
    for (int Pass = bLoop ? 0 : 1; Pass < 2; ++Pass)
        for (std::size_t i = 0; i < n; ++i)
        {
            const float yl = LineLeft[Position], yr = LineRight[Position];
            const float In = 0.5f * (Buffer.Left[i] + Buffer.Right[i]);
            LineLeft[Position] = In + yr * Feedback;
            LineRight[Position] = yl * Feedback;
            if (++Position == d) Position = 0;
            EchoLeft[i] = yl, EchoRight[i] = yr;
        }
    // Added only after the passes, because the second pass must read the dry signal again.
    for (std::size_t i = 0; i < n; ++i)
    {
        Buffer.Left[i] += EchoLeft[i] * Wet;
        Buffer.Right[i] += EchoRight[i] * Wet;
    }
}

// Eight parallel combs per side build the tail and four all-passes in series blur it.
void AddReverb(SStereo& Buffer, float RoomSize, float Damping, float Wet, bool bLoop)
{
    static const int kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int kAllPasses[4] = {556, 441, 341, 225};
    // The delays are counted in frames at 44100 Hz and scaled to keep their time: at 48000 Hz,
    // 1116 becomes 1214. The right side's delays are longer by Spread, so the two tails differ and
    // sound wide although both are fed the same mono input.
    const double Scale = Buffer.Rate / 44100.0;
    const int Spread = 23;
    std::vector<CComb> CombsLeft, CombsRight;
    std::vector<CAllPass> PassesLeft, PassesRight;
    for (int Length : kCombs)
    {
        CombsLeft.emplace_back(static_cast<std::size_t>(Length * Scale));
        CombsRight.emplace_back(static_cast<std::size_t>((Length + Spread) * Scale));
    }
    for (int Length : kAllPasses)
    {
        PassesLeft.emplace_back(static_cast<std::size_t>(Length * Scale));
        PassesRight.emplace_back(static_cast<std::size_t>((Length + Spread) * Scale));
    }
    // Maps a RoomSize of 0 to 1 onto a feedback of 0.7 to 0.98, below the 1 at which the combs
    // would no longer decay.
    const float Feedback = RoomSize * 0.28f + 0.7f;
    const std::size_t n = Buffer.Frames();
    std::vector<float> WetLeft(n), WetRight(n);
    for (int Pass = bLoop ? 0 : 1; Pass < 2; ++Pass)
        for (std::size_t i = 0; i < n; ++i)
        {
            // The small gain makes room for the build-up in eight summed combs with strong
            // feedback.
            const float In = (Buffer.Left[i] + Buffer.Right[i]) * 0.015f;
            float l = 0.f, r = 0.f;
            for (std::size_t c = 0; c < CombsLeft.size(); ++c)
            {
                l += CombsLeft[c].Process(In, Feedback, Damping);
                r += CombsRight[c].Process(In, Feedback, Damping);
            }
            for (std::size_t a = 0; a < PassesLeft.size(); ++a)
            {
                l = PassesLeft[a].Process(l);
                r = PassesRight[a].Process(r);
            }
            WetLeft[i] = l, WetRight[i] = r;
        }
    for (std::size_t i = 0; i < n; ++i)
    {
        Buffer.Left[i] += WetLeft[i] * Wet;
        Buffer.Right[i] += WetRight[i] * Wet;
    }
}

// Covers the shorter of the two buffers; Destination never grows. Rates are not compared, so both
// must share one.
void Mix(SStereo& Destination, const SStereo& Source, float Volume)
{
    const std::size_t n = std::min(Destination.Frames(), Source.Frames());
    for (std::size_t i = 0; i < n; ++i)
    {
        Destination.Left[i] += Source.Left[i] * Volume;
        Destination.Right[i] += Source.Right[i] * Volume;
    }
}

// Shapes the peaks, then scales the buffer so that its loudest sample sits at Peak. Run it once
// everything is mixed in, since later additions would go past Peak.
void Master(SStereo& Buffer, float Peak)
{
    auto Loudest = [&Buffer] {
        float Max = 0.f;
        for (std::size_t i = 0; i < Buffer.Frames(); ++i)
            Max = std::max({Max, std::fabs(Buffer.Left[i]), std::fabs(Buffer.Right[i])});
        return Max;
    };
    const float Max = Loudest();
    // A silent buffer is left as it is; the divisions by the maximum below need it above 0.
    if (Max <= 0.f) return;
    // Loud peaks (drum hits) are rounded off above 0.7 so the whole can sit louder.
    auto Shape = [Max](float x) {
        // The loudest sample becomes 1.15 and is bent to about 0.97. The curve meets the straight
        // part at 0.7 with the same slope, so there is no audible corner.
        const float v = std::fabs(x) * 1.15f / Max;
        const float y = v <= 0.7f ? v : 0.7f + 0.3f * std::tanh((v - 0.7f) / 0.3f);
        return std::copysign(y, x);
    };
    for (std::size_t i = 0; i < Buffer.Frames(); ++i)
    {
        Buffer.Left[i] = Shape(Buffer.Left[i]);
        Buffer.Right[i] = Shape(Buffer.Right[i]);
    }
    // Measured anew, because shaping has changed the maximum.
    const float Scale = Peak / Loudest();
    for (std::size_t i = 0; i < Buffer.Frames(); ++i)
    {
        Buffer.Left[i] *= Scale;
        Buffer.Right[i] *= Scale;
    }
}

// Counts back from the end, so the last frame is fully silent: over 4 frames the levels are 0.75,
// 0.5, 0.25 and 0. A fade longer than the buffer covers all of it.
void FadeOut(SStereo& Buffer, double Seconds)
{
    const std::size_t n = Buffer.Frames();
    const std::size_t Length = std::min(n, static_cast<std::size_t>(Seconds * Buffer.Rate));
    for (std::size_t k = 0; k < Length; ++k)
    {
        const float Level = static_cast<float>(k) / static_cast<float>(Length);
        Buffer.Left[n - 1 - k] *= Level;
        Buffer.Right[n - 1 - k] *= Level;
    }
}

namespace
{
// Low byte first, as WAVE requires, whatever the byte order of the machine; bits above the 16th
// are dropped.
void Put16(std::vector<uint8_t>& Out, uint32_t Value)
{
    Out.push_back(static_cast<uint8_t>(Value));
    Out.push_back(static_cast<uint8_t>(Value >> 8));
}

void Put32(std::vector<uint8_t>& Out, uint32_t Value)
{
    Put16(Out, Value & 0xFFFF);
    Put16(Out, Value >> 16);
}

// Clamping comes first, as a louder sample would wrap around to the opposite sign in 16 bits.
int16_t ToPCM(float Sample)
{
    return static_cast<int16_t>(std::lround(std::clamp(Sample, -1.f, 1.f) * 32767.f));
}

// A short write or a failed close counts as a failure too, since data may reach the disk only on
// closing. The size passes through an int, which limits a file to just under 2 GiB.
bool WriteBytes(const std::string& Path, const uint8_t* pBytes, std::size_t Size)
{
    CFile File;
    if (!File.Open(Path.c_str(), CFile::modeCreateFolders | CFile::modeCreate | CFile::modeWrite) ||
        File.Write(pBytes, static_cast<int>(Size)) != static_cast<int>(Size) || !File.Close())
    {
        std::fprintf(stderr, "Cannot write %s\n", Path.c_str());
        return false;
    }
    return true;
}
} // namespace

// Builds the 44-byte header and the 16-bit samples in memory. Mono takes the average of both
// sides, which cannot exceed the louder one.
bool WriteWave(const std::string& Path, const SStereo& Buffer, bool bMono)
{
    const uint32_t Channels = bMono ? 1 : 2;
    const uint32_t DataBytes = static_cast<uint32_t>(Buffer.Frames()) * Channels * 2;
    std::vector<uint8_t> Out;
    Out.reserve(44 + DataBytes);
    for (char c : std::string("RIFF"))
        Out.push_back(static_cast<uint8_t>(c));
    // The RIFF size leaves out its own 8 bytes: one second of stereo at 44100 Hz has 176400 data
    // bytes and gives 176436.
    Put32(Out, 36 + DataBytes);
    for (char c : std::string("WAVEfmt "))
        Out.push_back(static_cast<uint8_t>(c));
    Put32(Out, 16);
    Put16(Out, 1); // PCM
    Put16(Out, Channels);
    Put32(Out, static_cast<uint32_t>(Buffer.Rate));
    Put32(Out, static_cast<uint32_t>(Buffer.Rate) * Channels * 2);
    Put16(Out, Channels * 2);
    Put16(Out, 16);
    for (char c : std::string("data"))
        Out.push_back(static_cast<uint8_t>(c));
    Put32(Out, DataBytes);
    for (std::size_t i = 0; i < Buffer.Frames(); ++i)
        if (bMono)
            Put16(Out, static_cast<uint16_t>(ToPCM(0.5f * (Buffer.Left[i] + Buffer.Right[i]))));
        else
        {
            Put16(Out, static_cast<uint16_t>(ToPCM(Buffer.Left[i])));
            Put16(Out, static_cast<uint16_t>(ToPCM(Buffer.Right[i])));
        }
    return WriteBytes(Path, Out.data(), Out.size());
}

// Encodes the whole piece in memory and writes it at the end, so a refused setting leaves no file
// behind.
bool WriteOggVorbis(const std::string& Path, const SStereo& Buffer, float Quality)
{
    vorbis_info Info;
    vorbis_info_init(&Info);
    if (vorbis_encode_init_vbr(&Info, 2, Buffer.Rate, Quality) != 0)
    {
        vorbis_info_clear(&Info);
        std::fprintf(stderr, "The Vorbis encoder refuses %d Hz at quality %g\n", Buffer.Rate, Quality);
        return false;
    }
    vorbis_comment Comment;
    vorbis_comment_init(&Comment);
    vorbis_comment_add_tag(&Comment, "TITLE", "Tavolin Theme");
    vorbis_dsp_state Dsp;
    vorbis_analysis_init(&Dsp, &Info);
    vorbis_block Block;
    vorbis_block_init(&Dsp, &Block);
    ogg_stream_state Stream;
    ogg_stream_init(&Stream, 0x7A0117); // fixed: the same file every run
    std::vector<uint8_t> Out;
    ogg_page Page;
    // The page points into memory owned by the stream, so it has to be copied before the next call
    // on the stream.
    auto Append = [&Out, &Page] {
        Out.insert(Out.end(), Page.header, Page.header + Page.header_len);
        Out.insert(Out.end(), Page.body, Page.body + Page.body_len);
    };
    ogg_packet Header, CommentHeader, CodeHeader;
    vorbis_analysis_headerout(&Dsp, &Comment, &Header, &CommentHeader, &CodeHeader);
    ogg_stream_packetin(&Stream, &Header);
    ogg_stream_packetin(&Stream, &CommentHeader);
    ogg_stream_packetin(&Stream, &CodeHeader);
    // Flushing closes the page after the three headers, because Vorbis audio must begin on a fresh
    // one.
    while (ogg_stream_flush(&Stream, &Page))
        Append();
    const std::size_t Frames = Buffer.Frames();
    std::size_t Done = 0;
    for (bool bEnd = false; !bEnd;)
    {
        const std::size_t Count = std::min<std::size_t>(Frames - Done, 4096);
        if (Count == 0)
        {
            // A count of 0 tells the encoder that the input is over. The loop below still runs
            // after it, to fetch the last blocks; an empty buffer comes here straight away.
            vorbis_analysis_wrote(&Dsp, 0);
            bEnd = true;
        }
        else
        {
            float** ppChannels = vorbis_analysis_buffer(&Dsp, static_cast<int>(Count));
            for (std::size_t i = 0; i < Count; ++i)
            {
                ppChannels[0][i] = std::clamp(Buffer.Left[Done + i], -1.f, 1.f);
                ppChannels[1][i] = std::clamp(Buffer.Right[Done + i], -1.f, 1.f);
            }
            vorbis_analysis_wrote(&Dsp, static_cast<int>(Count));
            Done += Count;
        }
        // One portion of input may yield no block or several, so each stage is drained before more
        // is fed in.
        while (vorbis_analysis_blockout(&Dsp, &Block) == 1)
        {
            vorbis_analysis(&Block, nullptr);
            vorbis_bitrate_addblock(&Block);
            ogg_packet Packet;
            while (vorbis_bitrate_flushpacket(&Dsp, &Packet))
            {
                ogg_stream_packetin(&Stream, &Packet);
                while (ogg_stream_pageout(&Stream, &Page))
                    Append();
            }
        }
    }
    while (ogg_stream_flush(&Stream, &Page))
        Append();
    // Released in reverse order of set-up: the block and encoder state refer to Info, so it goes
    // last.
    ogg_stream_clear(&Stream);
    vorbis_block_clear(&Block);
    vorbis_dsp_clear(&Dsp);
    vorbis_comment_clear(&Comment);
    vorbis_info_clear(&Info);
    return WriteBytes(Path, Out.data(), Out.size());
}
