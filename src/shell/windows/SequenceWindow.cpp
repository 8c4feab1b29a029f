// CSequenceWindow: sizing to the sequence, advancing and wrapping the position, drawing the current frame.
#include "shell/windows/SequenceWindow.h"

#include "frames/Frame.h"
#include "frames/FrameInterface.h"
#include "frames/Sequence.h"

// Plays a sequence in a window: Update moves a fractional frame position on by the sequence's rate
// times the elapsed seconds, and Draw blits the frame nearest to it. Both constructors end in
// SetSequence, which restarts the position, takes over the rate and sizes the window. The sequence
// is held by plain pointer and is not deleted by this class.
CSequenceWindow::CSequenceWindow(CJWindow* pParent, CSequence* pSequence, const char* Text) : CJWindow(pParent, Text)
{
    SetSequence(pSequence);
}

CSequenceWindow::CSequenceWindow(CJWindow* pParent, const char* SequenceName, CSequenceList* pList) : CJWindow(pParent)
{
    if (SequenceName)
    {
        CJString Text;
        Text.Format("!DEBUG! %s", SequenceName);
        SetText(Text);
    }
    CSequenceList* pFrom = pList ? pList : &g_SequenceList;
    SetSequence(pFrom->GetItem(pFrom->FindNoFail(SequenceName ? SequenceName : "", -1)));
}

void CSequenceWindow::SetSequence(CSequence* pSequence)
{
    SetEnabled(false);
    m_Position = 0.0f;
    m_pSequence = pSequence;
    m_FramesPerSecond = pSequence ? pSequence->GetFramesPerSecond() : 0.0f;
    // A null sequence leaves the window at its old size, with the position and the rate already
    // zeroed.
    if (!pSequence) return;
    CRect Rect;
    pSequence->GetBoundingRect(&Rect);
    SetSize(Rect.right, Rect.bottom);
}

int CSequenceWindow::GetFrameIndex() const
{
    return m_Position >= 0.0f ? static_cast<int>(m_Position + 0.5f) : static_cast<int>(m_Position - 0.5f);
}

void CSequenceWindow::Update(float Seconds)
{
    CJWindow::Update(Seconds);
    // Without frames there is nothing to wrap around: the window stays on its first position.
    if (!m_pSequence || m_pSequence->GetTotalFrames() == 0) return;
    m_Position += m_FramesPerSecond * Seconds;
    const int Frames = static_cast<int>(m_pSequence->GetTotalFrames());
    // The rounded index is what must stay below the count, so the position can go slightly
    // negative: with 10 frames, 9.6 rounds to 10, becomes -0.4 and rounds to frame 0. A long step
    // may take several rounds.
    while (GetFrameIndex() >= Frames)
        m_Position -= static_cast<float>(Frames);
}

void CSequenceWindow::Draw(CFrameInterface* pDest)
{
    const int Index = GetFrameIndex();
    if (!m_pSequence || Index < 0) return;
    CFrame* pFrame = m_pSequence->GetFrame(static_cast<u32>(Index));
    if (pFrame) pDest->BlitClipped(pFrame, 0, 0, m_pSequence->GetBlitType());
}

int CSequenceWindow::ShowToolTip(const CPoint& Point)
{
    if (m_ToolTipText.IsEmpty()) return CJWindow::ShowToolTip(Point);
    SetToolTip(1, m_ToolTipText, -1, -1);
    return 1;
}
