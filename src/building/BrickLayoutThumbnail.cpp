// The round's thumbnail: the capture rectangle, capturing from the screen, the stored JPEG and the placeholder.
#include "rounds/BrickLayout.h"

#include "blit/BlitFilterScale.h"
#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "files/File.h"
#include "files/MemFileBuf.h"
#include "foundation/Log.h"
#include "frames/Color.h"
#include "frames/DirtyRectFrame.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/JPEGFileIO.h"
#include "game/GameHost.h"
#include "game/MegOVision.h"
#include "sprites/Background.h"

#include <cstdio>
#include <cstring>

namespace
{
// Takes a picture of the round from the screen, keeps it as JPEG bytes and turns those bytes back
// into a frame for display. CaptureThumbnail scales the capture rectangle into a temporary frame,
// EncodeThumbnail replaces the stored bytes, the round is saved, and DecodeThumbnail rebuilds the
// shown frame from the new bytes. GetThumbnail decodes on demand and falls back to a placeholder.
// The bytes and the decoded frame live apart: dropping the frame leaves the bytes, and the stored
// frame goes through DeleteThumbnailFrame so that the message panel lets go of it first.
const CLocalizedString g_ThumbnailUpdatedText("Thumbnail Updated");

// The limits of the capture: the play area beside the score board.
const int kCaptureLeft = kScoreBoardPlayArea.left;
const int kCaptureTop = kScoreBoardPlayArea.top;
const int kCaptureRight = kScoreBoardPlayArea.right;
const int kCaptureBottom = kScoreBoardPlayArea.bottom;

// The picture size a JPEG declares in its first start-of-frame segment; false when the bytes hold none. Only the
// segment headers are read, each bounded by the bytes present.
bool ReadJPEGSize(const u8* pData, u32 Size, int* pWidth, int* pHeight)
{
    // A JPEG starts with the bytes FF D8. A layout without stored bytes also ends here.
    if (!pData || Size < 4 || pData[0] != 0xFF || pData[1] != 0xD8) return false;
    u32 Pos = 2;
    while (Pos + 4 <= Size)
    {
        if (pData[Pos] != 0xFF) return false;
        const u8 Marker = pData[Pos + 1];
        if (Marker == 0xFF)
        {
            ++Pos; // fill byte
            continue;
        }
        // The length is big-endian and counts its own two bytes but not the two marker bytes. With
        // Pos 2 and Length 16 the next marker is at 2 + 2 + 16 = 20.
        const u32 Length = (static_cast<u32>(pData[Pos + 2]) << 8) | pData[Pos + 3];
        if (Length < 2 || Pos + 2 + Length > Size) return false;
        // C4, C8 and CC lie in the start-of-frame range but are not frame headers; C4, for one,
        // holds Huffman tables.
        const bool bStartOfFrame =
            Marker >= 0xC0 && Marker <= 0xCF && Marker != 0xC4 && Marker != 0xC8 && Marker != 0xCC;
        if (bStartOfFrame)
        {
            // The size ends at byte Pos + 8. With Length at least 7, the bounds test above
            // guarantees that this byte is present.
            if (Length < 7) return false;
            *pHeight = (pData[Pos + 5] << 8) | pData[Pos + 6];
            *pWidth = (pData[Pos + 7] << 8) | pData[Pos + 8];
            return true;
        }
        if (Marker == 0xDA || Marker == 0xD9) return false; // scan data before any frame header
        Pos += 2 + Length;
    }
    return false;
}
} // namespace

void CBrickLayout::GetCaptureRect(CRect* pRect) const
{
    const int Width = static_cast<int>(m_CaptureWidth);
    int Left = m_CaptureCenter.x - Width / 2;
    int Top = m_CaptureCenter.y - Width * kThumbnailHeight / 210;
    int Right = Left + Width;
    // Multiplying before dividing keeps the thumbnail's proportions, with a single rounding at the
    // end.
    int Bottom = Top + Width * kThumbnailHeight / kThumbnailWidth;
    // A rectangle that overhangs the play area is slid back, not cropped: 10 pixels too far left
    // moves both sides right by 10. The size and proportions stay as they were, which requires a
    // rectangle no larger than the area.
    if (Left < kCaptureLeft)
    {
        Right += kCaptureLeft - Left;
        Left = kCaptureLeft;
    }
    if (Right > kCaptureRight)
    {
        Left -= Right - kCaptureRight;
        Right = kCaptureRight;
    }
    if (Top < kCaptureTop)
    {
        Bottom += kCaptureTop - Top;
        Top = kCaptureTop;
    }
    if (Bottom > kCaptureBottom)
    {
        Top -= Bottom - kCaptureBottom;
        Bottom = kCaptureBottom;
    }
    *pRect = CRect(Left, Top, Right, Bottom);
}

void CBrickLayout::DrawCaptureRect(CFrameInterface* pDest) const
{
    if (!m_bShowCaptureRect || !pDest) return;
    CRect Rect;
    GetCaptureRect(&Rect);
    pDest->DrawRect(Rect, CColor(100, 255, 100, 255));
}

void CBrickLayout::DrawEditorOverlay(CFrameInterface* pDest) const
{
    DrawCaptureRect(pDest);
}

// Frees the decoded picture but not the JPEG bytes, so GetThumbnail can decode them again. Does
// nothing when there is no frame.
void CBrickLayout::DeleteThumbnailFrame()
{
    if (!m_pThumbnailFrame) return;
    // The message panel shows the picture without owning it.
    if (CMegOVision* pPanel = GetMegOVision(); pPanel && pPanel->GetPicture() == m_pThumbnailFrame) pPanel->Clear();
    delete m_pThumbnailFrame;
    m_pThumbnailFrame = nullptr;
}

