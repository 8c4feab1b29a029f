// CSequence: an animation, a list of frames shown at a rate.
#pragma once

// STAND-IN: the frames layer is not built yet. This holds only what the mouse cursor asks of a sequence (its frame
// count and rate); frames, blit types and loading come with the real class.
class CFrame;

class CSequence
{
public:
    int GetNumFrames() const { return m_NumFrames; }
    float GetFramesPerSecond() const { return m_FramesPerSecond; }
    // STAND-IN: no frames are held yet.
    CFrame* GetFrame(int) const { return nullptr; }

    int m_NumFrames = 0;
    float m_FramesPerSecond = 0.0f;
};
