// CScreenWindow's drawing: the tree kept in the back buffer between pictures as a kept layer, the texts recorded
// again from the last picture, and the tool tip over the windows.
#include "shell/windows/ScreenWindow.h"

#include "blit/BlitType.h"
#include "files/MemFileBuf.h"
#include "frames/DirtyRectFrame.h"
#include "frames/Font.h"
#include "frames/KeptLayer.h"
#include "frames/ProxyFrame.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

// A text recorded in a picture: what it was drawn with, where, and the records it left in that picture's batch.
struct SRecordedText
{
    CFont* pFont = nullptr;
    u32 LettersGeneration = 0;
    CBlitType* pBlitType = nullptr;
    float Level = 1.0f;
    bool bUnderlined = false;
    int PointSize = 0;
    CPoint At, Offset;
    CRect Clip, Bounds;
    CJString Text;
    // Laid out in a rectangle, with the layout's arguments; else line by line.
    bool bInRect = false;
    std::array<int, CScreenWindow::kNumTextLayoutArguments> Layout{};
    u32 First = 0, End = 0;
    CRect Extent;

    bool IsDrawnAlike(const SRecordedText& o) const
    {
        return pFont == o.pFont && LettersGeneration == o.LettersGeneration && pBlitType == o.pBlitType &&
               Level == o.Level && bUnderlined == o.bUnderlined && PointSize == o.PointSize && At == o.At &&
               Offset == o.Offset && Clip == o.Clip && Bounds == o.Bounds && bInRect == o.bInRect &&
               Layout == o.Layout && Text == o.Text;
    }

    void Draw(CFrameInterface* pFrame) const
    {
        if (bInRect)
            pFont->DrawMultiLineTextInRect(pFrame, At.x, At.y, Text, Layout[0], Layout[1], Layout[2], Layout[3],
                                           Layout[4], Layout[5], Layout[6], Layout[7]);
        else
            pFont->DrawMultiLineText(pFrame, At.x, At.y, Text, 0, 0);
    }
};

// The tree's kept layer and the texts recorded in it.
struct SRetainedWindows
{
    CKeptLayer m_Layer;
    // The texts of the recording under way, and of the last one (their records lie in the layer's last recording).
    std::vector<SRecordedText> m_Texts, m_LastTexts;
    std::size_t m_NextLastText = 0;
    u32 m_NumTextsRepeated = 0;
};

void CScreenWindow::FreeRetainedDrawing()
{
    delete m_pRetained;
    m_pRetained = nullptr;
}

void CScreenWindow::PrepareRetainedDrawing(CDirtyRectFrame* pBackBuffer)
{
    if (!m_pRetained) m_pRetained = JNEW SRetainedWindows;
    SRetainedWindows& R = *m_pRetained;
    if (pBackBuffer) pBackBuffer->SetRetainedZone(CRect());
    if (!pBackBuffer || !m_Shown)
    {
        R.m_Layer.Skip(pBackBuffer);
        return;
    }
    CRect Covered;
    m_pCoveredFrame->GetRect(&Covered);
    if (Covered.right != m_Rect.right) SetFrame(m_pCoveredFrame);
    CKeptLayerRecorder& Recorder = R.m_Layer.BeginRecording(pBackBuffer, m_pCoveredFrame);
    R.m_Texts.clear();
    R.m_NextLastText = 0;
    R.m_NumTextsRepeated = 0;
    m_pDrawingFrame->SetFrame(&Recorder);
    Draw(m_pDrawingFrame);
    m_pDrawingFrame->SetFrame(m_pCoveredFrame);
    R.m_Layer.EndRecording();
    // The layer's last recording now holds this one's records, the texts' among them.
    R.m_LastTexts.swap(R.m_Texts);
}

void CScreenWindow::DrawWindowText(CFont* pFont, CFrameInterface* pFrame, int x, int y, const CJString& Text)
{
    DrawRecordedText(pFont, pFrame, x, y, Text, nullptr);
}

void CScreenWindow::DrawWindowTextInRect(CFont* pFont, CFrameInterface* pFrame, int x, int y, const CJString& Text,
                                         int Width, int LineGap, int Align, int FirstLeft, int FirstRight,
                                         int NextAlign, int NextLeft, int NextRight)
{
    const int Layout[kNumTextLayoutArguments] = {Width,      LineGap,   Align,    FirstLeft,
                                                 FirstRight, NextAlign, NextLeft, NextRight};
    DrawRecordedText(pFont, pFrame, x, y, Text, Layout);
}

