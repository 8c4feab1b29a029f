// CJButton: the push button and base of every clickable control (check boxes, radio buttons, spin arrows, image
// buttons); CJResize: the grip in a frame window's corner that resizes its parent when dragged.
#pragma once

#include "shell/windows/JWindow.h"

class CButtonSkin;
class CCommand;
class CMessage;

// Keeps the state (pressed, hovered, on, flash); its skin draws it. Runs its command on a click, or notifies the
// parent with code 0 when it has none. Buttons made with a group mate form a ring in which at most one is on.
class CJButton : public CJWindow
{
public:
    explicit CJButton(CJWindow* pParent);
    CJButton(CJWindow* pParent, const CJString& Caption, CJButton* pGroupMate);
    CJButton(CJWindow* pParent, const char* Caption, CJButton* pGroupMate);
    ~CJButton() override;

    void Draw(CFrameInterface* pFrame) override;
    int IsGreyed() override { return m_Greyed; }
    int OnMouseDoubleClick(int Button, const CPoint& Point, int* pPassOn) override;
    int OnMouseDown(int Button, const CPoint& Point) override;
    int OnMouseUp(int Button, const CPoint& Point) override;
    int OnMouseRepeat(int Button, const CPoint& Point) override;
    int OnMouseMove(const CPoint& Point, CPoint* pDelta, CSequence** ppCursor) override;
    int OnKeyDown(int Key) override;
    int Activate() override;
    void UpdateCommandState() override;
    int ShowToolTip(const CPoint& Point) override;
    int WantsShortcutKey() override { return 1; }

    virtual int HandleSkinMessage(CMessage* pMessage);
    virtual void AutoSize();
    virtual void SetJustification(int Justification) { m_Justification = Justification; }
    virtual void SetState(int State);
    virtual int GetState() { return m_State; }
    // 1 once after each click, then 0.
    virtual int WasClicked();
    virtual void Click();
    virtual void Trigger();
    // Point in window coordinates: true when the picture has a solid pixel there (scroll offset added).
    virtual int HitTestImage(const CPoint& Point, CFrame* pImage);
    virtual void PlayClickSound();
    virtual void OnMouseEnter() {}
    virtual int ReservedButtonQuery() { return 0; }

    // The button owns the command from then on (null allowed).
    void SetCommand(CCommand* pCommand);
    void SetDoubleClickCommand(CCommand* pCommand);
    void SetRightClickCommand(CCommand* pCommand);
    // Which 0: the normal image, else the pushed image.
    void SetImage(CFrame* pImage, int Which, int Centred);
    void SetImages(CFrame* pNormal, CFrame* pPushed, CFrame* pHover, int PlaceAtImageOffset, int x, int y);
    void SetToolTip(const CJString* pText, int Flag);
    void SetToolTip(const char* Text, int Flag);
    void SetToolTipFromText(const CJString& Text, int UnderlineStart, int Flag, int UnderlineLength);
    void SetToolTipFromText(const char* Text, int UnderlineStart, int Flag, int UnderlineLength);
    void SetShowCaptionWithImage(int Show);

    // What the skins read.
    bool IsPressed() const { return m_Pressed; }
    bool IsMouseInside() const { return m_MouseInside; }
    bool IsFlashing() const { return m_Flash; }
    int GetJustification() const { return m_Justification; }
    CJButton* GetNextInGroup() const { return m_pNextInGroup; }
    CFrame* GetNormalImage() const { return m_pNormalImage; }
    CFrame* GetPushedImage() const { return m_pPushedImage; }
    CFrame* GetHoverImage() const { return m_pHoverImage; }
    CFrame* GetDisabledImage() const { return m_pDisabledImage; }
    void SetDisabledImage(CFrame* pImage) { m_pDisabledImage = pImage; }
    int GetShowCaptionWithImage() const { return m_ShowCaptionWithImage; }
    const CJString& GetToolTipText() const { return m_ToolTipText; }
    int GetToolTipUnderlineStart() const { return m_ToolTipUnderlineStart; }
    int GetToolTipUnderlineLength() const { return m_ToolTipUnderlineLength; }
    CButtonSkin* GetSkin() const { return m_pSkin; }

    // Set directly by owners.
    int m_Draggable = 0;
    int m_Greyed = 0;
    int m_AutoRepeat = 0;
    int m_HitTestByImage = 1;
    int m_CentreImage = 0;

protected:
    // Point in screen coordinates.
    bool HitTest(const CPoint& Point);
    CPoint LocalPoint(const CPoint& Point) const;

    CPoint m_ButtonPressPoint;
    bool m_Pressed = false;
    bool m_MouseInside = false;
    bool m_Clicked = false;
    bool m_Flash = false;
    int m_State = 0;
    int m_Justification = 1;
    CJButton* m_pNextInGroup = nullptr;
    CFrame* m_pNormalImage = nullptr;
    CFrame* m_pPushedImage = nullptr;
    CFrame* m_pHoverImage = nullptr;
    CFrame* m_pDisabledImage = nullptr;
    CJString m_ToolTipText;
    int m_ToolTipFlag = 1;
    int m_ToolTipUnderlineStart = -1;
    int m_ToolTipUnderlineLength = 0;
    CCommand* m_pCommand = nullptr;
    CCommand* m_pDoubleClickCommand = nullptr;
    CCommand* m_pRightClickCommand = nullptr;
    int m_ShowCaptionWithImage = 0;
    CButtonSkin* m_pSkin = nullptr;

private:
    void InitButton(CJButton* pGroupMate);
};

// Sized to the grip character of the window's font.
class CJResize : public CJWindow
{
public:
    explicit CJResize(CJWindow* pParent);
    // The grip's one glyph.
    static const CJString& GetGripText();
    void Draw(CFrameInterface* pFrame) override;
    int OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor) override;
    CSequence* GetCursor(const CPoint& Point) override;

private:
    int m_Reserved = 0;
};

// Sends the interface sound to the game plug-ins, which play it.
void PlayInterfaceSound(const char* Name);

// Applies a dragged rectangle to pWindow; when a minimum size refused part of it, the pointer and *pPoint move
// back by the difference on the edges of EdgeMask (1 left, 2 top, 4 right, 8 bottom) so it stays on the edge.
void ApplyDragResize(CJWindow* pWindow, const CRect& NewRect, int EdgeMask, CPoint* pPoint);
