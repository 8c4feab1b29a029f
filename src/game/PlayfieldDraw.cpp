// The playfield's drawing: the background's layers, the sprite lists with their shadows, the count-down over frozen
// balls, "Game Over"; the effect sprites and spark bursts; the demo blocks of each and their readers.
#include "game/Playfield.h"

#include "blit/BlitType.h"
#include "foundation/Log.h"
#include "foundation/VirtualArray.h"
#include "frames/Color.h"
#include "frames/DirtyRectFrame.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/LevelEditorState.h"
#include "frames/ProxyFrame.h"
#include "frames/Sequence.h"
#include "game/BallCountDownDisplayOptions.h"
#include "game/BrickLayer.h"
#include "game/BrickStyleSheet.h"
#include "game/DemoRecorder.h"
#include "game/EffectSprite.h"
#include "game/GameClock.h"
#include "game/GameHost.h"
#include "game/GeneralObjects.h"
#include "game/ListedItems.h"
#include "game/MainMenuOptions.h"
#include "math/FPoint.h"
#include "math/Random.h"
#include "object/BlockReader.h"
#include "object/NetworkMessageStream.h"
#include "rounds/BrickLayout.h"
#include "sound/MusicMixer.h"
#include "sound/SoundList.h"
#include "sprites/Background.h"
#include "sprites/ParticleGenerator.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"

#include <cmath>
#include <cstdio>

// SpawnSparks reads this for each burst and hands it to ThrottleSparkCount, so bursts shrink once
// more than 500 effects are alive.
u32 g_LiveEffectCount = 0;

