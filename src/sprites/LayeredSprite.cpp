// CLayeredSprite and CSpriteLayer: layer fractions, drawing and recording the layers, and the sound triggers.
#include "sprites/LayeredSprite.h"

#include "blit/BlitAsShadow.h"
#include "blit/BlitType.h"
#include "foundation/Assert.h"
#include "frames/Frame.h"
#include "frames/LevelEditorState.h"
#include "frames/Sequence.h"
#include "math/Random.h"
#include "object/BlockReader.h"
#include "object/NetworkMessageStream.h"
#include "sound/SoundList.h"
#include "sprites/SpriteAI.h"
#include "sprites/SpriteHooks.h"

#include <cmath>
#include <optional>

namespace
{
// Draws a sprite from a stack of layers and sends what it draws and plays to a recording stream
// when there is one. A layer turns its fraction into a frame index; the advance methods go through
// SetFraction so that the two agree, while SetFrameIndex sets the index alone. Draw blits the
// visible layers in list order and writes the same frame and place to the stream. Sounds follow a
// pair of paths: PlaySound writes a block tagged with this reader, and PlaySoundFromStream reads
// that block back and plays it.
CBlockReaderFunction s_PlaySoundReader("!PlaySoundFromStream", 3, &CLayeredSprite::PlaySoundFromStream);
}

// Applies the fraction again because the frame index depends on the frame count: at 0.5, a change
// from 10 to 20 frames moves the index from 5 to 10. A layer whose index was set directly restarts
// at 0.
void CSpriteLayer::SetSequence(CSequence* pSequence)
{
    m_pSequence = pSequence;
    SetFraction(m_Fraction == -1.0f ? 0.0f : m_Fraction);
}

void CSpriteLayer::SetFraction(float Fraction)
{
    m_Fraction = Fraction;
    const u32 n = m_pSequence ? m_pSequence->GetTotalFrames() : 0;
    // The end needs its own case: with 10 frames, 0.99 gives index 9, but 1.0 would give 10, one
    // past the last frame. Without a sequence or frames the index is 0.
    if (Fraction >= 1.0f)
        m_FrameIndex = n ? n - 1 : 0;
    else if (Fraction > 0.0f)
        m_FrameIndex = static_cast<u32>(static_cast<float>(n) * Fraction);
    else
        m_FrameIndex = 0;
}

bool g_bShowingLayoutInEditor = false;

void CSpriteLayer::SetRandomFraction()
{
    SetFraction(g_bShowingLayoutInEditor ? 0.0f : g_Random.GetRandomFloat(0.0f, 1.0f));
}

// The index is not checked against the sequence. Advancing from the -1 left here shows frame 0
// until the fraction climbs past 0, so set a fraction before animating again.
void CSpriteLayer::SetFrameIndex(u32 Index)
{
    m_FrameIndex = Index;
    m_Fraction = -1.0f;
}

CFrame* CSpriteLayer::GetFrame() const
{
    return m_pSequence ? m_pSequence->GetFrame(m_FrameIndex) : nullptr;
}

int CSpriteLayer::GetSequenceIndex() const
{
    return g_SequenceList.FindIndexOfObject(m_pSequence);
}

// Assumes 60 updates a second: 15 frames at 30 frames per second give 30 / (15 * 60) = 1/30, so
// the run takes 30 updates, or half a second. The layer must have a sequence.
float CSpriteLayer::GetFractionPerUpdate() const
{
    return m_pSequence->GetFramesPerSecond() / (static_cast<float>(m_pSequence->GetTotalFrames()) * 60.0f);
}

// Stops at exactly 1, which holds the last frame; further calls with a positive step keep
// returning true.
bool CSpriteLayer::AdvanceFraction(float Delta)
{
    const float f = m_Fraction + Delta;
    if (f >= 1.0f)
    {
        SetFraction(1.0f);
        return true;
    }
    SetFraction(f);
    return false;
}

void CSpriteLayer::AdvanceLooping(float Delta)
{
    // Past 1, the whole turns are taken off: 2.5 becomes 2.5 - (3 - 1) = 0.5. Exactly 1 is kept
    // and shows the last frame.
    float f = m_Fraction + Delta;
    // A sequence without frames steps by an infinite fraction; a huge step would never wrap by ones.
    if (!std::isfinite(f))
        f = 0.0f;
    else if (f > 1.0f)
        f -= std::ceil(f) - 1.0f;
    SetFraction(f);
}

// The sprite owns its layers, so a layer must not be deleted elsewhere while it is still in the
// list.
CLayeredSprite::~CLayeredSprite()
{
    for (u32 i = m_Layers.GetNumItems(); i-- > 0;)
        delete m_Layers[i];
    m_Layers.RemoveAll();
}

int CLayeredSprite::AddLayer(CSequence* pSequence)
{
    return static_cast<int>(m_Layers.Add(JNEW CSpriteLayer(pSequence)));
}

void CLayeredSprite::Update()
{
    // Saved before the base update, so that a move made there shows as the difference between the
    // two positions.
    m_PrevPosition = m_Position;
    CSprite::Update();
}

