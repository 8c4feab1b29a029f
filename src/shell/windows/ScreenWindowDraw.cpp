// CScreenWindow's drawing: the tree kept in the back buffer between pictures as a kept layer, the texts, bevels and
// outlines recorded again from the last picture, and the tool tip over the windows.
#include "shell/windows/ScreenWindow.h"

#include "blit/BlitType.h"
#include "files/MemFileBuf.h"
#include "foundation/Assert.h"
#include "frames/DirtyRectFrame.h"
#include "frames/Font.h"
#include "frames/KeptLayer.h"
#include "frames/ProxyFrame.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
// A piece of the tree's drawing (a text, a bevel, an outline) recorded in a picture: everything its records follow from, as
// words and a text, and the records it left in that picture's batch.
struct SRecordedPiece
{
    static constexpr u32 kMaxKeyWords = 32;
    std::array<u32, kMaxKeyWords> Key{};
    u32 NumKeyWords = 0;
    CJString Text;
    u32 First = 0, End = 0;
    CRect Extent;

    void Add(u32 Word)
    {
        JASSERT(NumKeyWords < kMaxKeyWords);
        Key[NumKeyWords++] = Word;
    }
    void Add(int Value) { Add(static_cast<u32>(Value)); }
    void Add(bool b) { Add(b ? 1u : 0u); }
    void Add(float Value) { Add(std::bit_cast<u32>(Value)); }
    void Add(const void* p)
    {
        const std::uintptr_t Address = reinterpret_cast<std::uintptr_t>(p);
        Add(static_cast<u32>(Address));
        Add(static_cast<u32>(static_cast<u64>(Address) >> 32));
    }
    void Add(const CPoint& p)
    {
        Add(p.x);
        Add(p.y);
    }
    void Add(const CRect& r)
    {
        Add(r.left);
        Add(r.top);
        Add(r.right);
        Add(r.bottom);
    }
    // A colour counts by its value, not by its padding or its cached palette match.
    void Add(const CColor& c)
    {
        Add(static_cast<u32>(c.m_Color32.Red) | static_cast<u32>(c.m_Color32.Green) << 8 |
            static_cast<u32>(c.m_Color32.Blue) << 16 | static_cast<u32>(c.m_Color32.Alpha) << 24);
        Add(static_cast<u32>(c.m_Color24.Red) | static_cast<u32>(c.m_Color24.Green) << 8 |
            static_cast<u32>(c.m_Color24.Blue) << 16);
        Add(static_cast<u32>(c.m_Color16));
    }
    bool IsDrawnAlike(const SRecordedPiece& o) const
    {
        return NumKeyWords == o.NumKeyWords &&
               std::memcmp(Key.data(), o.Key.data(), NumKeyWords * sizeof(u32)) == 0 &&
               Text.IsUnicode() == o.Text.IsUnicode() && Text.GetNumBytes() == o.Text.GetNumBytes() &&
               std::memcmp(Text.GetpChars(), o.Text.GetpChars(), static_cast<std::size_t>(Text.GetNumBytes())) == 0;
    }
};
} // namespace