namespace
{
const float kTwoPi = 6.2831855f;
// A cone this wide (a full turn less one degree) throws the particles straight away from the centre.
const float kRadialCone = 6.2657327f;

// Gives null for an unknown name, and callers pass that on to the blit as it is.
CBlitType* FindBlitTypeByName(const char* Name)
{
    CBlitTypeList* pList = GetBlitTypeList();
    const int Index = pList->Find(Name, -1);
    return Index >= 0 ? pList->GetValue(Index) : nullptr;
}

CFrame* FrameAt(s32 Index)
{
    // Index 0 counts as "no image" just like a negative one, so the list is not asked for it.
    return Index > 0 ? g_FrameList.GetItem(Index) : nullptr;
}

int DetailLevel()
{
    // Without a game object the full level 2 applies, at which the mid layer and the shadows are
    // drawn too.
    return g_pGame ? g_pGame->GetBackgroundDetailLevel() : 2;
}

// Blits a whole image at (0, 0) in a tracking mode of the back buffer (when it is one), then back to mode 0.
void BlitLayer(CFrameInterface* pFrame, CDirtyRectFrame* pDirty, CFrame* pImage, int Mode, CBlitType* pBlitType)
{
    // Returning before the tracking mode is touched lets callers pass an optional image unchecked.
    if (!pImage) return;
    if (pDirty) pDirty->SetTrackingMode(Mode);
    pFrame->BlitClipped(pImage, 0, 0, pBlitType);
    if (pDirty) pDirty->SetTrackingMode(CDirtyRectFrame::kTrackNormal);
}

// The back buffer behind a frame or the views and recorders wrapping it; null when there is none (tracking modes
// then do nothing).
CDirtyRectFrame* FindDirtyRectFrame(CFrameInterface* pFrame)
{
    // Peels off one wrapper per turn, so a clipped view of a recorder around the back buffer still
    // leads to the back buffer. The loop ends at the first frame that is not a proxy.
    while (CProxyFrame* pProxy = dynamic_cast<CProxyFrame*>(pFrame))
        pFrame = pProxy->GetFrame();
    return dynamic_cast<CDirtyRectFrame*>(pFrame);
}

// Demo blocks. Points travel as whole pixels over the screen with a margin; an effect's raw velocity, acceleration
// and rate are outside input on replay and must lie within what the game ever spawns.
const int kDemoMinCoordinate = -110, kDemoMaxCoordinate = 910;
const float kMaxDemoSpeed = 1000.0f, kMaxDemoAcceleration = 100.0f, kMaxDemoRate = 100.0f;

// Declared ahead because the reader objects below need the functions' addresses.
void ReadSpriteListBlock(CNetworkMessageStream* pStream);
void ReadClippingBlock(CNetworkMessageStream* pStream);
void ReadMidLayerBlock(CNetworkMessageStream* pStream);
void ReadEffectBlock(CNetworkMessageStream* pStream);
void ReadSparksBlock(CNetworkMessageStream* pStream);
void ReadSmallSparksBlock(CNetworkMessageStream* pStream);

// Each of these objects ties a block's writer to its reader: the drawing and spawning methods pass
// it to BeginBlock, and the function named here reads the fields back. A change to the order or
// range of a field must be made on both sides, and it makes demos recorded earlier unreadable.
CBlockReaderFunction s_SpriteListReader("!CPlayfield::DrawSpriteListFromStream", 3, &ReadSpriteListBlock);
CBlockReaderFunction s_ClippingReader("!CPlayfield::AdjustClippingRectFromStream", 3, &ReadClippingBlock);
CBlockReaderFunction s_MidLayerReader("!CPlayfield::DrawMidLayerFromStream", 3, &ReadMidLayerBlock);
CBlockReaderFunction s_EffectReader("!CPlayfield::SpawnAnimatedEffectSpriteFromStream", 3, &ReadEffectBlock);
CBlockReaderFunction s_SparksReader("!CPlayfield::SpawnSparksFromStream", 3, &ReadSparksBlock);
CBlockReaderFunction s_SmallSparksReader("!CPlayfield::SpawnSparksFromStreamSmallFormat", 3, &ReadSmallSparksBlock);

// A value that does not fit what its writer could have written: the demo is damaged.
void ReportDamagedBlock(const char* What)
{
    Log(ELogLevel::Warning, "Demo: %s is out of range.", What);
    // The failure is marked only inside a read scope; outside one the warning is all that happens.
    // The readers return this call directly and so drop the block.
    if (CDataReadScope::IsReading()) CDataReadScope::MarkFailed();
}

// Truncated to [0, Max]; not a number counts as 0.
int TruncateToRange(float Value, int Max)
{
    // Written as a negated comparison so that a value that is not a number ends here too. The
    // upper limit is also tested before the cast, because converting a float too large for int is
    // undefined. With a Max of 30, 19.75 gives 19 and 45 gives 30.
    if (!(Value > 0.0f)) return 0;
    if (Value >= static_cast<float>(Max)) return Max;
    return static_cast<int>(Value);
}

bool IsWithin(float Value, float Limit)
{
    // Not a number fails both comparisons and so counts as outside, which the effect reader relies
    // on.
    return Value >= -Limit && Value <= Limit;
}

// An angle in [-2 pi, 2 pi] as one byte, and back.
u8 AngleToByte(float Angle)
{
    // Angles beyond a full turn either way are clamped, not wrapped. An angle of 0 becomes 127.5,
    // truncated to 127, which ByteToAngle turns into about -0.025: the round trip is not exact.
    return static_cast<u8>(TruncateToRange((Angle + kTwoPi) / (2.0f * kTwoPi) * 255.0f, 255));
}

float ByteToAngle(u8 Byte)
{
    // Byte 0 gives -2 pi and 255 gives 2 pi, in steps of about 0.049 radians.
    return static_cast<float>(Byte) * (2.0f * kTwoPi) / 255.0f - kTwoPi;
}

void ReadSpriteListBlock(CNetworkMessageStream* pStream)
{
    const int Index = pStream->ReadIntAsBits(0, 8);
    CPlayfield* pPlayfield = GetPlayfield();
    CFrameInterface* pTarget = CDemoRecorder::Instance().GetPlaybackTarget();
    // GetSpriteListByIndex would answer a bad index with null and nothing would be drawn; testing
    // here gets the damage reported instead.
    if (Index < 0 || Index > 8) return ReportDamagedBlock("a sprite list");
    if (pPlayfield && pTarget) pPlayfield->DrawSpriteList(pPlayfield->GetSpriteListByIndex(Index), pTarget);
}

void ReadClippingBlock(CNetworkMessageStream* pStream)
{
    bool bOn = false;
    pStream->ReadBool(&bOn);
    CPlayfield* pPlayfield = GetPlayfield();
    // The recorder is given the address of the playfield's own rectangle, not a copy. Null
    // switches the clipping off, which is also what happens without a playfield.
    CDemoRecorder::Instance().SetPlaybackClipping(bOn && pPlayfield ? &pPlayfield->m_PlayArea : nullptr);
}

void ReadMidLayerBlock(CNetworkMessageStream*)
{
    CPlayfield* pPlayfield = GetPlayfield();
    CFrameInterface* pTarget = CDemoRecorder::Instance().GetPlaybackTarget();
    // The block has no fields: the picture is chosen from the replaying playfield's own midground,
    // detail level and animation time.
    if (pPlayfield && pTarget) pPlayfield->DrawMidLayer(pTarget);
}

void ReadEffectBlock(CNetworkMessageStream* pStream)
{
    // The fields must be read in the order SpawnAnimatedEffectSprite writes them: sequence, list,
    // three flags, position, then the optional values whose flag is set.
    const int Sequence = pStream->ReadListItemReference(&g_SequenceList);
    if (Sequence < 0) return;
    const int List = pStream->ReadIntAsBits(0, 2);
    bool bVelocity = false, bAcceleration = false, bRate = false;
    pStream->ReadBool(&bVelocity);
    pStream->ReadBool(&bAcceleration);
    pStream->ReadBool(&bRate);
    CFPoint Position, Velocity, Acceleration;
    pStream->ReadFPointAsBits(&Position, kDemoMinCoordinate, kDemoMaxCoordinate, 0, 0);
    // The writer leaves out a rate of exactly 1, so 1 must be the value when the flag is off.
    float Rate = 1.0f;
    if (bVelocity && !pStream->Read(&Velocity)) return;
    if (bAcceleration && !pStream->Read(&Acceleration)) return;
    if (bRate && !pStream->Read(&Rate)) return;
    // The ranges are judged after the fields have been read. Lists 0 to 2 are the background
    // sprites, the effects behind and the foreground sprites, the ones an effect may be recorded
    // in.
    if (List < 0 || List > 2) return ReportDamagedBlock("an effect's sprite list");
    if (bVelocity && !(IsWithin(Velocity.x, kMaxDemoSpeed) && IsWithin(Velocity.y, kMaxDemoSpeed)))
        return ReportDamagedBlock("an effect's velocity");
    if (bAcceleration &&
        !(IsWithin(Acceleration.x, kMaxDemoAcceleration) && IsWithin(Acceleration.y, kMaxDemoAcceleration)))
        return ReportDamagedBlock("an effect's acceleration");
    // The negated form also rejects a rate that is not a number. A rate of 0 is valid and spawns
    // the sprite without an animation AI.
    if (!(Rate >= 0.0f && Rate <= kMaxDemoRate)) return ReportDamagedBlock("an effect's rate");
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield) return;
    // Values that were not recorded are passed as null and not as zero points, because an
    // acceleration, even a zero one, also sets the sprite's friction.
    pPlayfield->SpawnAnimatedEffectSprite(false, g_SequenceList.GetItem(Sequence), &Position,
                                          pPlayfield->GetSpriteListByIndex(List), bVelocity ? &Velocity : nullptr,
                                          bAcceleration ? &Acceleration : nullptr, Rate);
}