void CLayeredSprite::Draw(CFrameInterface* pDest)
{
    CNetworkMessageStream* pStream = (m_Flags & SPRITE_FLAG_NOT_RECORDED) ? nullptr : GetSpriteRecordingStream();
    // A hidden sprite also skips its AI's drawing and the editor overlay, not just its layers.
    if (!(m_Flags & SPRITE_FLAG_VISIBLE)) return;
    for (u32 i = 0; i < m_Layers.GetNumItems(); ++i)
    {
        CSpriteLayer* pLayer = m_Layers[i];
        if (!(pLayer->m_Flags & SPRITE_LAYER_VISIBLE)) continue;
        const int X = m_DrawX + pLayer->m_Offset.x;
        const int Y = m_DrawY + pLayer->m_Offset.y;
        if (CFrame* pFrame = pLayer->GetFrame()) pDest->BlitClipped(pFrame, X, Y, m_pBlitType);
        // Recorded even without a frame: the reader then draws nothing.
        if (pStream) WriteDrawBlock(pStream, pLayer->GetSequenceIndex(), pLayer->m_FrameIndex, X, Y);
    }
    if (m_pAI) m_pAI->Draw(this, pDest);
    if (IsLevelEditorOpen()) DrawSpriteEditorOverlay(pDest, this);
}

// Uses the shadow blit in place of the sprite's own blit type, and writes nothing to the recording
// stream.
void CLayeredSprite::DrawShadow(CFrameInterface* pDest)
{
    if (!(m_Flags & SPRITE_FLAG_VISIBLE) || (m_Flags & SPRITE_FLAG_NO_SHADOW)) return;
    const CPoint& Shadow = GetShadowOffset();
    for (u32 i = 0; i < m_Layers.GetNumItems(); ++i)
    {
        CSpriteLayer* pLayer = m_Layers[i];
        if (!(pLayer->m_Flags & SPRITE_LAYER_VISIBLE)) continue;
        if (CFrame* pFrame = pLayer->GetFrame())
            pDest->BlitClipped(pFrame, m_DrawX + pLayer->m_Offset.x + Shadow.x, m_DrawY + pLayer->m_Offset.y + Shadow.y,
                               &GetBlitAsShadow());
    }
    if (m_pAI) m_pAI->DrawShadow(this, pDest);
}

void CLayeredSprite::GetFrameRect(CRect* pOut)
{
    *pOut = CRect(0, 0, 0, 0);
    for (u32 i = 0; i < m_Layers.GetNumItems(); ++i)
    {
        CSpriteLayer* pLayer = m_Layers[i];
        if (!(pLayer->m_Flags & SPRITE_LAYER_VISIBLE)) continue;
        if (CFrame* pFrame = pLayer->GetFrame())
        {
            CRect Rect;
            pFrame->GetRect(&Rect);
            pOut->Union(Rect);
        }
    }
}

CFrame* CLayeredSprite::GetCurFrame()
{
    // Layer 0 stands for the whole sprite here, even when its visible flag is off.
    return m_Layers.GetNumItems() ? m_Layers[0]->GetFrame() : nullptr;
}

CFrame* CLayeredSprite::GetLayerFrame(int LayerNumber)
{
    if (LayerNumber < 0 || static_cast<u32>(LayerNumber) >= m_Layers.GetNumItems()) return nullptr;
    return m_Layers[static_cast<u32>(LayerNumber)]->GetFrame();
}

// Unlike GetLayerFrame, this does no range check of its own: the caller must pass the index of an
// existing layer.
CPoint CLayeredSprite::GetLayerOffset(int LayerNumber)
{
    return m_Layers[static_cast<u32>(LayerNumber)]->m_Offset;
}

bool CLayeredSprite::TestLayerFlags(int LayerNumber, u32 Mask)
{
    // Every bit of Mask must be set: a layer that is visible but not solid fails a test for both.
    return (m_Layers[static_cast<u32>(LayerNumber)]->m_Flags & Mask) == Mask;
}

void CLayeredSprite::PlaySound(int Index)
{
    if (Index == 0 || Index == -1) return;
    if (CNetworkMessageStream* pStream = GetSpriteRecordingStream())
    {
        pStream->BeginBlock(&s_PlaySoundReader, 4);
        pStream->WriteListItemReference(Index, &g_SoundList);
    }
    g_SoundList.PlaySound(Index);
}

void CLayeredSprite::PlaySoundByName(const char* Name)
{
    // PlaySound ignores the -1 passed here, so a name that comes back as -1 neither plays nor
    // writes a block.
    PlaySound(g_SoundList.Find(Name, -1));
}

void CLayeredSprite::PlaySoundFromStream(CNetworkMessageStream* pStream)
{
    // A demo is outside input: an unknown sound fails the playback, never the process.
    std::optional<CDataReadScope> Scope;
    // Opens a scope only when no read is under way; the optional keeps it alive until the method
    // returns.
    if (!CDataReadScope::IsReading()) Scope.emplace("Demo");
    const int Index = pStream->ReadListItemReference(&g_SoundList);
    // Plays through the list directly, since PlaySound would record the sound a second time if a
    // recording were running.
    if (Index >= 0) g_SoundList.PlaySound(Index);
}