bool CBrickLayout::CaptureThumbnail(bool Force, CFrameInterface* pScreen)
{
    // Tested before anything changes, so a round that cannot be saved keeps its old picture and
    // settings.
    if (!CanSaveThroughOwner()) return false;
    // A forced capture also switches automatic ones off: later unforced calls return here while
    // the flag stays 0. An unforced call goes on only if the layout's CRC has changed since the
    // last capture.
    if (Force)
        m_bAutomaticThumbnail = 0;
    else if (!m_bAutomaticThumbnail || ComputeLayoutCRC() == m_CRCAtLastCapture)
        return false;
    if (!pScreen && g_pGame) pScreen = g_pGame->GetDirtyRectFrame();
    if (!pScreen) return false;
    // Recorded before the steps that can fail, so after a failure an unforced call waits for
    // another change of the layout.
    m_CRCAtLastCapture = ComputeLayoutCRC();
    DeleteThumbnailFrame();
    CFrame Captured;
    if (!Captured.Create(kThumbnailWidth, kThumbnailHeight, GetGameBitDepth())) return false;
    CRect Source;
    GetCaptureRect(&Source);
    CRect Dest(0, 0, kThumbnailWidth, kThumbnailHeight);
    Captured.Blit(pScreen, &Source, &Dest, &GetBlitFilterScale());
    if (!EncodeThumbnail(&Captured)) return false;
    const bool bSaved = SaveThroughOwner();
    // Decoded even when the save failed, because the stored bytes are already the new ones and the
    // frame must match them. What is shown is the compressed picture, not the raw capture.
    DecodeThumbnail();
    if (!bSaved) return false;
    if (CMegOVision* pPanel = GetMegOVision())
    {
        pPanel->SetPicture(m_pThumbnailFrame, 10.0f, false);
        pPanel->AddText(g_ThumbnailUpdatedText.GetString(), 0);
        CJString Bytes;
        Bytes.Format("%u bytes", m_CompressedThumbnailSize);
        pPanel->AddText(Bytes, 0);
    }
    return true;
}

bool CBrickLayout::EncodeThumbnail(CFrameInterface* pFrame)
{
    CFile File;
    CMemFileBuf* pBuffer = JNEW CMemFileBuf;
    File.Attach(pBuffer, CFile::modeWrite | CFile::modeRead);
    // On failure, or with no output, the previous JPEG bytes remain in place.
    if (!WriteFrameAsJPEG(pFrame, &File, static_cast<int>(m_ThumbnailQuality), 1) || pBuffer->GetLengthU32() == 0)
    {
        Log(ELogLevel::Error, "The thumbnail could not be encoded");
        return false;
    }
    const u32 Size = pBuffer->GetLengthU32();
    u8* pBytes = JNEW u8[Size];
    std::memcpy(pBytes, pBuffer->GetData(), Size);
    delete[] m_pCompressedThumbnail;
    m_pCompressedThumbnail = pBytes;
    m_CompressedThumbnailSize = Size;
    return true;
}

// Rebuilds the frame from the stored bytes. The old frame goes first, so any failure leaves
// m_pThumbnailFrame null.
void CBrickLayout::DecodeThumbnail()
{
    DeleteThumbnailFrame();
    int Width = 0;
    int Height = 0;
    // The declared size is read first, so a picture of another size is turned away without being
    // decoded.
    if (!ReadJPEGSize(m_pCompressedThumbnail, m_CompressedThumbnailSize, &Width, &Height)) return;
    if (Width != kThumbnailWidth || Height != kThumbnailHeight) return;
    // The reader works on a copy: the blob stays the layout's.
    u8* pCopy = JNEW u8[m_CompressedThumbnailSize];
    std::memcpy(pCopy, m_pCompressedThumbnail, m_CompressedThumbnailSize);
    CFile File;
    File.Attach(JNEW CMemFileBuf(pCopy, m_CompressedThumbnailSize, 1), CFile::modeRead);
    CFrame* pFrame = JNEW CFrame;
    // The header only declared a size; the decoded frame is measured as well before it is
    // accepted.
    if (!ReadJPEGIntoFrame(pFrame, &File) || pFrame->GetWidth() != kThumbnailWidth ||
        pFrame->GetHeight() != kThumbnailHeight)
    {
        delete pFrame;
        return;
    }
    pFrame->ApplyPostCacheFilters(false, true, -1);
    m_pThumbnailFrame = pFrame;
}

// The layout keeps ownership of the returned frame. The pointer is good only until the next
// DeleteThumbnailFrame, which a capture or a decode also calls.
CFrame* CBrickLayout::GetThumbnail()
{
    if (!m_pThumbnailFrame && m_CompressedThumbnailSize > 0) DecodeThumbnail();
    if (m_pThumbnailFrame) return m_pThumbnailFrame;
    // The placeholder is kept in the same member as a real picture, so later calls return it
    // without trying to decode again.
    CFrame* pFrame = JNEW CFrame;
    pFrame->Create(kThumbnailWidth, kThumbnailHeight, GetGameBitDepth());
    pFrame->BlitClipped(g_FrameList.GetItemByName("Large Folder"), 0, 0, &GetBlitNormal());
    m_pThumbnailFrame = pFrame;
    return pFrame;
}
