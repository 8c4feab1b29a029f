// The stand-in brick base, and the brick's plug-in half.
#include "bricks/BrickBase.h"

#include "bricks/BrickStyleSheet.h"
#include "game/Playfield.h"
#include "properties/ChoiceProperty.h"
#include "properties/JStringProperty.h"
#include "properties/ObjectProperty.h"
#include "properties/PointProperty.h"
#include "sprites/Sprite.h"

// Ties a brick to its sprite, its shared style sheet and its plug-ins. The style sheet is held as
// an index into the global array and looked up on each use, while the sprite pointer arrives when
// the brick is attached. Updates start the plug-ins once, step them while the round is in play and
// then pass control on to the next AI. Hits and destruction send a message first, then ask the
// overridable handler, whose result decides whether the sprite is marked dead.
IMPLEMENT_CLASS_INFO(CBrickBase, CSpriteAI, 1.0f)

CBrickBase* CBrickBase::GetBrick(CSprite* pSprite)
{
    // Only the AI that m_pAI points to is examined; the class test is what makes the downcast
    // valid.
    if (!pSprite || !pSprite->m_pAI || !pSprite->m_pAI->IsA(CBrickBase::SGetClassInfo())) return nullptr;
    return static_cast<CBrickBase*>(pSprite->m_pAI);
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
    // The entry must be of the class this brick type asks for, or a derived one; on failure the
    // former index stays in force.
    if (!pStyleSheet || !pStyleSheet->IsA(GetStyleSheetClassInfo())) return false;
    m_StyleSheetIndex = Index;
    return true;
}

CBrickStyleSheet* CBrickBase::GetStyleSheet() const
{
    CBrickStyleSheetArray* pArray = CBrickStyleSheetArray::Instance();
    // The range is tested again on each lookup, because the array may have changed since the index
    // was set; callers must expect null.
    if (m_StyleSheetIndex < 0 || static_cast<unsigned>(m_StyleSheetIndex) >= pArray->GetNumItems()) return nullptr;
    return pArray->GetItem(m_StyleSheetIndex);
}

// ---- The plug-in half ------------------------------------------------------------------------------------------

namespace
{
// Bricks update their plug-ins only while the round is in play: laid and not ended.
bool IsRoundInPlay()
{
    // Without a playfield no round is in play, so the plug-ins rest.
    const CPlayfield* pPlayfield = GetPlayfield();
    return pPlayfield && !pPlayfield->IsBrickLayerActive() && !pPlayfield->m_bRoundComplete;
}
} // namespace

void CBrickBase::DeclareProperties()
{
    using C = CBrickBase;
    ADD_PROPERTY(C, JNEW CJStringProperty("Name", JMEMBER_OFFSET(C, m_Name), JMEMBER_SIZE(C, m_Name), 0,
                                          EDIT_MODE_EDITABLE, ""));
    ADD_PROPERTY(C, JNEW CFPointProperty("Debug/Brick Position", JMEMBER_OFFSET(C, m_BrickPosition),
                                         JMEMBER_SIZE(C, m_BrickPosition), 0, EDIT_MODE_EDITABLE, 0.0f, 0.0f));
    ADD_PROPERTY(C, JNEW CListProperty("Debug/Style Sheet", JMEMBER_OFFSET(C, m_StyleSheetIndex), 4, 0,
                                       CBrickStyleSheetArray::Instance(), EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CObjectProperty("PlugIns", JMEMBER_OFFSET(C, m_PlugIns), JMEMBER_SIZE(C, m_PlugIns), 0,
                                         CBrickPlugInSimultaneous::SGetClassInfo(), EDIT_MODE_EDITABLE));
}

CBrickBase::CBrickBase()
{
    InitializeProperties();
}

CBrickBase::~CBrickBase()
{
    DestroyProperties();
}

void CBrickBase::Update(CSprite* pWhich, int Context)
{
    // Started on the first update, even if the round is not yet in play, so Start comes before the
    // first plug-in Update.
    if (!m_bPlugInsStarted)
    {
        CBrickPlugInStartContext Start;
        m_PlugIns.Start(&Start);
        m_bPlugInsStarted = 1;
    }
    if (IsRoundInPlay())
    {
        CBrickPlugInUpdateContext Step;
        // A fixed step of a sixtieth of a second, whatever time has really passed: 60 updates make
        // one second for the plug-ins.
        Step.m_TimeStep = 1.0f / 60.0f;
        m_PlugIns.Update(&Step);
        CBrickPlugInPostUpdateContext Post;
        m_PlugIns.PostUpdate(&Post);
        // The brick and its sprite are gone.
        if (Post.m_bStop) return;
    }
    UpdateNext(pWhich, Context);
}

int CBrickBase::HitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector)
{
    CBrickHitByBallOrShotMessage Hit(pHitter);
    SendMessage(&Hit);
    // Runs after the message, so its receivers learn of the hit before the brick can be destroyed
    // by it. A result of 2 asks for destruction.
    const int Result = OnHitByBallOrShot(pHitter, HitVector);
    // STAND-IN: the style sheet's "Hit Tutorial" comes with Bricks 1.
    if (Result == 2) Destroy(pHitter, 0);
    return Result;
}

