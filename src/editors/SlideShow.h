// CSlideShow: full-screen slides shown one after another while the program loads.
#pragma once

class CFrame;
class CFrameOverlayOptions;

// STAND-IN: Front end 2 builds the slide show (overlay texts with substitutions, the wait for the next slide and
// the fade at the end). Until then each slide is shown at once: the frame centred on the black screen, which is
// updated straight away; waiting and finishing return at once.
class CSlideShow
{
public:
    explicit CSlideShow(float SecondsPerSlide = 3.0f) : m_SecondsPerSlide(SecondsPerSlide) {}

    // pFrame is not owned; the overlay options and substitutions are not drawn yet.
    void ShowFrame(CFrame* pFrame, CFrameOverlayOptions* pOptions, void* pSubstitutions);
    void WaitForNextSlide() {}
    void Finish() {}
    int GetNumSlidesShown() const { return m_NumSlidesShown; }

    float m_SecondsPerSlide;

private:
    int m_NumSlidesShown = 0;
};
