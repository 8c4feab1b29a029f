// CScreenWindow's drawing: the tree kept in the back buffer between pictures as a kept layer, the texts, bevels and
// outlines recorded again from the last picture, and the tool tip over the windows.
#include "shell/windows/ScreenWindow.h"

#include "blit/BlitType.h"
#include "files/MemFileBuf.h"
#include "foundation/Assert.h"
#include "frames/DirtyRectFrame.h"
#include "frames/Font.h"
#include "frames/KeptLayer.h"
#include "frames/MemoCheck.h"
#include "frames/ProxyFrame.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

void SWindowPieceKey::AddImage(const CFrame* pImage)
{
    const u64 Address = reinterpret_cast<std::uintptr_t>(pImage);
    const u64 Stamp = pImage ? pImage->GetStamp() : 0;
    AddWords({static_cast<u32>(Address), static_cast<u32>(Address >> 32), static_cast<u32>(Stamp),
              static_cast<u32>(Stamp >> 32)});
}

namespace
{
// A piece of the tree's drawing recorded in a picture: its key (its words and its text's bytes lie in that picture's
// lists of them) and the records it left in that picture's batch.
struct SRecordedPiece
{
    u32 KeyAt = 0, NumKeyWords = 0;
    u32 TextAt = 0, NumTextBytes = 0;
    bool bWideText = false;
    u32 First = 0, End = 0;
    CRect Extent;
    // Its sources' stamps, folded.
    u64 SourceStamps = 0;
};

// A key's text as the pieces' lists hold it.
struct STextBytes
{
    const char* pChars;
    u32 NumBytes;
    bool bWide;
};
} // namespace

// The tree's kept layer and the pieces recorded in it.
struct SRetainedWindows
{
    CKeptLayer m_Layer;
    // The pieces of the recording under way, and of the last one (their records lie in the layer's last recording).
    std::vector<SRecordedPiece> m_Pieces, m_LastPieces;
    std::vector<u32> m_KeyWords, m_LastKeyWords;
    std::vector<char> m_TextBytes, m_LastTextBytes;
    std::size_t m_NextLastPiece = 0;
    u32 m_NumPiecesRepeated = 0;