void ReadSparksBlock(CNetworkMessageStream* pStream)
{
    const int Generator = pStream->ReadListItemReference(&g_ParticleGeneratorInfoList);
    if (Generator < 0) return;
    const int List = pStream->ReadIntAsBits(0, 2);
    const int ExtentX = pStream->ReadIntAsBits(0, 30);
    const int ExtentY = pStream->ReadIntAsBits(0, 15);
    u8 Angle = 0;
    if (!pStream->Read(&Angle)) return;
    CFPoint Centre;
    pStream->ReadFPointAsBits(&Centre, kDemoMinCoordinate, kDemoMaxCoordinate, 0, 0);
    // The limits are those WriteSparksBlock truncates to, so a larger number cannot come from the
    // writer.
    if (List < 0 || List > 2 || ExtentX < 0 || ExtentX > 30 || ExtentY < 0 || ExtentY > 15)
        return ReportDamagedBlock("a spark burst");
    // The full form is replayed as mode 0, a rectangle around the centre, and with the generator's
    // own particle types.
    if (CPlayfield* pPlayfield = GetPlayfield())
        pPlayfield->SpawnSparks(&Centre, 0, static_cast<float>(ExtentX), static_cast<float>(ExtentY),
                                ByteToAngle(Angle), g_ParticleGeneratorInfoList.GetItem(Generator), nullptr,
                                pPlayfield->GetSpriteListByIndex(List));
}

void ReadSmallSparksBlock(CNetworkMessageStream* pStream)
{
    const int Generator = pStream->ReadListItemReference(&g_ParticleGeneratorInfoList);
    if (Generator < 0) return;
    bool bExtent = false;
    pStream->ReadBool(&bExtent);
    int ExtentX = 0;
    u8 Angle = 0;
    // The value that is not recorded is 0: an angle byte of 0 is not an angle of 0.
    float AngleValue = 0.0f;
    // The flag chooses between two fields: a burst with an extent carries no angle, and one
    // without an extent carries the angle instead.
    if (bExtent)
        ExtentX = pStream->ReadIntAsBits(0, 30);
    else
    {
        if (!pStream->Read(&Angle)) return;
        AngleValue = ByteToAngle(Angle);
    }
    CFPoint Centre;
    pStream->ReadFPointAsBits(&Centre, kDemoMinCoordinate, kDemoMaxCoordinate, 0, 0);
    if (ExtentX < 0 || ExtentX > 30) return ReportDamagedBlock("a spark burst");
    // Mode 1 scatters in a circle. The null list makes the particles go to the foreground sprites.
    if (CPlayfield* pPlayfield = GetPlayfield())
        pPlayfield->SpawnSparks(&Centre, 1, static_cast<float>(ExtentX), 0.0f, AngleValue,
                                g_ParticleGeneratorInfoList.GetItem(Generator), nullptr, nullptr);
}

// The sequence indices of the two rising-bubble sparks, looked up once.
bool IsSequenceNamed(CSequence* pSequence, const char* Name, int* pCachedIndex)
{
    // -2 means "not looked up yet" and -1 "looked up and absent", so a missing sequence costs one
    // search and not one for each particle.
    if (*pCachedIndex == -2) *pCachedIndex = g_SequenceList.Find(Name, -1);
    return *pCachedIndex >= 0 && g_SequenceList.GetItem(*pCachedIndex) == pSequence;
}
} // namespace

int ThrottleSparkCount(int Count, u32 LiveEffects)
{
    // Up to 500 live effects a burst keeps its full count; from there the share falls evenly to
    // nothing at 1000. With 750 alive the scale is 0.5, so 20 particles become 10.
    if (LiveEffects <= 500) return Count;
    const float Scale = 1.0f - static_cast<float>(LiveEffects - 500) * 0.002f;
    // Adding 0.5 rounds to the nearest whole number. Above 1000 live effects the scale is
    // negative, which the last line turns into 0.
    const int Throttled = static_cast<int>(static_cast<float>(Count) * Scale + 0.5f);
    return Throttled > 0 ? Throttled : 0;
}

// Background layers.

