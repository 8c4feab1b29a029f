// The brick base: style-sheet pairing, attachment, the update cycle, hits, destruction, blasts and movement.
#include "game/BrickBase.h"

#include "foundation/CRC32.h"
#include "foundation/Log.h"
#include "foundation/VirtualArray.h"
#include "frames/Color.h"
#include "frames/FrameInterface.h"
#include "frames/PolygonDraw.h"
#include "frames/ProxyFrame.h"
#include "frames/RetainedDrawingFrame.h"
#include "game/BrickChoiceProperty.h"
#include "game/BrickStyleSheet.h"
#include "game/Playfield.h"
#include "game/PointerToBeNulled.h"
#include "game/SpritesWith.h"
#include "game/TutorialPages.h"
#include "math/Polygon2D.h"
#include "properties/ChoiceProperty.h"
#include "properties/JStringProperty.h"
#include "properties/ObjectProperty.h"
#include "properties/PointProperty.h"
#include "properties/PropertyTypes.h"
#include "records/Stats.h"
#include "sprites/Background.h"
#include "sprites/LayeredSprite.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

// Runs a brick from its attachment to a sprite until that sprite is marked dead. Each update
// starts or steps the plug-ins, lets the kind animate, applies the decaying nudge and counts down
// to a delayed destruction. Hits, blasts and countdowns lead to OnDestroyed, where the kind may
// refuse, and destruction sets a flag on the sprite without freeing anything, which lets list
// walks go on while bricks die. Movement goes through MoveBy, whose checked form calls back into
// the bricks in the way, so state must be tested again after each such call. Looks, polygons and
// scores come from a style sheet shared by index between bricks.
IMPLEMENT_CLASS_INFO(CBrickBase, CSpriteAI, 1.0f)

