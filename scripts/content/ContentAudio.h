// Sound synthesis of the content tool: a stereo buffer, voices (band-limited saw, FM bell, plucked bass, drums),
// filters, a stereo echo and a reverb, and the WAVE and Ogg Vorbis writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Floating-point stereo samples at one rate; anything past the end that a voice writes is dropped.
struct SStereo
{
    SStereo(int SampleRate, double Seconds);
    std::size_t Frames() const { return Left.size(); }
    // Adds Sample at frame i, panned (-1 left ... 1 right, equal power).
    void Add(std::size_t i, float Sample, float Pan);

    int Rate;
    std::vector<float> Left, Right;
};

// The frequency of a MIDI note number (69: A 440 Hz).
double NoteFrequency(double Note);

// A repeatable noise source (xorshift), samples in -1 ... 1.
class CNoise
{
public:
    explicit CNoise(uint32_t Seed) : m_State(Seed ? Seed : 1) {}
    float Next();

private:
    uint32_t m_State;
};

// Two-pole state-variable filter (low-pass, band-pass and high-pass outputs of one step).
class CStateVariableFilter
{
public:
    // Cutoff in Hz, Resonance damping 0 (ringing) ... 2 (none); stable for cutoffs below a sixth of the rate.
    void Set(double Cutoff, double Rate, double Damping);
    void Step(float In);
    float Low = 0.f, Band = 0.f, High = 0.f;

private:
    float m_F = 0.1f, m_Q = 1.f;
};

// Attack, decay to a sustain level, hold until Length, then release (times in seconds); 0 outside.
float Envelope(double t, double Attack, double Decay, double Sustain, double Release, double Length);

// Voices: each adds one note into Out starting at Start seconds.
// Three detuned band-limited saws through a slowly opening low-pass: a soft pad.
void AddPadNote(SStereo& Out, double Start, double Length, double Note, float Volume, float Pan);
// Two-operator FM bell or pluck: Ratio is the modulator's frequency over the note's, Index its depth.
void AddBell(SStereo& Out, double Start, double Note, float Volume, float Pan, double Decay, double Ratio,
             double Index);
// A round bass: sine with a little second and third harmonic, plucked envelope.
void AddBass(SStereo& Out, double Start, double Length, double Note, float Volume);
// A singing lead: sine and soft odd harmonics with delayed vibrato.
void AddLead(SStereo& Out, double Start, double Length, double Note, float Volume, float Pan);
void AddKick(SStereo& Out, double Start, float Volume);
void AddSnare(SStereo& Out, double Start, float Volume, CNoise& Noise);
void AddHat(SStereo& Out, double Start, float Volume, double Decay, float Pan, CNoise& Noise);

// Adds the part of the buffer past Length (the tails of notes that outlast the loop) onto its start, then cuts it to
// Length: the buffer then repeats seamlessly.
void FoldLoop(SStereo& Buffer, std::size_t Length);
// Echo of the buffer bouncing between the channels (delay in seconds, feedback 0 ... 1), added at Wet. Loop: the
// echo of the end carries on at the start, as when the buffer repeats.
void AddPingPongEcho(SStereo& Buffer, double Delay, float Feedback, float Wet, bool bLoop);
// A reverb (parallel combs into series all-passes per channel) of the buffer, added at Wet.
void AddReverb(SStereo& Buffer, float RoomSize, float Damping, float Wet, bool bLoop);
// Mixes Source into Destination at Volume (the lengths may differ).
void Mix(SStereo& Destination, const SStereo& Source, float Volume);
// Scales the buffer so that its loudest sample is Peak, with a gentle saturation above 0.7.
void Master(SStereo& Buffer, float Peak);
// Fades the last Seconds out.
void FadeOut(SStereo& Buffer, double Seconds);

// Writes 16-bit PCM below the data root (one channel when Mono: the mean of the two). False when it cannot.
bool WriteWave(const std::string& Path, const SStereo& Buffer, bool bMono);
// Encodes the buffer as Ogg Vorbis at the quality (-0.1 ... 1) below the data root, stream serial fixed so that
// the file is the same every time. False when it cannot.
bool WriteOggVorbis(const std::string& Path, const SStereo& Buffer, float Quality);