void CPlayfield::SetBackground(CBackgroundDefinition* pBackground)
{
    m_pBackground = pBackground;
    // The area beside the score board is the default, also when there is no background; a
    // background that hides the score board replaces it further down.
    m_PlayArea = kScoreBoardPlayArea;
    if (pBackground)
    {
        m_pForegroundImage = FrameAt(pBackground->m_ForegroundImage);
        m_pMidgroundSequence = GetListedSequence(pBackground->m_MidgroundSequence);
        m_pBackgroundImage = FrameAt(pBackground->m_BackgroundImage);
        m_bShowScoreboard = pBackground->m_ShowScoreboard;
        // The main menu's backdrop plays under the menu's own music.
        if (!IsDemoPlayingBack() && !(g_pGame && g_pGame->IsInMainMenu()) && pBackground->m_pMusicTracks &&
            CMusicMixer::Instance())
            CMusicMixer::Instance()->SetMixerData(*pBackground->m_pMusicTracks);
        if (!pBackground->m_ShowScoreboard) m_PlayArea = kFullScreenPlayArea;
    }
    else
    {
        // With these cleared, DrawStaticLayers falls back to the gradient and the mid layer and
        // foreground are skipped.
        m_pForegroundImage = nullptr;
        m_pMidgroundSequence = nullptr;
        m_pBackgroundImage = nullptr;
    }
    // The layers and the play area may have changed together, so the game is told to invalidate
    // everything and not single rectangles.
    if (g_pGame) g_pGame->InvalidateAll();
}

void CPlayfield::GetPlainBackgroundColor(int, int Y, int Height, u8* pRed, u8* pGreen, u8* pBlue)
{
    // The shade grows from 0 at the top to just under 96 at the bottom. At Y 300 of 600 it is 48,
    // giving green 64 and blue 144; the largest values for a row inside the height, 87 and 191,
    // still fit a byte. The guard avoids a division by zero.
    const int Shade = Height > 0 ? Y * 96 / Height : 0;
    *pRed = static_cast<u8>(16);
    *pGreen = static_cast<u8>(40 + Shade / 2);
    *pBlue = static_cast<u8>(96 + Shade);
}

void CPlayfield::DrawStaticLayers(CFrameInterface* pFrame)
{
    // Without a background image the backdrop is a plain gradient, so the field never shows bare black.
    if (!m_pBackgroundImage || DetailLevel() == 0)
    {
        CRect Whole;
        pFrame->GetRect(&Whole);
        const int Height = Whole.bottom - Whole.top;
        // The gradient depends on the row alone, so each row is one fill, one pixel high.
        for (int y = Whole.top; y < Whole.bottom; ++y)
        {
            u8 Red, Green, Blue;
            GetPlainBackgroundColor(0, y, Height, &Red, &Green, &Blue);
            pFrame->FillRect(CRect(Whole.left, y, Whole.right, y + 1), CColor(Red, Green, Blue, 255));
        }
    }
    CBlitType* pNormal = FindBlitTypeByName("Normal");
    if (DetailLevel() > 0)
    {
        if (m_pBackgroundImage) pFrame->BlitClipped(m_pBackgroundImage, 0, 0, FindBlitTypeByName("Transparent Mask"));
        // A static midground is painted here from level 1 on. An animated one is left to
        // DrawMidLayer, which draws at level 2 only, so at level 1 it does not appear.
        if (m_pMidgroundSequence && m_pBackground && m_pBackground->IsMidgroundStatic())
            if (CFrame* pMid = m_pMidgroundSequence->GetFrame(0)) pFrame->BlitClipped(pMid, 0, 0, pNormal);
    }
    // What follows reads the background's settings or belongs to a field that has one; without a
    // background the gradient is the whole picture.
    if (!m_pBackground) return;
    if (m_bShowScoreboard && m_pForegroundImage) pFrame->BlitClipped(m_pForegroundImage, 0, 0, pNormal);
    // Painted after the first foreground image and so over it. One that is not static is left to
    // Draw.
    if (m_pBackground->IsForegroundImage2Static())
        if (CFrame* pImage2 = FrameAt(m_pBackground->m_ForegroundImage2)) pFrame->BlitClipped(pImage2, 0, 0, pNormal);
    // Where the score board is hidden the distribution's channel picture shows; without the options object (the
    // tests' playfields) there is none.
    if (!m_bShowScoreboard)
        if (CObject* pOptions = FindOptionalGeneralObject("Main Menu Options", CMainMenuOptions::SGetClassInfo()))
            static_cast<CMainMenuOptions*>(pOptions)->DrawChannelLogo(pFrame);
}

// The frame.

void CPlayfield::DrawSpriteList(CSpriteList* pList, CFrameInterface* pFrame)
{
    // The block holds just the list's index and is begun before the list draws, so whatever the
    // sprites record themselves comes after it. On replay ReadSpriteListBlock calls this method
    // again for the list with the same index.
    if (CNetworkMessageStream* pStream = GetSpriteRecordingStream())
    {
        pStream->BeginBlock(&s_SpriteListReader, 2);
        pStream->WriteIntAsBits(GetSpriteListIndex(pList), 0, 8);
    }
    if (pList) pList->DrawAll(pFrame);
}

void CPlayfield::AdjustClippingRect(CClippedProxyFrame* pClipped, bool bOn)
{
    if (CNetworkMessageStream* pStream = GetSpriteRecordingStream())
    {
        pStream->BeginBlock(&s_ClippingReader, 2);
        pStream->WriteBool(bOn);
    }
    // Clipping is taken off by setting the view's present frame anew. The change is recorded above
    // in both directions, so each call with true needs its counterpart with false, or the replay
    // stays clipped.
    if (bOn)
        pClipped->SetClippingRect(&m_PlayArea);
    else
        pClipped->SetFrame(pClipped->GetFrame());
}