namespace
{
// A brick's collision box must stay within these playfield pixels.
const int kPlayAreaLeft = kScoreBoardPlayArea.left;
const int kPlayAreaTop = kScoreBoardPlayArea.top;
const int kPlayAreaRight = kScoreBoardPlayArea.right;
const int kPlayAreaBottom = kScoreBoardPlayArea.bottom;
const float kNudgeDecay = 0.7f;
const float kNudgeStopSquared = 0.0001f;
const float kSoftPushKeeps = 0.6f;
const float kUpdatesPerSecond = 60.0f;

// Bricks update their plug-ins only while the round is in play: laid and not ended.
bool IsRoundInPlay()
{
    const CPlayfield* pPlayfield = GetPlayfield();
    return pPlayfield && !pPlayfield->IsBrickLayerActive() && !pPlayfield->m_bRoundComplete;
}

bool IsScoringPlay()
{
    // True also promises that GetPlayfield() is not null, which Destroy relies on when it adds the
    // score.
    const CPlayfield* pPlayfield = GetPlayfield();
    return pPlayfield && !pPlayfield->IsNonScoringPlay();
}

float Sign(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

float CombineNudge(float Velocity, float Push)
{
    // Pushes of 2 and 3 give 3, and -2 and -5 give -5, so repeated pushes from one side don't pile
    // up. Pushes of 2 and -3 give -1. A resting brick has sign 0, so it falls to the sum and takes
    // the push whole.
    if (Sign(Velocity) == Sign(Push)) return std::fmax(std::fabs(Velocity), std::fabs(Push)) * Sign(Velocity);
    return Velocity + Push;
}

u32 AddBigEndian(u32 Crc, u32 Value)
{
    // Bytes are taken by shifting, so the checksum is the same whatever the machine's byte order:
    // 0x01020304 is fed as 1, 2, 3, 4.
    const u8 Bytes[4] = {static_cast<u8>(Value >> 24), static_cast<u8>(Value >> 16), static_cast<u8>(Value >> 8),
                         static_cast<u8>(Value)};
    return UpdateCRC32(Crc, Bytes, 4);
}

u32 FloatBits(float Value)
{
    u32 Bits;
    // Copies the exact bit pattern, so 0.0 and -0.0 give different checksums.
    std::memcpy(&Bits, &Value, 4);
    return Bits;
}
} // namespace

// ---- The brick-name cache ---------------------------------------------------------------------------------------

namespace
{
// Two parallel arrays: the name and the brick at one index form an entry, so both must grow and
// shrink together.
struct SBrickNameCache
{
    // Room for 50 names from the start, kept when the cache is emptied.
    SBrickNameCache()
    {
        Names.Reserve(50);
        Bricks.Reserve(50);
    }
    CArrayPOD<CJString> Names;
    CArrayPOD<CBrickBase*> Bricks;
};

// Never destroyed: bricks held by static lists may be destroyed after any other static.
SBrickNameCache& GetBrickNameCache()
{
    static SBrickNameCache* s_pCache = JNEW SBrickNameCache;
    return *s_pCache;
}
} // namespace

void CBrickNameCache::Clear()
{
    SBrickNameCache& Cache = GetBrickNameCache();
    while (Cache.Names.GetNumItems() > 0)
        Cache.Names.RemoveAt(Cache.Names.GetNumItems() - 1);
    while (Cache.Bricks.GetNumItems() > 0)
        Cache.Bricks.RemoveAt(Cache.Bricks.GetNumItems() - 1);
}

void CBrickNameCache::Add(const CJString& Name, CBrickBase* pBrick)
{
    SBrickNameCache& Cache = GetBrickNameCache();
    // Doesn't look for an existing entry. A repeated name is stored again, and Find goes on
    // answering with the older one.
    Cache.Names.Add(Name);
    Cache.Bricks.Add(pBrick);
}

bool CBrickNameCache::Find(const CJString& Name, CBrickBase** ppBrick)
{
    SBrickNameCache& Cache = GetBrickNameCache();
    for (u32 i = 0; i < Cache.Names.GetNumItems(); ++i)
        if (Cache.Names[i].CompareNoCase(Name) == 0)
        {
            *ppBrick = Cache.Bricks[i];
            // True means the name has an entry, not that a brick exists: for a recorded miss
            // *ppBrick becomes null. When the result is false, *ppBrick is left untouched.
            return true;
        }
    return false;
}

CBrickBase* CBrickBase::GetBrick(CSprite* pSprite)
{
    // The class test is what makes the static cast below valid.
    if (!pSprite || !pSprite->m_pAI || !pSprite->m_pAI->IsA(CBrickBase::SGetClassInfo())) return nullptr;
    return static_cast<CBrickBase*>(pSprite->m_pAI);
}

void CBrickBase::DeclareProperties()
{
    using C = CBrickBase;
    CJStringProperty* pName =
        JNEW CJStringProperty("Name", JMEMBER_OFFSET(C, m_Name), JMEMBER_SIZE(C, m_Name), 0, EDIT_MODE_EDITABLE, "");
    pName->SetAlwaysWrite(0);
    ADD_PROPERTY(C, pName);
    CBoolProperty* pSpawned = JNEW CBoolProperty("Spawned by Brick Layer", JMEMBER_OFFSET(C, m_bSpawnedByBrickLayer), 4,
                                                 0, EDIT_MODE_EDITABLE, 1);
    pSpawned->SetAlwaysWrite(0);
    ADD_PROPERTY(C, pSpawned);
    ADD_PROPERTY(C, JNEW CFPointProperty("Debug/Brick Position", JMEMBER_OFFSET(C, m_BrickPosition),
                                         JMEMBER_SIZE(C, m_BrickPosition), 0, EDIT_MODE_EDITABLE, 0.0f, 0.0f));
    ADD_PROPERTY(C,
                 JNEW CBrickChoiceProperty("Debug/Style Sheet", JMEMBER_OFFSET(C, m_StyleSheetIndex), 4, 0,
                                           CBrickStyleSheetArray::Instance(), EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    CObjectProperty* pPlugIns =
        JNEW CObjectProperty("PlugIns", JMEMBER_OFFSET(C, m_PlugIns), JMEMBER_SIZE(C, m_PlugIns), 0,
                             CBrickPlugInSimultaneous::SGetClassInfo(), EDIT_MODE_EDITABLE);
    ADD_PROPERTY(C, pPlugIns);
}

CBrickBase::CBrickBase()
{
    InitializeProperties();
    CBrickNameCache::Clear();
}

CBrickBase::~CBrickBase()
{
    // Holders of this brick read null from here on, never a brick half destroyed.
    NullPointersToBeNulled(this);
    DestroyProperties();
    CBrickNameCache::Clear();
}

// ---- The style sheet --------------------------------------------------------------------------------------------

CClassInfo* CBrickBase::GetStyleSheetClassInfo()
{
    return CBrickStyleSheet::SGetClassInfo();
}

bool CBrickBase::SetStyleSheet(int Index)
{
    CBrickStyleSheetArray* pArray = CBrickStyleSheetArray::Instance();
    if (Index < 0 || static_cast<unsigned>(Index) >= pArray->GetNumItems()) return false;
    const CBrickStyleSheet* pStyleSheet = pArray->GetItem(Index);
    // Any refusal leaves the previous index in place.
    if (!pStyleSheet || !pStyleSheet->IsA(GetStyleSheetClassInfo())) return false;
    m_StyleSheetIndex = Index;
    return true;
}

CBrickStyleSheet* CBrickBase::GetStyleSheet() const
{
    CBrickStyleSheetArray* pArray = CBrickStyleSheetArray::Instance();
    if (m_StyleSheetIndex < 0 || static_cast<unsigned>(m_StyleSheetIndex) >= pArray->GetNumItems()) return nullptr;
    return pArray->GetItem(m_StyleSheetIndex);
}

void CBrickBase::AddPrimarySequenceLayer()
{
    CBrickStyleSheet* pStyleSheet = GetStyleSheet();
    CLayeredSprite* pSprite = dynamic_cast<CLayeredSprite*>(GetSprite());
    CSequence* pSequence = pStyleSheet ? pStyleSheet->GetPrimarySequence() : nullptr;
    if (!pSprite || !pSequence) return;
    pSprite->AddLayer(pSequence);
    // Index 0 is the layer just added only if the sprite had none before, so a kind calls this
    // ahead of adding its other layers. The random point keeps bricks of one kind from animating
    // in step.
    pSprite->GetLayer(0)->SetRandomFraction();
}

void CBrickBase::LoopFirstLayer()
{
    CLayeredSprite* pSprite = dynamic_cast<CLayeredSprite*>(GetSprite());
    if (pSprite && pSprite->GetNumLayers() > 0) pSprite->GetLayer(0)->UpdateLooping();
}

CBrickStyleSheet* CBrickBase::GetStyleSheetOfClass(CClassInfo* pClass) const
{
    CBrickStyleSheet* pStyleSheet = GetStyleSheet();
    // The index is also a declared property, so it can be set without the class check in
    // SetStyleSheet. This test is what lets GetStyleSheetAs cast.
    return pStyleSheet && pStyleSheet->IsA(pClass) ? pStyleSheet : nullptr;
}

CPolygon2D* CBrickBase::GetCollisionPolygon(CSprite* pSprite)
{
    // The polygon belongs to the style sheet and is shared by the bricks that use it, so changing
    // it through this pointer changes them too.
    if (CBrickStyleSheet* pStyleSheet = GetStyleSheet()) return &pStyleSheet->m_CollisionPoly;
    return CSpriteAI::GetCollisionPolygon(pSprite);
}

void CBrickBase::SetCollisionPolygon(const CPolygon2D& Polygon)
{
    CBrickStyleSheet* pStyleSheet = GetStyleSheet();
    if (!pStyleSheet) return;
    pStyleSheet->m_CollisionPoly.CopyFrom(Polygon);
    // Copied afresh before growing, so repeated edits don't add half a unit each time.
    pStyleSheet->m_GridPolygon.CopyFrom(Polygon);
    pStyleSheet->m_GridPolygon.Grow(0.5f);
}

u32 CBrickBase::AddToChecksum(u32 Crc) const
{
    // The order x, y, index is part of the result: swapping two of these lines changes the
    // checksum of an unchanged layout.
    Crc = AddBigEndian(Crc, FloatBits(m_BrickPosition.x));
    Crc = AddBigEndian(Crc, FloatBits(m_BrickPosition.y));
    return AddBigEndian(Crc, static_cast<u32>(m_StyleSheetIndex));
}

// ---- Attachment and the update cycle ---------------------------------------------------------------------------

void CBrickBase::AttachToSprite(CSprite* pSprite)
{
    // Set before OnAttachedToSprite runs, because helpers such as AddPrimarySequenceLayer reach
    // the sprite through it.
    m_pSprite = pSprite;
    m_DestroyCountdown = 0;
    m_NudgeVelocity = CFPoint(0.0f, 0.0f);
    // MoveBy leaves this guard set when the brick dies during a move; without the reset a brick
    // attached again could never move.
    m_bMoving = 0;
    pSprite->m_Acceleration = CFPoint(0.0f, 0.0f);
    pSprite->m_Velocity = CFPoint(0.0f, 0.0f);
    pSprite->SetPosition(GetCenter());
    pSprite->AddAI(this);
    OnAttachedToSprite();
    m_PlugIns.SetBrick(this);
}

void CBrickBase::OnAttached(CSprite* pSprite)
{
    // Unlike AttachToSprite, this leaves position, motion and countdown as they are.
    m_pSprite = pSprite;
    m_PlugIns.SetBrick(this);
}

bool CBrickBase::IsDestroyed() const
{
    // A brick without a sprite counts as destroyed, so code that has passed this test may use
    // m_pSprite without a null check.
    return !m_pSprite || (m_pSprite->m_Flags & SPRITE_FLAG_DEAD);
}

void CBrickBase::Update(CSprite* pWhich, int Context)
{
#ifndef NDEBUG
    JASSERT(pWhich == m_pSprite);
#endif
    if (pWhich != m_pSprite)
    {
        // The flag limits the warning to one per brick, where it could otherwise repeat with each
        // update.
        if (!m_bReportedWrongSprite) Log(ELogLevel::Warning, "A brick was updated through a sprite not its own");
        m_bReportedWrongSprite = 1;
        return;
    }
    // Starting waits for the first update but not for the round to be in play. AttachToSprite
    // doesn't clear the flag, so attaching again doesn't start the plug-ins a second time.
    if (!m_bPlugInsStarted)
    {
        CBrickPlugInStartContext Start;
        m_PlugIns.Start(&Start);
        m_bPlugInsStarted = 1;
    }
    if (IsRoundInPlay())
    {
        CBrickPlugInUpdateContext Step;
        // A fixed step, in line with the 60 updates per second by which DestroyAfterDelay counts.
        Step.m_TimeStep = 1.0f / 60.0f;
        m_PlugIns.Update(&Step);
        if (!m_bSpawnedByBrickLayer)
        {
            // The flag doubles as the mark that the brick has been revealed, so a plug-in that
            // hides it later isn't overruled here.
            m_bSpawnedByBrickLayer = 1;
            m_pSprite->SetVisible(true);
        }
        CBrickPlugInPostUpdateContext Post;
        m_PlugIns.PostUpdate(&Post);
        // The brick was replaced or removed.
        if (Post.m_bStop) return;
    }
    // From here on the steps also run while the round is being laid or has ended; only the
    // plug-ins pause.
    PreMotionUpdate();
    ApplyNudgeVelocity(&m_NudgeVelocity);
    // Zero means no countdown is running. A count of 30 destroys the brick in the 30th update, and
    // testing for zero first keeps the unsigned count from wrapping.
    if (m_DestroyCountdown != 0 && --m_DestroyCountdown == 0) DestroySelf();
    UpdateNext(pWhich, Context);
}

void CBrickBase::Draw(CSprite* pSprite, CFrameInterface* pDest)
{
    CBrickPlugInDrawContext Context;
    Context.m_pDest = pDest;
    // The plug-ins draw first, so anything drawn by the base call lands on top of them.
    m_PlugIns.Draw(&Context);
    CSpriteAI::Draw(pSprite, pDest);
}

const CPolygon2D* CBrickBase::GetGridPolygon() const
{
    const CBrickStyleSheet* pSheet = GetStyleSheet();
    return pSheet && pSheet->m_GridPolygon.GetNumPoints() > 0 ? &pSheet->m_GridPolygon : nullptr;
}

void CBrickBase::DrawEditorOverlay(CBrickEditorDrawInfo* pInfo)
{
    // Ties the plug-ins to this brick here as well, so that editor drawing doesn't depend on an
    // earlier attachment.
    m_PlugIns.SetBrick(this);
    CBrickPlugInEditorDrawContext Context;
    Context.m_pEditorDrawInfo = pInfo;
    m_PlugIns.DrawEditorInfo(&Context);
    CSprite* pSprite = pInfo ? pInfo->m_pSprite : nullptr;
    if (!pSprite || !pInfo->m_pDest) return;
    static const CColor s_SelectedGrid(0, 255, 0, 255), s_Grid(0, 128, 0, 255), s_Collision(155, 0, 0, 255);
    const float x = pSprite->m_Position.x, y = pSprite->m_Position.y;
    const bool bSelected = pInfo->m_bSelected != 0;
    const CPolygon2D* pGrid = GetGridPolygon();
    const CPolygon2D* pCollision = bSelected ? GetCollisionPolygon(pSprite) : nullptr;
    CFrameInterface* pDest = pInfo->m_pDest;
    // The collision outline comes second and so covers the grid outline where they coincide. The
    // lambda serves both the direct drawing and the recorded one.
    const auto Draw = [&] {
        if (pGrid) DrawPolygon(pDest, *pGrid, x, y, bSelected ? s_SelectedGrid : s_Grid, nullptr, 0);
        if (pCollision) DrawPolygon(pDest, *pCollision, x, y, s_Collision, nullptr, 0);
    };
    // Into the kept playfield (through the playfield's clip) the outlines are drawn once per change: the editor shows
    // every brick's, a round's worth of lines a picture. While they would be drawn as in the frame's last picture,
    // from the same points at the same place, selected or not, through the same clip, the calls that drew them then
    // are recorded again.
    CClippedProxyFrame* pClipped = DynamicCast<CClippedProxyFrame>(pDest);
    CRetainedDrawingFrame* pKept = pClipped ? DynamicCast<CRetainedDrawingFrame>(pClipped->GetFrame()) : nullptr;
    SKeptOutlines& Kept = m_KeptOutlines;
    if (!pKept || !pKept->IsRecording()) return Draw();
    // A shared buffer that saves an allocation per brick and picture. Since it is static, this
    // part must not be entered again before the swap at the end.
    static std::vector<u32> s_Key;
    s_Key.clear();
    // Coordinates are compared by their bits, so the smallest change forces a redraw.
    const auto Add = [](float f) { s_Key.push_back(std::bit_cast<u32>(f)); };
    const CRect& Clip = pClipped->GetClippingRect();
    for (const int Edge : {Clip.left, Clip.top, Clip.right, Clip.bottom})
        s_Key.push_back(static_cast<u32>(Edge));
    s_Key.push_back(bSelected ? 1u : 0u);
    Add(x);
    Add(y);
    for (const CPolygon2D* pPolygon : {pGrid, pCollision})
    {
        // The counts keep the two polygons apart: without them, three grid points and one
        // collision point would look like two and two. An unselected brick with a four-point grid
        // has a key of 4 + 1 + 2 + 9 + 1 = 17 words.
        s_Key.push_back(pPolygon ? pPolygon->GetNumPoints() : 0u);
        for (u32 i = 0; pPolygon && i < pPolygon->GetNumPoints(); ++i)
        {
            Add(pPolygon->GetPoints()[i].x);
            Add(pPolygon->GetPoints()[i].y);
        }
    }
    // The comparison needs the old key, so the swap must come after it. Swapping also hands the
    // old key's storage back to the shared buffer for the next brick.
    Kept.Stretch.DrawOrRepeat(pKept, Kept.Key == s_Key, Draw);
    Kept.Key.swap(s_Key);
}

void CBrickBase::DrawArrow(CFrameInterface* pDest, const CFPoint& From, const CFPoint& Vector, const CColor& Colour)
{
    if (!pDest) return;
    const CFPoint Tip(From.x + Vector.x, From.y + Vector.y);
    pDest->DrawLine(From, Tip, Colour, 1.0f);
    const float Angle = Vector.GetAngle();
    for (const float Side : {5.0f, -5.0f})
    {
        // Each stroke runs 5 units back and 5 to one side of the arrow's heading. From (0, 0)
        // along (10, 0) the tip is (10, 0) and the strokes end at (5, 5) and (5, -5).
        CFPoint Stroke(-5.0f, Side);
        Stroke.Rotate(Angle);
        pDest->DrawLine(Tip, CFPoint(Tip.x + Stroke.x, Tip.y + Stroke.y), Colour, 1.0f);
    }
}

// ---- Hits and destruction ---------------------------------------------------------------------------------------

EBrickHit CBrickBase::HitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector)
{
    CBrickHitByBallOrShotMessage Hit(pHitter);
    SendMessage(&Hit);
    const EBrickHit Result = OnHitByBallOrShot(pHitter, HitVector);
    // The hit tutorial follows whatever the kind answered, even None, and comes before the
    // destruction with its own tutorial.
    if (IsScoringPlay())
        if (const CBrickStyleSheet* pStyleSheet = GetStyleSheet()) ShowTutorial(pStyleSheet->m_HitTutorial, false);
    if (Result == EBrickHit::Destroy) Destroy(pHitter, 0);
    // This is the kind's answer to the hit, not the outcome: it remains Destroy even if
    // OnDestroyed then refuses.
    return Result;
}

int CBrickBase::Destroy(CHitterOfBricks* pDestroyer, u32 Flags)
{
    // A second call on a dead brick reports success without another message, score or count, so a
    // brick caught by two blasts scores once.
    if (IsDestroyed()) return 1;
    CMessage Destroyed(GetBrickDestroyedMessageType());
    SendMessage(&Destroyed);
    if (OnDestroyed(pDestroyer, Flags) == EBrickDestroyed::Refuse) return 0;
    if (IsScoringPlay())
    {
        // A style sheet's score comes from a file: a negative one scores nothing rather than wrapping round.
        const CBrickStyleSheet* pStyleSheet = GetStyleSheet();
        if (pStyleSheet && pStyleSheet->m_Score > 0)
            GetPlayfield()->AddScore(static_cast<unsigned>(pStyleSheet->m_Score));
        // Counts bricks without a style sheet or a positive score as well.
        ++GetStats()->GetCurrentGame()->m_BricksDestroyed;
        if (pStyleSheet) ShowTutorial(pStyleSheet->m_DestroyedTutorial, false);
    }
    // Only marks the sprite. Callers may still be walking the brick list, so nothing is unlinked
    // or deleted here.
    m_pSprite->m_Flags |= SPRITE_FLAG_DEAD;
    return 1;
}

int CBrickBase::DestroyWithExplosion(float Factor, float DelaySeconds)
{
    if (IsDestroyed()) return 1;
    // Asks the kind directly instead of calling Destroy, so the plug-ins get no destroyed message
    // and this brick adds neither score nor count.
    const EBrickDestroyed Result = OnDestroyed(nullptr, 0);
    if (Result == EBrickDestroyed::Refuse) return 0;
    // Must precede the blast, whose walk skips dead bricks and would otherwise catch this one at
    // its own centre.
    m_pSprite->m_Flags |= SPRITE_FLAG_DEAD;
    if (Result == EBrickDestroyed::Handled) return 1;
    // A factor of 1.5 gives radii of 60 by 36. The bricks caught go through Destroy, at once or by
    // countdown, and so can score.
    DestroyBricksInRadius(m_pSprite, Factor * 40.0f, Factor * 24.0f, DelaySeconds);
    return 1;
}

void CBrickBase::DestroyBricksInRadius(CSprite* pCenter, float RadiusX, float RadiusY, float DelaySeconds)
{
    CPlayfield* pPlayfield = GetPlayfield();
    // Written as "not greater than zero" so that a radius that is not a number is turned away too,
    // and the division below never meets zero.
    if (!pCenter || !pPlayfield || !pPlayfield->m_pBricks || !(RadiusX > 0.0f) || !(RadiusY > 0.0f)) return;
    const CFPoint Center = pCenter->m_Position;
    // Stretches vertical distances so that the ellipse becomes a circle of RadiusX. With 40 by 24
    // the scale is 5/3: a brick 20 across and 20 down gives 400 + 1111 = 1511, within 1600, while
    // one 30 across and 20 down gives 2011 and is spared.
    const float Scale = RadiusX / RadiusY;
    // Only the bricks present now: reactions may add bricks behind the tail, and destruction only marks sprites.
    CSprite* pLast = pPlayfield->m_pBricks->pTail;
    for (CSprite* pSprite = pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
    {
        CBrickBase* pBrick = GetBrick(pSprite);
        if (pBrick && !pBrick->IsDestroyed())
        {
            const float dx = pSprite->m_Position.x - Center.x;
            const float dy = (pSprite->m_Position.y - Center.y) * Scale;
            if (dx * dx + dy * dy <= RadiusX * RadiusX)
            {
                if (DelaySeconds == 0.0f)
                    pBrick->Destroy(nullptr, 0);
                else
                    pBrick->DestroyAfterDelay(DelaySeconds);
            }
        }
        // Tested after the work, so the last brick present at the start is still handled.
        if (pSprite == pLast) break;
    }
}

void CBrickBase::DestroyBricksAroundMe(float RadiusX, float RadiusY, float DelaySeconds)
{
    DestroyBricksInRadius(m_pSprite, RadiusX, RadiusY, DelaySeconds);
}

void CBrickBase::DestroyAfterDelay(float Seconds)
{
    // Only the delayed way asks this question. Destroy itself leaves any refusal to OnDestroyed.
    if (IsIndestructible()) return;
    // Truncated toward zero and read as unsigned: a negative delay counts as the longest.
    const float Updates = Seconds * kUpdatesPerSecond;
    u32 n;
    // Converting a float outside this range to s32 is undefined. A value that is not a number
    // fails both comparisons and lands here too, ending as the longest delay.
    if (!(Updates > -2147483648.0f && Updates < 2147483648.0f))
        n = 0xFFFFFFFFu;
    else
        n = static_cast<u32>(static_cast<s32>(Updates));
    // 0.01 s is 0.6 updates, cut to 0 and raised to 1; 0.5 s gives 30; 2 s gives 120, held to 99;
    // -1 s becomes a huge unsigned number and also ends as 99.
    m_DestroyCountdown = n < 1 ? 1 : (n > 99 ? 99 : n);
}

void CBrickBase::OnHitByPlayerShip(CSprite*)
{
    // So short a delay becomes a countdown of 1: the brick goes at its next countdown step, not
    // inside the collision call.
    if (ShouldBeDestroyedIfHitByPlayerShip()) DestroyAfterDelay(0.01f);
}

// ---- Movement ---------------------------------------------------------------------------------------------------

void CBrickBase::MoveTo(const CFPoint* pTarget, EBrickMove Mode, int Check, int* pMoved)
{
    if (!m_pSprite)
    {
        if (pMoved) *pMoved = 1;
        return;
    }
    MoveBy(*pTarget - m_pSprite->m_Position, Mode, Check, pMoved);
}

void CBrickBase::MoveBy(const CFPoint& Delta, EBrickMove Mode, int Check, int* pMoved)
{
    // Set before the guard, so a call that is ignored, for want of a sprite or because the brick
    // is already moving, still reports 1.
    if (pMoved) *pMoved = 1;
    // The guard ends cycles: a brick pushed along by this one may find this one in its way and
    // push back, which would otherwise recurse without end.
    if (m_bMoving || !m_pSprite) return;
    m_bMoving = 1;
    const CFPoint Origin = m_pSprite->m_Position;
    const CFPoint Target = Origin + Delta;
    if (!Check)
    {
        // Movement plug-ins place their brick on whole pixels, so a path computed from the start cell never drifts.
        m_pSprite->SetPosition(CFPoint(static_cast<float>(RoundSpriteCoordinate(Target.x)),
                                       static_cast<float>(RoundSpriteCoordinate(Target.y))));
        m_bMoving = 0;
        return;
    }
    // The brick stands at its target while the reactions below run; if it is held back, the end of
    // the method moves it again from Origin.
    m_pSprite->SetPosition(Target);
    CFPoint Remaining = Delta;
    const CPolygon2D* pPolygon = GetCollisionPolygon(m_pSprite);
    if (pPolygon && pPolygon->GetNumPoints() > 0)
    {
        const CRect Box = pPolygon->GetBoundingRect(Target);
        if (Box.right > kPlayAreaRight || Box.left < kPlayAreaLeft || Box.top < kPlayAreaTop ||
            Box.bottom > kPlayAreaBottom)
        {
            // A kind that returns false here may cross the edge. With the base, a soft move is
            // cancelled and a hard one destroys the brick, so the next test returns.
            if (OnLeavingPlayfield(Mode)) Remaining = CFPoint(0.0f, 0.0f);
            // Dead: the guard stays set, nothing of this brick runs again.
            if (IsDestroyed()) return;
        }
    }
    CPlayfield* pPlayfield = GetPlayfield();
    if (IsSolid() && pPolygon && pPolygon->GetNumPoints() > 0 && pPlayfield && pPlayfield->m_pBricks)
    {
        // Reactions only mark sprites dead and append new ones, so the links stay valid during the walk.
        for (auto [pSprite, pOther] : SpritesWith<CBrickBase>(pPlayfield->m_pBricks))
        {
            if (pSprite == m_pSprite || pOther->IsDestroyed() || !pOther->IsSolid()) continue;
            const CFPoint Offset = pSprite->m_Position - Origin;
            // Skips bricks lying behind the move, so overlapping bricks can separate. Moving by
            // (2, 0), a neighbour 30 to the left gives -60 and is ignored; one directly above
            // gives 0 and is still tested.
            if (Offset.x * Delta.x + Offset.y * Delta.y < 0.0f) continue;
            const CPolygon2D* pOtherPolygon = pOther->GetCollisionPolygon(pSprite);
            // Overlap is judged at the full target, even after an earlier brick has shortened
            // Remaining.
            if (!pOtherPolygon || !pPolygon->Overlaps(Target, pOtherPolygon, pSprite->m_Position)) continue;
            pOther->OnPushedBy(this, Delta, Mode);
            // OnPushedBy may destroy either brick, so both are checked before the block is
            // resolved.
            if (IsDestroyed()) return;
            if (pOther->IsDestroyed()) continue;
            ResolveBlock(pOther, &Remaining, Mode);
            if (IsDestroyed()) return;
        }
    }
    // Remaining began as a copy of Delta, so an exact comparison tells whether anything shortened
    // the move. The base's hard push leaves it alone, and the brick keeps its target.
    if (Remaining.x != Delta.x || Remaining.y != Delta.y)
    {
        m_pSprite->SetPosition(Origin + Remaining);
        if (pMoved) *pMoved = 0;
    }
    m_bMoving = 0;
}

void CBrickBase::ResolveBlock(CBrickBase* pOther, CFPoint* pRemaining, EBrickMove Mode)
{
    if (Mode != EBrickMove::Soft)
    {
        // The pushed brick makes a checked move of its own, so the push travels down a row of
        // touching bricks. Its result is not asked for: this brick advances even if the other was
        // held.
        pOther->MoveBy(*pRemaining, Mode, 1, nullptr);
        return;
    }
    // The loss adds up over the bricks met in one move: a soft move of 10 drops to 6 at the first,
    // which is nudged by 6, and to 3.6 at the second.
    pRemaining->x *= kSoftPushKeeps;
    pRemaining->y *= kSoftPushKeeps;
    pOther->AddNudgeVelocity(*pRemaining);
}

bool CBrickBase::OnLeavingPlayfield(EBrickMove Mode)
{
    if (Mode != EBrickMove::Soft) Destroy(nullptr, 0);
    return true;
}

void CBrickBase::AddNudgeVelocity(const CFPoint& Push)
{
    // The axes combine separately: a nudge of (2, 0) pushed by (1, -3) becomes (2, -3).
    m_NudgeVelocity.x = CombineNudge(m_NudgeVelocity.x, Push.x);
    m_NudgeVelocity.y = CombineNudge(m_NudgeVelocity.y, Push.y);
}

void CBrickBase::ApplyNudgeVelocity(CFPoint* pVelocity)
{
    pVelocity->x *= kNudgeDecay;
    pVelocity->y *= kNudgeDecay;
    // Tests the squared length, so motion ends at 0.01 pixel per update. A nudge of 1 moves the
    // brick 0.7, then 0.49 and so on, and stops in the 13th update after about 2.3 pixels; without
    // the cut-off it would creep on with full collision checks.
    if (pVelocity->x * pVelocity->x + pVelocity->y * pVelocity->y <= kNudgeStopSquared)
    {
        *pVelocity = CFPoint(0.0f, 0.0f);
        return;
    }
    // The nudge isn't cleared when this move is held back; it keeps decaying and tries again in
    // the next update.
    MoveBy(*pVelocity, EBrickMove::Soft, 1, nullptr);
}