// The tree's kept layer and the pieces recorded in it.
struct SRetainedWindows
{
    CKeptLayer m_Layer;
    // The pieces of the recording under way, and of the last one (their records lie in the layer's last recording).
    std::vector<SRecordedPiece> m_Pieces, m_LastPieces;
    std::size_t m_NextLastPiece = 0;
    u32 m_NumPiecesRepeated = 0;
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
    R.m_Pieces.clear();
    R.m_NextLastPiece = 0;
    R.m_NumPiecesRepeated = 0;
    m_pDrawingFrame->SetFrame(&Recorder);
    Draw(m_pDrawingFrame);
    m_pDrawingFrame->SetFrame(m_pCoveredFrame);
    R.m_Layer.EndRecording();
    // The layer's last recording now holds this one's records, the pieces' among them.
    R.m_LastPieces.swap(R.m_Pieces);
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

namespace
{
// Draws a piece of the tree's drawing by Draw(pFrame), or records again what it left in the last picture. Now's key
// holds everything its records follow from but where the proxy puts and clips it and what the recorder's frame
// shows, which are added here.
template <class TDraw>
void DrawRecordedPiece(SRetainedWindows* pRetained, COffsetClippedProxyFrame* pDrawingFrame, CFrameInterface* pFrame,
                       SRecordedPiece& Now, const TDraw& Draw)
{
    // Only the tree's own proxy straight over its recorder (no opacity, no window's draw cache between them).
    if (!pRetained || pFrame != pDrawingFrame || pDrawingFrame->GetFrame() != &pRetained->m_Layer.GetRecorder())
        return Draw(pFrame);
    SRetainedWindows& R = *pRetained;
    CKeptLayerRecorder& Recorder = R.m_Layer.GetRecorder();
    const CMemFileBuf& Last = R.m_Layer.GetLastRecording();
    CRect Bounds;
    Recorder.GetRect(&Bounds);
    Now.Add(pDrawingFrame->GetOffset());
    Now.Add(pDrawingFrame->GetOuterClippingRect());
    Now.Add(Bounds);
    // Pieces come in the order of the last picture: the next one is looked at first.
    const SRecordedPiece* pLast = nullptr;
    const std::size_t NumLast = R.m_LastPieces.size();
    for (std::size_t i = 0; i < NumLast && !pLast; ++i)
    {
        const std::size_t At = (R.m_NextLastPiece + i) % NumLast;
        if (R.m_LastPieces[At].IsDrawnAlike(Now))
        {
            pLast = &R.m_LastPieces[At];
            R.m_NextLastPiece = At + 1;
        }
    }
    Now.First = Recorder.GetBatchLength();
    if (pLast && pLast->First <= pLast->End && pLast->End <= Last.GetLengthU32())
    {
        const u32 From = Recorder.GetBatchLength();
        Recorder.AppendRecords(static_cast<const u8*>(Last.GetData()) + pLast->First, pLast->End - pLast->First);
        Recorder.Cover(From, pLast->Extent);
        Now.Extent = pLast->Extent;
        ++R.m_NumPiecesRepeated;
    }
    else
    {
        const bool bWasIncomplete = Recorder.IsIncomplete();
        Recorder.GatherExtent(&Now.Extent);
        Draw(pFrame);
        Recorder.GatherExtent(nullptr);
        // A piece that drew something the recorder could not record is not repeated.
        if (Recorder.IsIncomplete() && !bWasIncomplete) return;
    }
    Now.End = Recorder.GetBatchLength();
    R.m_Pieces.push_back(std::move(Now));
}
} // namespace

void CScreenWindow::DrawRecordedText(CFont* pFont, CFrameInterface* pFrame, int x, int y, const CJString& Text,
                                     const int* pLayout)
{
    const auto Draw = [&](CFrameInterface* pTo) {
        if (pLayout)
            pFont->DrawMultiLineTextInRect(pTo, x, y, Text, pLayout[0], pLayout[1], pLayout[2], pLayout[3], pLayout[4],
                                           pLayout[5], pLayout[6], pLayout[7]);
        else
            pFont->DrawMultiLineText(pTo, x, y, Text, 0, 0);
    };
    if (!m_pRetained) return Draw(pFrame);
    // Everything the records of a text follow from: the letters (the same font and generation), how they are
    // blitted, the underline, the place and the layout.
    SRecordedPiece Now;
    CBlitType* pBlitType = pFont->GetBlitType();
    Now.Add(u32{'T'});
    Now.Add(pFont);
    Now.Add(CFont::GetLettersGeneration());
    Now.Add(pBlitType);
    Now.Add(pBlitType ? pBlitType->GetBlendLevel() : 1.0f);
    Now.Add(pFont->IsUnderlined());
    Now.Add(pFont->GetPointSize());
    Now.Add(CPoint(x, y));
    Now.Add(pLayout != nullptr);
    for (int i = 0; pLayout && i < kNumTextLayoutArguments; ++i)
        Now.Add(pLayout[i]);
    Now.Text = Text;
    DrawRecordedPiece(m_pRetained, m_pDrawingFrame, pFrame, Now, Draw);
}

void CScreenWindow::DrawWindowBevel(CFont* pFont, CFrameInterface* pFrame, const CRect& Rect, int Raised, int Edges,
                                    int Style)
{
    const auto Draw = [&](CFrameInterface* pTo) { DrawBevel(pFont, pTo, &Rect, Raised, Edges, Style); };
    // At 8 bits a bevel remaps through tables a palette change builds again: it is drawn each time.
    if (!m_pRetained || !pFont || GetGameBitDepth() == 8) return Draw(pFrame);
    const SBevelTones& Tones = GetBevelTones();
    SRecordedPiece Now;
    Now.Add(u32{'B'});
    Now.Add(pFont->GetHeight());
    Now.Add(Rect);
    Now.Add(Raised);
    Now.Add(Edges);
    Now.Add(Style == 1 ? Tones.m_LightStrong : Tones.m_Light);
    Now.Add(Style == 1 ? Tones.m_DarkStrong : Tones.m_Dark);
    DrawRecordedPiece(m_pRetained, m_pDrawingFrame, pFrame, Now, Draw);
}

void CScreenWindow::DrawWindowRect(CFrameInterface* pFrame, const CRect& Rect, const CColor& Colour)
{
    const auto Draw = [&](CFrameInterface* pTo) { pTo->DrawRect(Rect, Colour); };
    // At 8 bits the colour is drawn as its match in the palette of the moment: it is drawn each time.
    if (!m_pRetained || GetGameBitDepth() == 8) return Draw(pFrame);
    SRecordedPiece Now;
    Now.Add(u32{'R'});
    Now.Add(Rect);
    Now.Add(Colour);
    DrawRecordedPiece(m_pRetained, m_pDrawingFrame, pFrame, Now, Draw);
}

u32 CScreenWindow::GetNumPiecesRepeated() const
{
    return m_pRetained ? m_pRetained->m_NumPiecesRepeated : 0;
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