void CPlayfield::DrawMidLayer(CFrameInterface* pFrame)
{
    // Written before the checks below, so the demo marks the place of the mid layer even if the
    // recording game skips it; the replaying game decides by its own detail level.
    if (CNetworkMessageStream* pStream = GetSpriteRecordingStream()) pStream->BeginBlock(&s_MidLayerReader, 2);
    if (!m_pMidgroundSequence || DetailLevel() != 2) return;
    CFrame* pMid = m_pMidgroundSequence->GetFrameForTime(GetAnimationMilliseconds());
    // A missing background counts as static. The static picture is already in the static layer, so
    // drawing it in restricted mode only has to cover the cells that changed beneath it.
    const bool bStatic = !m_pBackground || m_pBackground->IsMidgroundStatic();
    BlitLayer(pFrame, FindDirtyRectFrame(pFrame), pMid,
              bStatic ? CDirtyRectFrame::kTrackRestricted : CDirtyRectFrame::kTrackNormal,
              FindBlitTypeByName("Normal"));
}

void CPlayfield::DrawShadows(CFrameInterface* pFrame)
{
    // Only the lists of things in play cast shadows. Effects and the background and foreground
    // sprites are left out.
    CSpriteList* const Lists[] = {m_pShip, m_pBricks, m_pBalls, m_pBonusBalls, m_pPowerUps, m_pShots};
    for (CSpriteList* pList : Lists)
        pList->DrawShadows(pFrame);
}

void CPlayfield::Draw(CFrameInterface* pFrame)
{
    // Looked up once from the frame passed in and used again for both foreground images below.
    CDirtyRectFrame* pDirty = FindDirtyRectFrame(pFrame);
    CClippedProxyFrame Clipped(pFrame);
    AdjustClippingRect(&Clipped, true);
    DrawSpriteList(m_pBackgroundSprites, &Clipped);
    // While the level editor is open the background's creature layers show where they would be: the back group
    // under the mid layer, the front group over the sprites.
    if (GetPlayfieldEditorHooks().pDrawBackgroundLayers) GetPlayfieldEditorHooks().pDrawBackgroundLayers(&Clipped, 1);
    DrawMidLayer(&Clipped);
    if (m_pBackground && m_pBackground->m_DrawShadows && DetailLevel() == 2)
    {
        // The offset belongs to the sprite class and not to a single sprite, so it must be set
        // before the shadows are drawn. Drawing the shadows ahead of the lists below keeps them
        // from darkening those sprites.
        CSprite::SetShadowOffset(m_pBackground->m_ShadowOffset);
        DrawShadows(&Clipped);
    }
    // The order is the stacking order, with later lists over earlier ones: balls cover bricks, and
    // the foreground sprites, where effects go by default, cover the rest. It is unrelated to the
    // demo index order in GetSpriteListIndex.
    CSpriteList* const Lists[] = {m_pEffectsBehind, m_pShip,     m_pBricks, m_pBalls,
                                  m_pBonusBalls,    m_pPowerUps, m_pShots,  m_pForegroundSprites};
    for (CSpriteList* pList : Lists)
        DrawSpriteList(pList, &Clipped);
    if (GetPlayfieldEditorHooks().pDrawBackgroundLayers) GetPlayfieldEditorHooks().pDrawBackgroundLayers(&Clipped, 0);
    CBlitType* pNormal = FindBlitTypeByName("Normal");
    // The foreground lies over the sprites: while it is part of the static layer only the cells that changed below
    // it are repainted; without the score board it is drawn whole.
    if (m_pForegroundImage)
        BlitLayer(&Clipped, pDirty, m_pForegroundImage,
                  m_bShowScoreboard ? CDirtyRectFrame::kTrackRestricted : CDirtyRectFrame::kTrackNormal, pNormal);
    // The second foreground image is optional; BlitLayer ignores the null frame that FrameAt gives
    // for index 0.
    if (m_pBackground)
        BlitLayer(&Clipped, pDirty, FrameAt(m_pBackground->m_ForegroundImage2), CDirtyRectFrame::kTrackRestricted,
                  pNormal);
    // Clipping ends before "Game Over", which is drawn on the unclipped frame.
    AdjustClippingRect(&Clipped, false);
    if (m_bGameOver)
    {
        if (CFrame* pGameOver = g_FrameList.GetItem(g_FrameList.Find("Game Over", -1)))
        {
            // Centred in a strip 615 pixels wide that begins at x 11, not in the whole frame: a
            // picture 215 wide starts at 11 + 200 = 211. Vertically the whole frame height counts.
            const int x = 11 + (615 - static_cast<int>(pGameOver->GetWidth())) / 2;
            const int y = (static_cast<int>(pFrame->GetHeight()) - static_cast<int>(pGameOver->GetHeight())) / 2;
            pFrame->BlitClipped(pGameOver, x, y, FindBlitTypeByName("Transparent Mask"));
        }
    }
}

