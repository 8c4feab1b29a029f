// CSlideShow: full-screen slides shown one after another while the program loads.
#pragma once

class CFrame;
class CFrameOverlayOptions;

// STAND-IN: Front end 2 builds the slide show (overlay texts with substitutions, the timed wait between the loading
// slides and the fade at the end). Until then each slide is shown at once: the frame centred on the black screen,
// which is updated straight away; finishing returns at once.
class CSlideShow
{
public:
    explicit CSlideShow(float SecondsPerSlide = 3.0f) : m_SecondsPerSlide(SecondsPerSlide) {}

    // pFrame is not owned; the overlay options and substitutions are not drawn yet.
    void ShowFrame(CFrame* pFrame, CFrameOverlayOptions* pOptions, void* pSubstitutions);
    // Pumps events until a key press, a mouse-button change or the time per slide ends the slide. A quit request
    // (window closed, SIGTERM) ends the program from inside the pump, so the wait never outlives it. Returns at once
    // when the last slide could not be put on a screen: there is nothing to look at or dismiss.
    void WaitForNextSlide();
    void Finish() {}
    int GetNumSlidesShown() const { return m_NumSlidesShown; }

    float m_SecondsPerSlide;

private:
    int m_NumSlidesShown = 0;
    bool m_bOnScreen = false;
};
