// CJImageScrollBar, CJImageButton and CJImageCheckBox: the scroll bar, push button and check box drawn from
// pictures, each falling back to its plain look where a picture is missing.
#pragma once

#include "shell/windows/JCheckBox.h"
#include "shell/windows/JScrollBar.h"

class CFrame;

// Arrows from a normal and a pressed picture, a thumb tiled from its picture, and a trough that is only an optional
// outline. Pictures are not owned; setting them does not lay the bar out again (the next size change does).
class CJImageScrollBar : public CJScrollBar
{
public:
    CJImageScrollBar(CJWindow* pParent, int Orientation);

    void DrawTrough(CFrameInterface* pFrame, const CRect& Rect, const CColor& Light, const CColor& Dark,
                    int Raised) override;
    void DrawFirstArrow(CFrameInterface* pFrame, const CRect& Rect, const CJString& Text, int Raised) override;
    void DrawSecondArrow(CFrameInterface* pFrame, const CRect& Rect, const CJString& Text, int Raised) override;
    void DrawThumb(CFrameInterface* pFrame, const CRect& Rect) override;
    void Layout() override;

    void SetTroughOutline(const CColor& Colour);
    void SetFirstArrowImages(CFrame* pNormal, CFrame* pPressed);
    void SetSecondArrowImages(CFrame* pNormal, CFrame* pPressed);
    void SetThumbImage(CFrame* pImage) { m_pThumb = pImage; }

private:
    // The arrow's picture for its state, or false when it has no normal picture.
    bool DrawArrowImage(CFrameInterface* pFrame, const CRect& Rect, CFrame* pNormal, CFrame* pPressed, int Raised);

    CFrame* m_pFirstNormal = nullptr;
    CFrame* m_pFirstPressed = nullptr;
    CFrame* m_pSecondNormal = nullptr;
    CFrame* m_pSecondPressed = nullptr;
    CFrame* m_pThumb = nullptr;
    int m_TroughOutline = 0;
    CColor m_TroughOutlineColour;
};

// One picture per image state, centred in the button; without pictures its skin draws it. Draws no focus frame.
class CJImageButton : public CJButton
{
public:
    // Image states.
    enum
    {
        kPushed,
        kHover,
        kDisabled,
        kNormal,
        kNumImageStates,
    };

    explicit CJImageButton(CJWindow* pParent);
    CJImageButton(CJWindow* pParent, const CJString& Caption, CJButton* pGroupMate);
    CJImageButton(CJWindow* pParent, const char* Caption, CJButton* pGroupMate);

    void Draw(CFrameInterface* pFrame) override;
    void DrawFocusFrame(CFrameInterface*, const CColor&) override {}

    virtual void SetImageState(int State) { m_ImageState = State; }
    // Grows the button to the largest picture and shows the normal state.
    virtual void FitToImages();
    virtual void DrawImage(CFrameInterface* pFrame, CFrame* pImage, int x, int y);

    // Each setter fits the button to its pictures.
    void SetImage0(CFrame* pImage) { SetImageOfState(kPushed, pImage); }
    void SetImage1(CFrame* pImage) { SetImageOfState(kHover, pImage); }
    void SetImage2(CFrame* pImage) { SetImageOfState(kDisabled, pImage); }
    void SetImage3(CFrame* pImage) { SetImageOfState(kNormal, pImage); }
    CFrame* GetImage0() const { return m_pImages[kPushed]; }
    CFrame* GetImage1() const { return m_pImages[kHover]; }
    CFrame* GetImage2() const { return m_pImages[kDisabled]; }
    CFrame* GetImage3() const { return m_pImages[kNormal]; }
    int GetImageState() const { return m_ImageState; }

private:
    void SetImageOfState(int State, CFrame* pImage);
    int WorkOutImageState();

    CFrame* m_pImages[kNumImageStates] = {};
    int m_ImageState = kNormal;
};

// Box, hover box, check mark and label from pictures (colour-keyed); the box size follows the widest picture.
class CJImageCheckBox : public CJCheckBox
{
public:
    explicit CJImageCheckBox(CJWindow* pParent);
    CJImageCheckBox(CJWindow* pParent, const CJString& Caption, CJButton* pGroupMate);
    CJImageCheckBox(CJWindow* pParent, const char* Caption, CJButton* pGroupMate);
    CJImageCheckBox(CJWindow* pParent, const CJString& Caption, int* pBoundValue, CJButton* pGroupMate);

    void DrawDownBox(CFrameInterface* pFrame, int x, int y) override;
    void DrawHoverBox(CFrameInterface* pFrame, int x, int y) override;
    void DrawUpBox(CFrameInterface* pFrame, int x, int y) override;
    void DrawCheckMark(CFrameInterface* pFrame, int x, int y) override;
    void DrawLabel(CFrameInterface* pFrame) override;

    // Box size = the widest box or mark picture; the control fits that box and its caption.
    virtual void FitToImages();

    // These fit the control to the pictures; the spare box picture only counts for the size.
    void SetDownBoxImage(CFrame* pImage);
    void SetHoverBoxImage(CFrame* pImage);
    void SetSpareBoxImage(CFrame* pImage);
    void SetUpBoxImage(CFrame* pImage);
    void SetCheckMarkImage(CFrame* pImage);
    // The label pictures, drawn at the top-left, leave the size alone.
    void SetLabelOffImage(CFrame* pImage) { m_pLabelOff = pImage; }
    void SetLabelOnImage(CFrame* pImage) { m_pLabelOn = pImage; }

private:
    CFrame* m_pDownBox = nullptr;
    CFrame* m_pHoverBox = nullptr;
    CFrame* m_pSpareBox = nullptr;
    CFrame* m_pUpBox = nullptr;
    CFrame* m_pCheckMark = nullptr;
    CFrame* m_pLabelOff = nullptr;
    CFrame* m_pLabelOn = nullptr;
};