void CPlayfield::DrawBallCountDown(CFrameInterface* pFrame)
{
    // A field without a score board gets none of what follows: neither the brick layer, nor the
    // automatic thumbnail, nor the count.
    if (!m_bShowScoreboard) return;
    // The editor shows the round's bricks itself: the laying machine it started with the round stays frozen at its
    // start below the screen, and its top would peek over the bottom edge.
    if (m_pBrickLayer && !IsLevelEditorOpen()) m_pBrickLayer->Draw(pFrame);
    // The first frame in play is the round's automatic thumbnail (once per layout change).
    if (m_bThumbnailPending)
    {
        // Cleared before the capture, so there is one attempt even when no layout is present, and
        // a draw made during the capture would not start a second one.
        m_bThumbnailPending = 0;
        if (CBrickLayout* pLayout = GetCurrentLayout()) pLayout->CaptureThumbnail(false);
    }
    if (m_FreezeTime <= 0.0f) return;
    // Rounds up so that the count shows whole seconds still to go: 2.3 gives 3 and exactly 3.0
    // stays 3. A tiny rest such as 0.0005 would truncate to 0, which the next line lifts to 1.
    int Count = static_cast<int>(m_FreezeTime + 0.999f);
    if (Count < 1) Count = 1;
    CBallCountDownDisplayOptions* pOptions =
        FindGeneralObjectAs<CBallCountDownDisplayOptions>("Ball Count Down Display Options");
    // Without the options object a plain number in the default font still shows the count.
    CFont* pFont = pOptions && pOptions->m_Font > 0 ? g_FontList.GetItem(pOptions->m_Font) : nullptr;
    // Also reached when the options name a font that the list does not return.
    if (!pFont) pFont = g_FontList.GetItemByName("OCR Monospaced Numbers");
    CFrame* pBadge = pOptions ? FrameAt(pOptions->m_Frame) : nullptr;
    CJString Text;
    Text.Format("%d", Count);
    // Each ball in the main list shows the same number; the bonus balls show none.
    for (CSprite* pBall = m_pBalls->pHead; pBall; pBall = pBall->pNext)
    {
        const int x = static_cast<int>(pBall->m_Position.x);
        const int y = static_cast<int>(pBall->m_Position.y);
        // The badge goes first so that the number lies on top of it. Without options there is no
        // badge, and the number sits 30 pixels above the ball's position.
        if (pBadge && pOptions)
            pFrame->BlitClipped(pBadge, x + pOptions->m_FrameX, y + pOptions->m_FrameY, FindBlitTypeByName("Normal"));
        if (pFont)
            pFont->DrawText(pFrame, x + (pOptions ? pOptions->m_FontX : 0), y + (pOptions ? pOptions->m_FontY : -30),
                            Text, 1);
    }
}

int CPlayfield::GetSpriteListIndex(const CSpriteList* pList) const
{
    // These positions are written into demos and must stay the same as in GetSpriteListByIndex.
    // The first three are the lists that effects and spark bursts may name, since their blocks
    // store 0 to 2 only. A list not found here, null included, is reported as 0.
    const CSpriteList* const Lists[] = {m_pBackgroundSprites, m_pEffectsBehind, m_pForegroundSprites,
                                        m_pPowerUps,          m_pShots,         m_pBricks,
                                        m_pBonusBalls,        m_pShip,          m_pBalls};
    for (int i = 0; i < 9; ++i)
        if (Lists[i] == pList) return i;
    return 0;
}

CSpriteList* CPlayfield::GetSpriteListByIndex(int Index) const
{
    // Must keep the order of GetSpriteListIndex; if one table is changed alone, replayed draws and
    // effects go to the wrong list.
    CSpriteList* const Lists[] = {m_pBackgroundSprites, m_pEffectsBehind, m_pForegroundSprites,
                                  m_pPowerUps,          m_pShots,         m_pBricks,
                                  m_pBonusBalls,        m_pShip,          m_pBalls};
    return Index >= 0 && Index < 9 ? Lists[Index] : nullptr;
}

// Effects.

CSprite* CPlayfield::SpawnAnimatedEffectSprite(bool bNoRecord, CSequence* pSequence, const CFPoint* pPosition,
                                               CSpriteList* pList, const CFPoint* pVelocity,
                                               const CFPoint* pAcceleration, float Rate)
{
    // Tested before the sprite is allocated and before anything is recorded, so a refused effect
    // leaves no trace. Callers must expect null.
    if (!pSequence || pSequence->GetTotalFrames() == 0) return nullptr;
    if (!pList) pList = m_pForegroundSprites;
    CSprite* pSprite = JNEW CSprite;
    // A recorded effect is spawned again on replay, where it animates by itself: its own draws stay out of the demo.
    if (CNetworkMessageStream* pStream = GetSpriteRecordingStream())
    {
        // The flag is set even with bNoRecord: the particles of a burst write no block of their
        // own, as WriteSparksBlock has recorded the burst, yet their draws must stay out of the
        // demo too.
        pSprite->m_Flags |= SPRITE_FLAG_NOT_RECORDED;
        const int SequenceIndex = g_SequenceList.FindIndexOfObject(pSequence);
        if (!bNoRecord && SequenceIndex >= 0)
        {
            pStream->BeginBlock(&s_EffectReader, 2);
            pStream->WriteListItemReference(SequenceIndex, &g_SequenceList);
            // The stored range is 0 to 2, so a recorded effect must go into one of the first three
            // lists of GetSpriteListIndex.
            pStream->WriteIntAsBits(GetSpriteListIndex(pList), 0, 2);
            pStream->WriteBool(pVelocity != nullptr);
            pStream->WriteBool(pAcceleration != nullptr);
            // The three flags come before the position and tell the reader which of the optional
            // values follow it.
            pStream->WriteBool(Rate != 1.0f);
            pStream->WriteFPointAsBits(pPosition, kDemoMinCoordinate, kDemoMaxCoordinate, 0, 0);
            if (pVelocity) pStream->Write(*pVelocity);
            if (pAcceleration) pStream->Write(*pAcceleration);
            if (Rate != 1.0f) pStream->Write(Rate);
        }
    }
    pSprite->SetPosition(*pPosition);
    if (pVelocity) pSprite->m_Velocity = *pVelocity;
    if (pAcceleration)
    {
        pSprite->m_Acceleration = *pAcceleration;
        // Friction comes with the pointer, not with the size of the acceleration: sparks pass a
        // zero acceleration and still get 0.95.
        pSprite->m_Friction = 0.95f;
    }
    pSprite->UseSequence(pSequence);
    // A sequence without a blit type of its own (one made in code, or a damaged one) keeps the sprite's default.
    if (CBlitType* pBlitType = pSequence->GetBlitType()) pSprite->m_pBlitType = pBlitType;
    // Turns frames per second into frames per update at 60 updates a second: a sequence of 30
    // frames per second at rate 1 advances 0.5 frames each time. At rate 0 no AI is added.
    if (Rate != 0.0f) pSprite->AddAI(JNEW CEffectSpriteAI(pSequence->GetFramesPerSecond() * Rate / 60.0f));
    pList->AddSprite(pSprite);
    return pSprite;
}

