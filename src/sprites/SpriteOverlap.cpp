// The sprites' overlap tests: rectangle, point, circle against box, and pixel-exact between layers.
#include "sprites/Sprite.h"

#include "blit/BlitTrans.h"
#include "blit/BlitType.h"
#include "foundation/Assert.h"
#include "frames/Frame.h"

namespace
{
// One frame's part of an overlap each; grown to the largest overlap seen, never shrunk.
CFrame& GetScratchFrame(int Which)
{
    static CFrame s_Scratch[2];
    return s_Scratch[Which];
}

bool IsLayerSolid(CSprite* pSprite, int Layer)
{
    return pSprite->TestLayerFlags(Layer, SPRITE_FLAG_SOLID);
}

// The layer's box: the frame's rectangle at the sprite's drawing position plus the layer's offset.
CRect GetLayerBox(CSprite* pSprite, int Layer, CFrame* pFrame)
{
    CRect Box;
    pFrame->GetRect(&Box);
    const CPoint Offset = pSprite->GetLayerOffset(Layer);
    Box.Offset(pSprite->m_DrawX + Offset.x, pSprite->m_DrawY + Offset.y);
    return Box;
}

// Copies the rectangle of a frame into a scratch frame at (0, 0), transparent pixels left 0.
void CopyToScratch(CFrame& Scratch, CFrameInterface* pFrame, CRect* pRect)
{
    JASSERT(pRect->right >= pRect->left);
    JASSERT(pRect->bottom >= pRect->top);
    const int w = pRect->right - pRect->left;
    const int h = pRect->bottom - pRect->top;
    if (static_cast<int>(Scratch.GetWidth()) < w || static_cast<int>(Scratch.GetHeight()) < h ||
        Scratch.GetBitDepth() != GetGameBitDepth())
    {
        Scratch.Create(std::max(w, static_cast<int>(Scratch.GetWidth())),
                       std::max(h, static_cast<int>(Scratch.GetHeight())), GetGameBitDepth());
    }
    CRect Area(0, 0, w, h);
    Scratch.ClearRect(Area);
    Scratch.Blit(pFrame, pRect, &Area, &GetBlitTrans());
    *pRect = Area;
}

// Reads only the w by h corner that CopyToScratch cleared and filled: the rest of a scratch frame holds pixels of
// earlier, larger questions. The row table counts pixels, so a row starts at its entry times the pixel size.
template <int BytesPerPixel> bool AnyPixelSetInBoth(CFrame& A, CFrame& B, int w, int h)
{
    for (int y = 0; y < h; ++y)
    {
        const u8* pA = A.m_pBuffer + static_cast<std::size_t>(A.m_pRowTable[y]) * BytesPerPixel;
        const u8* pB = B.m_pBuffer + static_cast<std::size_t>(B.m_pRowTable[y]) * BytesPerPixel;
        for (int x = 0; x < w; ++x, pA += BytesPerPixel, pB += BytesPerPixel)
        {
            bool bSetA = false, bSetB = false;
            for (int i = 0; i < BytesPerPixel; ++i)
            {
                bSetA |= pA[i] != 0;
                bSetB |= pB[i] != 0;
            }
            if (bSetA && bSetB) return true;
        }
    }
    return false;
}
} // namespace

bool ComparePixelRects(CFrameInterface* pA, CRect* pRectA, CFrameInterface* pB, CRect* pRectB)
{
    if (!pA) return false;
    JASSERT(pB);
    CFrame& ScratchA = GetScratchFrame(0);
    CFrame& ScratchB = GetScratchFrame(1);
    CopyToScratch(ScratchA, pA, pRectA);
    CopyToScratch(ScratchB, pB, pRectB);
    // Both parts are the same size when the caller cut them from one overlap; the smaller one bounds the reads.
    const int w = std::min(pRectA->right, pRectB->right), h = std::min(pRectA->bottom, pRectB->bottom);
    switch (ScratchB.GetBitDepth())
    {
    case 8:
        return AnyPixelSetInBoth<1>(ScratchA, ScratchB, w, h);
    case 16:
        return AnyPixelSetInBoth<2>(ScratchA, ScratchB, w, h);
    case 24:
        return AnyPixelSetInBoth<3>(ScratchA, ScratchB, w, h);
    // A legal screen depth too: a pixel counts as set when any of its bytes is.
    case 32:
        return AnyPixelSetInBoth<4>(ScratchA, ScratchB, w, h);
    default:
        return false;
    }
}

