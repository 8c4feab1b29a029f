// CSequenceWindow: a window that plays a sequence at its own rate and takes no input.
#pragma once

#include "foundation/JString.h"
#include "shell/windows/JWindow.h"

class CSequence;
class CSequenceList;

// Sized to the part of the frames right of and below the hot spot, which sits at the window's top left.
class CSequenceWindow : public CJWindow
{
public:
    CSequenceWindow(CJWindow* pParent, CSequence* pSequence, const char* Text);
    // The named sequence of pList (the global sequence list when null).
    CSequenceWindow(CJWindow* pParent, const char* SequenceName, CSequenceList* pList);

    void SetSequence(CSequence* pSequence);
    void SetToolTipText(const CJString& Text) { m_ToolTipText = Text; }
    void Update(float Seconds) override;
    void Draw(CFrameInterface* pDest) override;
    int ShowToolTip(const CPoint& Point) override;

    // The position rounded half away from zero.
    int GetFrameIndex() const;

    CSequence* m_pSequence = nullptr;
    float m_Position = 0.0f;
    float m_FramesPerSecond = 0.0f;
    CJString m_ToolTipText;
};