void CPlayfield::SpawnEffectAtSprite(CSprite* pAt, CSequence* pSequence)
{
    SpawnAnimatedEffectSprite(false, pSequence, &pAt->m_Position, nullptr, nullptr, nullptr, 1.0f);
}

void CPlayfield::SpawnSparks(const CFPoint* pCentre, int Mode, float ExtentX, float ExtentY, float Angle,
                             CParticleGeneratorInfo* pGenerator, CBrickStyleSheet* pStyleSheet, CSpriteList* pList)
{
    if (!pGenerator) return;
    // Recorded before the count is throttled, so the replay thins the burst by its own number of
    // live effects and may show another number of particles.
    if (CNetworkMessageStream* pStream = GetSpriteRecordingStream())
        WriteSparksBlock(pStream, pCentre, Mode, ExtentX, ExtentY, Angle, pGenerator, pStyleSheet, pList);
    // A style sheet replaces the particle types only; count, speed and cone still come from the
    // generator.
    const CParticleTypesList& Types = pStyleSheet ? pStyleSheet->m_BreakParticleTypes : pGenerator->m_ParticleTypes;
    const int Count = ThrottleSparkCount(static_cast<int>(pGenerator->m_NumParticles), g_LiveEffectCount);
    if (Count <= 0 || Types.GetNumItems() == 0) return;
    // From pixels per second to pixels per update at 60 updates a second: 120 becomes 2.
    const float Speed = pGenerator->m_Velocity / 60.0f;
    const float Cone = pGenerator->m_ConeAngle;
    // Each type gets its share of the burst in list order; weights that sum to 0 give no particle at all.
    CArrayPOD<s32> TypeIndices;
    Types.ApportionParticles(static_cast<u32>(Count), &TypeIndices);
    // The cached indices live on between calls and start at -2, the mark IsSequenceNamed takes for
    // "not looked up yet".
    static int s_SmallBubbles = -2, s_Bubbles = -2;
    for (u32 i = 0; i < TypeIndices.GetNumItems(); ++i)
    {
        const s32 TypeIndex = TypeIndices[i];
        // An index outside the type list is skipped, so a burst may end up smaller than Count.
        if (TypeIndex < 0 || static_cast<u32>(TypeIndex) >= Types.GetNumItems()) continue;
        const CParticleType& Type = Types[static_cast<u32>(TypeIndex)];
        CSequence* pSequence = GetListedSequence(Type.m_Sequence);
        if (!pSequence) continue;
        // Each particle animates up to a quarter slower or faster, so that the burst does not
        // change frames in step.
        const float Rate = g_Random.GetRandomFloat(0.75f, 1.25f);
        CFPoint Position = *pCentre;
        // Mode 0 spreads the particles over a rectangle reaching the extents to either side of the
        // centre. Any other mode uses a circle of radius ExtentX and ignores ExtentY.
        if (Mode == 0)
        {
            Position.x += g_Random.GetRandomFloat(-ExtentX, ExtentX);
            Position.y += g_Random.GetRandomFloat(-ExtentY, ExtentY);
        }
        else
        {
            // The distance is picked evenly along the radius and then turned by a random angle, so
            // the particles lie denser towards the middle than they would if spread evenly over
            // the area.
            CFPoint Offset(g_Random.GetRandomFloat(0.0f, ExtentX), 0.0f);
            Offset.Rotate(g_Random.GetRandomFloat(0.0f, kTwoPi));
            Position.x += Offset.x;
            Position.y += Offset.y;
        }
        CFPoint Velocity(0.0f, 0.0f);
        if (Speed > 0.0f)
        {
            // Speed varies by a quarter either way, independently of the animation rate.
            const float V = Speed * g_Random.GetRandomFloat(0.75f, 1.25f);
            CFPoint Direction;
            if (Cone >= kRadialCone)
            {
                // Uses the scattered position, so the velocity points away from the centre. If the
                // offset is zero the direction stays zero and the particle gets no speed;
                // normalizing it would divide by its zero length.
                Direction = CFPoint(Position.x - pCentre->x, Position.y - pCentre->y);
                // A particle right on the centre has no direction of its own.
                if (Direction.GetLength() > 0.0f) Direction.Normalize();
            }
            else
            {
                Direction = CFPoint(1.0f, 0.0f);
                // The cone is centred on Angle: with a cone of 1 radian the direction lies between
                // Angle - 0.5 and Angle + 0.5.
                Direction.Rotate(Angle + g_Random.GetRandomFloat(0.0f, Cone) - Cone / 2.0f);
            }
            Velocity = CFPoint(Direction.x * V, Direction.y * V);
        }
        CFPoint Acceleration(0.0f, 0.0f);
        // Negative y points up the screen, so these two sequences drift upwards; other particles
        // get no acceleration.
        if (IsSequenceNamed(pSequence, "UnderwaterBlueSmall", &s_SmallBubbles))
            Acceleration.y = -0.04f;
        else if (IsSequenceNamed(pSequence, "UnderwaterBlueParticle", &s_Bubbles))
            Acceleration.y = -0.066f;
        // Passing true keeps the single particle out of the demo, since the burst was recorded as
        // a whole above.
        SpawnAnimatedEffectSprite(true, pSequence, &Position, pList, &Velocity, &Acceleration, Rate);
    }
}