void CScreenWindow::DrawRecordedText(CFont* pFont, CFrameInterface* pFrame, int x, int y, const CJString& Text,
                                     const int* pLayout)
{
    // Everything the records of a text follow from: the letters (the same font and generation), how they are
    // blitted, the underline, the layout, and where the proxy puts and clips them.
    SRecordedText Now;
    Now.At = CPoint(x, y);
    Now.Text = Text;
    Now.pFont = pFont;
    Now.bInRect = pLayout != nullptr;
    if (pLayout) std::copy(pLayout, pLayout + kNumTextLayoutArguments, Now.Layout.begin());
    // Only the tree's own proxy straight over its recorder (no opacity, no window's draw cache between them).
    if (!m_pRetained || pFrame != m_pDrawingFrame || m_pDrawingFrame->GetFrame() != &m_pRetained->m_Layer.GetRecorder())
    {
        Now.Draw(pFrame);
        return;
    }
    SRetainedWindows& R = *m_pRetained;
    CKeptLayerRecorder& Recorder = R.m_Layer.GetRecorder();
    const CMemFileBuf& Last = R.m_Layer.GetLastRecording();
    Now.LettersGeneration = CFont::GetLettersGeneration();
    Now.pBlitType = pFont->GetBlitType();
    Now.Level = Now.pBlitType ? Now.pBlitType->GetBlendLevel() : 1.0f;
    Now.bUnderlined = pFont->IsUnderlined();
    Now.PointSize = pFont->GetPointSize();
    Now.Offset = m_pDrawingFrame->GetOffset();
    Now.Clip = m_pDrawingFrame->GetOuterClippingRect();
    Recorder.GetRect(&Now.Bounds);
    // Texts come in the order of the last picture: the next one is looked at first.
    const SRecordedText* pLast = nullptr;
    const std::size_t NumLast = R.m_LastTexts.size();
    for (std::size_t i = 0; i < NumLast && !pLast; ++i)
    {
        const std::size_t At = (R.m_NextLastText + i) % NumLast;
        if (R.m_LastTexts[At].IsDrawnAlike(Now))
        {
            pLast = &R.m_LastTexts[At];
            R.m_NextLastText = At + 1;
        }
    }
    Now.First = Recorder.GetBatchLength();
    if (pLast && pLast->First <= pLast->End && pLast->End <= Last.GetLengthU32())
    {
        const u32 From = Recorder.GetBatchLength();
        Recorder.AppendRecords(static_cast<const u8*>(Last.GetData()) + pLast->First, pLast->End - pLast->First);
        Recorder.Cover(From, pLast->Extent);
        Now.Extent = pLast->Extent;
        ++R.m_NumTextsRepeated;
    }
    else
    {
        const bool bWasIncomplete = Recorder.IsIncomplete();
        Recorder.GatherExtent(&Now.Extent);
        Now.Draw(pFrame);
        Recorder.GatherExtent(nullptr);
        // A text that drew something the recorder could not record is not repeated.
        if (Recorder.IsIncomplete() && !bWasIncomplete) return;
    }
    Now.End = Recorder.GetBatchLength();
    R.m_Texts.push_back(std::move(Now));
}

u32 CScreenWindow::GetNumTextsRepeated() const
{
    return m_pRetained ? m_pRetained->m_NumTextsRepeated : 0;
}

bool CScreenWindow::DrawsOnlyWhereFresh() const
{
    return !m_Shown || (m_pRetained && m_pRetained->m_Layer.IsPrepared());
}

void CScreenWindow::DrawWindows()
{
    if (m_pRetained && m_pRetained->m_Layer.DrawWhereFresh()) return;
    if (m_Shown) Draw(m_pDrawingFrame);
}

void CScreenWindow::Draw(CFrameInterface*)
{
    CRect Covered;
    m_pCoveredFrame->GetRect(&Covered);
    if (Covered.right != m_Rect.right) SetFrame(m_pCoveredFrame);
    CJWindow::Draw(m_pDrawingFrame);
    m_pDrawingFrame->SetOffset(m_AbsoluteRect.left, m_AbsoluteRect.top);
    m_pDrawingFrame->SetClippingRect(CRect(0, 0, m_ContentWidth, m_ContentHeight));
    if (m_TipText.IsEmpty() || !m_pTipFont) return;
    const CRect& t = m_TipRect;
    m_pDrawingFrame->FillRect(CRect(t.left - 1, t.top - 1, t.right + 1, t.bottom + 1), m_TipBackgroundColor);
    m_pDrawingFrame->DrawRect(CRect(t.left - 2, t.top - 2, t.right + 2, t.bottom + 2), m_TipOutlineColor);
    m_pTipFont->DrawMultiLineText(m_pDrawingFrame, t.left, t.top, m_TipLines, 2, 0);
    if (m_HighlightFlag)
        m_pDrawingFrame->DrawLine(t.left + m_HighlightStartX, t.top + m_HighlightOffset, t.left + m_HighlightEndX,
                                  t.top + m_HighlightOffset, m_TextColor);
}