int CBrickBase::Destroy(CHitterOfBricks* pDestroyer, u32 Flags)
{
    // A second call reports success without sending the message again. A brick without a sprite
    // counts as destroyed too, which keeps the flag change below from going through a null
    // pointer.
    if (IsDestroyed()) return 1;
    CMessage Destroyed(GetBrickDestroyedMessageType());
    SendMessage(&Destroyed);
    // A 2 from the handler refuses: the sprite stays alive and the caller gets 0.
    if (OnDestroyed(pDestroyer, Flags) == 2) return 0;
    // STAND-IN: the score, the statistics and the "Destroyed Tutorial" come with Bricks 1.
    m_pSprite->m_Flags |= SPRITE_FLAG_DEAD;
    return 1;
}

void CBrickBase::Draw(CSprite* pSprite, CFrameInterface* pDest)
{
    CBrickPlugInDrawContext Context;
    Context.m_pDest = pDest;
    // Plug-ins draw first, so what the base draws afterwards lands on top of them.
    m_PlugIns.Draw(&Context);
    CSpriteAI::Draw(pSprite, pDest);
}

void CBrickBase::DrawEditorOverlay(CBrickEditorDrawInfo* pInfo)
{
    // Set here as well as on attachment, since the overlay can be asked for before the brick has a
    // sprite.
    m_PlugIns.SetBrick(this);
    CBrickPlugInEditorDrawContext Context;
    Context.m_pEditorDrawInfo = pInfo;
    m_PlugIns.DrawEditorInfo(&Context);
    // STAND-IN: the grid and collision polygons come with Bricks 1.
}

void CBrickBase::OnAttached(CSprite* pSprite)
{
    m_pSprite = pSprite;
    m_PlugIns.SetBrick(this);
}

void CBrickBase::AttachToSprite(CSprite* pSprite)
{
    // Placed before the AI is added, so the sprite already stands at the brick's centre when the
    // brick joins it.
    pSprite->SetPosition(GetCenter());
    pSprite->AddAI(this);
}

bool CBrickBase::IsDestroyed() const
{
    return !m_pSprite || (m_pSprite->m_Flags & SPRITE_FLAG_DEAD);
}

void CBrickBase::MoveTo(const CFPoint* pTarget, int, int, int* pMoved)
{
    if (pMoved) *pMoved = 1;
    // The flag stops recursion: a MoveTo that arrives for this brick while SetPosition runs
    // returns without moving it again.
    if (m_bMoving || !m_pSprite) return;
    m_bMoving = 1;
    // Both coordinates are rounded, so the sprite lands on whole values.
    m_pSprite->SetPosition(CFPoint(static_cast<float>(RoundSpriteCoordinate(pTarget->x)),
                                   static_cast<float>(RoundSpriteCoordinate(pTarget->y))));
    m_bMoving = 0;
}