bool CSprite::OverlapsRect(const CRect& Rect)
{
    if (!(m_Flags & SPRITE_FLAG_VISIBLE)) return false;
    for (int Layer = 0; Layer < GetNumLayers(); ++Layer)
    {
        CFrame* pFrame = GetLayerFrame(Layer);
        if (!pFrame || !IsLayerSolid(this, Layer)) continue;
        const CRect Box = GetLayerBox(this, Layer, pFrame);
        if (std::max(Box.left, Rect.left) < std::min(Box.right, Rect.right) &&
            std::max(Box.top, Rect.top) < std::min(Box.bottom, Rect.bottom))
            return true;
    }
    return false;
}

bool CSprite::HitTestPoint(int X, int Y)
{
    if (!(m_Flags & SPRITE_FLAG_VISIBLE)) return false;
    for (int Layer = 0; Layer < GetNumLayers(); ++Layer)
    {
        CFrame* pFrame = GetLayerFrame(Layer);
        if (!pFrame || !IsLayerSolid(this, Layer)) continue;
        const CPoint Offset = GetLayerOffset(Layer);
        if (pFrame->HitTest(X - (m_DrawX + Offset.x), Y - (m_DrawY + Offset.y))) return true;
    }
    return false;
}

bool CSprite::OverlapsBox(CSprite* pOther)
{
    if (!IsTestable() || !pOther->IsTestable()) return false;
    const float r = g_SpriteCircleRadius;
    const CFPoint& C = m_Position;
    const CFPoint& B = pOther->m_Position;
    return C.x + r >= B.x - 16.0f && C.x - r <= B.x + 16.0f && C.y + r >= B.y - 9.0f && C.y - r <= B.y + 9.0f;
}

bool CSprite::OverlapsSpritePixels(CSprite* pOther)
{
    if (!IsTestable() || !pOther->IsTestable()) return false;
    for (int Layer = 0; Layer < pOther->GetNumLayers(); ++Layer)
    {
        CFrame* pFrame = pOther->GetLayerFrame(Layer);
        if (!pFrame || !IsLayerSolid(pOther, Layer)) continue;
        const CPoint Offset = pOther->GetLayerOffset(Layer);
        if (OverlapsFramePixels(pFrame, pOther->m_DrawX + Offset.x, pOther->m_DrawY + Offset.y)) return true;
    }
    return false;
}

bool CSprite::OverlapsFramePixels(CFrameInterface* pFrame, int X, int Y)
{
    if (!IsTestable()) return false;
    CRect Other;
    pFrame->GetRect(&Other);
    Other.Offset(X, Y);
    for (int Layer = 0; Layer < GetNumLayers(); ++Layer)
    {
        CFrame* pOwn = GetLayerFrame(Layer);
        if (!pOwn || !IsLayerSolid(this, Layer)) continue;
        const CRect Box = GetLayerBox(this, Layer, pOwn);
        CRect Common(std::max(Box.left, Other.left), std::max(Box.top, Other.top), std::min(Box.right, Other.right),
                     std::min(Box.bottom, Other.bottom));
        if (Common.left >= Common.right || Common.top >= Common.bottom) continue;
        // Each part in its own frame's drawing coordinates.
        CRect OwnPart = Common;
        OwnPart.Offset(-(Box.left - 0), -(Box.top - 0));
        CRect OwnRect;
        pOwn->GetRect(&OwnRect);
        OwnPart.Offset(OwnRect.left, OwnRect.top);
        CRect OtherPart = Common;
        OtherPart.Offset(-X, -Y);
        if (ComparePixelRects(pOwn, &OwnPart, pFrame, &OtherPart)) return true;
    }
    return false;
}