void CPlayfield::WriteSparksBlock(CNetworkMessageStream* pStream, const CFPoint* pCentre, int Mode, float ExtentX,
                                  float ExtentY, float Angle, CParticleGeneratorInfo* pGenerator,
                                  CBrickStyleSheet* pStyleSheet, CSpriteList* pList)
{
    // Neither form records the style sheet nor the count: a replayed burst takes both from the generator.
    const int Generator = g_ParticleGeneratorInfoList.FindIndexOfObject(pGenerator);
    // Left before a block is begun, so nothing half written remains. A generator that is not in
    // the list still shows its burst live, but the demo lacks it.
    if (Generator < 0) return;
    // The small form has no field for the mode, the second extent or the list, so it is limited to
    // circles; its reader fills in mode 1, a height of 0 and the foreground list.
    if (Mode == 1 && ExtentY == 0.0f && !pStyleSheet)
    {
        pStream->BeginBlock(&s_SmallSparksReader, 2);
        pStream->WriteListItemReference(Generator, &g_ParticleGeneratorInfoList);
        // The truncated extent decides which field follows: 0.9 becomes 0 and so the angle is
        // written. With a whole radius the angle is lost and replays as 0.
        const int Extent = TruncateToRange(ExtentX, 30);
        pStream->WriteBool(Extent != 0);
        if (Extent != 0)
            pStream->WriteIntAsBits(Extent, 0, 30);
        else
            pStream->Write(AngleToByte(Angle));
    }
    else
    {
        pStream->BeginBlock(&s_SparksReader, 2);
        pStream->WriteListItemReference(Generator, &g_ParticleGeneratorInfoList);
        // The default list is put in before the index is taken, because a null list would be
        // reported as index 0, the background sprites.
        pStream->WriteIntAsBits(GetSpriteListIndex(pList ? pList : m_pForegroundSprites), 0, 2);
        pStream->WriteIntAsBits(TruncateToRange(ExtentX, 30), 0, 30);
        pStream->WriteIntAsBits(TruncateToRange(ExtentY, 15), 0, 15);
        pStream->Write(AngleToByte(Angle));
    }
    // The centre is the last field of both forms, so it is written once here, after whichever
    // block was begun.
    pStream->WriteFPointAsBits(pCentre, kDemoMinCoordinate, kDemoMaxCoordinate, 0, 0);
}

void CPlayfield::SpawnSparksAtSprite(CSprite* pAt, CParticleGeneratorInfo* pGenerator, CBrickStyleSheet* pStyleSheet)
{
    // The extents reach to both sides, so the particles start within 39.5 by 22 pixels around the
    // sprite. A demo stores them as 19 and 11.
    SpawnSparks(&pAt->m_Position, 0, 19.75f, 11.0f, 0.0f, pGenerator, pStyleSheet, nullptr);
}

// Two kinds of burst: at the edge the particles start from a single point on the ball's rim and a
// sound plays; otherwise they start scattered over a circle of the given radius and no sound is
// played here.
void CPlayfield::SpawnBallSparks(CSprite* pBall, int Radius, bool bAtEdge, float Angle,
                                 CParticleGeneratorInfo* pGenerator)
{
    if (bAtEdge)
    {
        g_SoundList.PlaySound("Default Spark.wav");
        // The point lies on the side opposite to Angle: with radius 10 and angle 0 it is 10 pixels
        // left of the ball's position, and a narrow cone then sends the sparks to the right,
        // across the ball.
        CFPoint Offset(static_cast<float>(-Radius), 0.0f);
        Offset.Rotate(Angle);
        const CFPoint Centre(pBall->m_Position.x + Offset.x, pBall->m_Position.y + Offset.y);
        SpawnSparks(&Centre, 1, 0.0f, 0.0f, Angle, pGenerator, nullptr, nullptr);
    }
    else
        SpawnSparks(&pBall->m_Position, 1, static_cast<float>(Radius), 0.0f, Angle, pGenerator, nullptr, nullptr);
}

void CPlayfield::SpawnSparksInList(const CFPoint* pCentre, float ExtentX, float ExtentY, float Angle,
                                   CParticleGeneratorInfo* pGenerator, CSpriteList* pList)
{
    // The rectangular burst into a list of the caller's choice; null means the foreground sprites.
    // While recording, the list must be one of the first three, as in SpawnAnimatedEffectSprite.
    SpawnSparks(pCentre, 0, ExtentX, ExtentY, Angle, pGenerator, nullptr, pList);
}