    // Whether Last, a piece of the last picture, was keyed as Key, whose text is Text.
    bool IsKeyedAs(const SRecordedPiece& Last, const SWindowPieceKey& Key, const STextBytes& Text) const
    {
        return Last.NumKeyWords == Key.NumWords && Last.NumTextBytes == Text.NumBytes && Last.bWideText == Text.bWide &&
               std::memcmp(m_LastKeyWords.data() + Last.KeyAt, Key.Words.data(), Key.NumWords * sizeof(u32)) == 0 &&
               (Text.NumBytes == 0 ||
                std::memcmp(m_LastTextBytes.data() + Last.TextAt, Text.pChars, Text.NumBytes) == 0);
    }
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
    R.m_KeyWords.clear();
    R.m_TextBytes.clear();
    R.m_NextLastPiece = 0;
    R.m_NumPiecesRepeated = 0;
    m_pDrawingFrame->SetFrame(&Recorder);
    Draw(m_pDrawingFrame);
    m_pDrawingFrame->SetFrame(m_pCoveredFrame);
    R.m_Layer.EndRecording();
    // The layer's last recording now holds this one's records, the pieces' among them.
    R.m_LastPieces.swap(R.m_Pieces);
    R.m_LastKeyWords.swap(R.m_KeyWords);
    R.m_LastTextBytes.swap(R.m_TextBytes);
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

void CScreenWindow::DrawKeyedPiece(CFrameInterface* pFrame, SWindowPieceKey& Key,
                                   void (*pDraw)(const void* pContext, CFrameInterface* pTo), const void* pContext)
{
    // Only the tree's own proxy straight over its recorder (no opacity proxy between them).
    if (!m_pRetained || pFrame != m_pDrawingFrame || m_pDrawingFrame->GetFrame() != &m_pRetained->m_Layer.GetRecorder())
        return pDraw(pContext, pFrame);
    SRetainedWindows& R = *m_pRetained;
    CKeptLayerRecorder& Recorder = R.m_Layer.GetRecorder();
    // Where the proxy puts and clips the piece and what the recorder's frame shows count too.
    CRect Bounds;
    Recorder.GetRect(&Bounds);
    Key.Add(m_pDrawingFrame->GetOffset());
    Key.Add(m_pDrawingFrame->GetOuterClippingRect());
    Key.Add(Bounds);
    const u32 NumTextBytes = static_cast<u32>(Key.Text.GetNumBytes());
    const STextBytes Text{NumTextBytes ? Key.Text.GetpChars() : nullptr, NumTextBytes, Key.Text.IsUnicode()};
    // Pieces come in the order of the last picture: the next one is looked at first.
    const SRecordedPiece* pLast = nullptr;
    const std::size_t NumLast = R.m_LastPieces.size();
    for (std::size_t i = 0; i < NumLast && !pLast; ++i)
    {
        const std::size_t At = (R.m_NextLastPiece + i) % NumLast;
        if (R.IsKeyedAs(R.m_LastPieces[At], Key, Text))
        {
            pLast = &R.m_LastPieces[At];
            R.m_NextLastPiece = At + 1;
        }
    }
    SRecordedPiece Now;
    Now.First = Recorder.GetBatchLength();
    // Only the memos' check reads it.
    const SKeptLayerMark Before = MemoCheck::IsEnabled() ? Recorder.GetMark() : SKeptLayerMark();
    if (pLast && R.m_Layer.RepeatLast(pLast->First, pLast->End, pLast->Extent, pLast->SourceStamps))
    {
        Now.Extent = pLast->Extent;
        Now.SourceStamps = pLast->SourceStamps;
        ++R.m_NumPiecesRepeated;
        if (MemoCheck::IsEnabled()) CheckRepeatedPiece(Before, pDraw, pContext, pFrame);
    }
    else
    {
        // A piece drawn within another (a button's face draws its bevel) adds its extent to the other's.
        const bool bWasIncomplete = Recorder.IsIncomplete();
        CRect* pOuter = Recorder.GatherExtent(&Now.Extent);
        pDraw(pContext, pFrame);
        Recorder.GatherExtent(pOuter);
        if (pOuter) pOuter->IncludeRect(Now.Extent);
        // A piece that drew something the recorder could not record is not repeated.
        if (Recorder.IsIncomplete() && !bWasIncomplete) return;
        // Only the memos' check reads them (a piece's key holds its images' stamps).
        if (MemoCheck::IsEnabled()) Now.SourceStamps = Recorder.GetSourceStamps(Before);
    }
    Now.End = Recorder.GetBatchLength();
    Now.KeyAt = static_cast<u32>(R.m_KeyWords.size());
    Now.NumKeyWords = Key.NumWords;
    R.m_KeyWords.insert(R.m_KeyWords.end(), Key.Words.begin(), Key.Words.begin() + Key.NumWords);
    Now.TextAt = static_cast<u32>(R.m_TextBytes.size());
    Now.NumTextBytes = Text.NumBytes;
    Now.bWideText = Text.bWide;
    if (Text.NumBytes) R.m_TextBytes.insert(R.m_TextBytes.end(), Text.pChars, Text.pChars + Text.NumBytes);
    R.m_Pieces.push_back(std::move(Now));
}

void CScreenWindow::CheckRepeatedPiece(const SKeptLayerMark& Repeated,
                                       void (*pDraw)(const void* pContext, CFrameInterface* pTo), const void* pContext,
                                       CFrameInterface* pFrame)
{
    // The piece drawn anew after its repeated records, compared with them, then taken back with the pieces it drew.
    SRetainedWindows& R = *m_pRetained;
    CKeptLayerRecorder& Recorder = R.m_Layer.GetRecorder();
    const SKeptLayerMark Mark = Recorder.GetMark();
    const std::size_t NumPieces = R.m_Pieces.size(), NumKeyWords = R.m_KeyWords.size(),
                      NumTextBytes = R.m_TextBytes.size(), NextLastPiece = R.m_NextLastPiece;
    const u32 NumRepeated = R.m_NumPiecesRepeated;
    CRect Gathered;
    CRect* pOuter = Recorder.GatherExtent(&Gathered);
    pDraw(pContext, pFrame);
    Recorder.GatherExtent(pOuter);
    const char* pWhat = R.m_Layer.WhatDiffersFromRepeated(Repeated, Mark);
    Recorder.Rewind(Mark);
    R.m_Pieces.resize(NumPieces);
    R.m_KeyWords.resize(NumKeyWords);
    R.m_TextBytes.resize(NumTextBytes);
    R.m_NextLastPiece = NextLastPiece;
    R.m_NumPiecesRepeated = NumRepeated;
    if (pWhat) MemoCheck::ReportMismatch("the window tree's pieces", pWhat);
}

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
    SWindowPieceKey Now;
    AddTextKey(Now, pFont, x, y, Text, pLayout);
    DrawWindowPiece(pFrame, Now, Draw);
}

void CScreenWindow::AddTextKey(SWindowPieceKey& Key, CFont* pFont, int x, int y, const CJString& Text,
                               const int* pLayout)
{
    // The letters (the same font and generation), how they are blitted, the underline, the place and the layout.
    CBlitType* pBlitType = pFont->GetBlitType();
    Key.Add(u32{'T'});
    Key.Add(pFont);
    Key.Add(CFont::GetLettersGeneration());
    Key.Add(pBlitType);
    Key.Add(pBlitType ? pBlitType->GetBlendLevel() : 1.0f);
    Key.Add(pFont->IsUnderlined());
    Key.Add(pFont->GetPointSize());
    Key.Add(CPoint(x, y));
    Key.Add(pLayout != nullptr);
    for (int i = 0; pLayout && i < kNumTextLayoutArguments; ++i)
        Key.Add(pLayout[i]);
    Key.Text = Text;
}

void CScreenWindow::DrawWindowRect(CFrameInterface* pFrame, const CRect& Rect, const CColor& Colour)
{
    const auto Draw = [&](CFrameInterface* pTo) { pTo->DrawRect(Rect, Colour); };
    // At 8 bits the colour is drawn as its match in the palette of the moment: it is drawn each time.
    if (!m_pRetained || GetGameBitDepth() == 8) return Draw(pFrame);
    SWindowPieceKey Now;
    Now.Add(u32{'R'});
    Now.Add(Rect);
    Now.Add(Colour);
    DrawWindowPiece(pFrame, Now, Draw);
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
