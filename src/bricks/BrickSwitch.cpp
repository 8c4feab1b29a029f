// The switch brick and its style sheet.
#include "bricks/BrickSwitch.h"

#include "bricks/BrickChoiceProperty.h"
#include "foundation/Message.h"
#include "frames/Sequence.h"
#include "scripting/BrickPlugIn.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"

// Keeps a switch brick either idle or switching and changes its picture and sounds to match.
// SendMessage catches the trigger message, sets m_bSwitching and shows the switching sequence;
// PreMotionUpdate plays that once, then goes back to the idle sequence. m_bJustTriggered links a
// trigger to the next hit, so that OnHitByBallOrShot can tell a hit that worked the switch from
// one that did nothing.
IMPLEMENT_CLASS_INFO(CBrickStyleSheetSwitch, CBrickStyleSheet, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickSwitch, CBrickBase, 1.0f)

namespace
{
CSequence* ListedSequence(s32 Index)
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (Index <= 0 || static_cast<unsigned>(Index) >= g_SequenceList.GetNumItems()) return nullptr;
    return g_SequenceList.GetItem(Index);
}
} // namespace

void CBrickStyleSheetSwitch::DeclareProperties()
{
    using C = CBrickStyleSheetSwitch;
    auto AddChoice = [](const char* Name, int Offset, CVirtualArray* pList) {
        ADD_PROPERTY(C, JNEW CBrickChoiceProperty(Name, Offset, 4, 0, pList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    };
    AddChoice("Idle Sequence", JMEMBER_OFFSET(C, m_IdleSequence), &g_SequenceList);
    AddChoice("Switching Sequence", JMEMBER_OFFSET(C, m_SwitchingSequence), &g_SequenceList);
    AddChoice("Switching Sound", JMEMBER_OFFSET(C, m_SwitchingSound), &g_SoundList);
    AddChoice("Indestructible Sound", JMEMBER_OFFSET(C, m_IndestructibleSound), &g_SoundList);
}

CBrickStyleSheetSwitch::CBrickStyleSheetSwitch()
{
    InitializeProperties();
}

CBrickStyleSheetSwitch::~CBrickStyleSheetSwitch()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetSwitch::GetBrickClassInfo()
{
    return CBrickSwitch::SGetClassInfo();
}

CSequence* CBrickStyleSheetSwitch::GetPrimarySequence()
{
    return ListedSequence(m_IdleSequence);
}

CBrickStyleSheetSwitch* CBrickSwitch::GetSwitchStyleSheet() const
{
    CBrickStyleSheet* pStyleSheet = GetStyleSheet();
    // The type test comes first because the static_cast checks nothing itself.
    if (!pStyleSheet || !pStyleSheet->IsA(CBrickStyleSheetSwitch::SGetClassInfo())) return nullptr;
    return static_cast<CBrickStyleSheetSwitch*>(pStyleSheet);
}

void CBrickSwitch::ShowSequence(s32 Index)
{
    CLayeredSprite* pSprite = dynamic_cast<CLayeredSprite*>(GetSprite());
    if (!pSprite || pSprite->GetNumLayers() == 0) return;
    // An index that names no sequence leaves the current picture in place, but the layer is still
    // rewound to its start.
    if (CSequence* pSequence = ListedSequence(Index)) pSprite->GetLayer(0)->SetSequence(pSequence);
    pSprite->GetLayer(0)->SetFraction(0.0f);
}

void CBrickSwitch::OnAttachedToSprite()
{
    CLayeredSprite* pSprite = dynamic_cast<CLayeredSprite*>(GetSprite());
    CBrickStyleSheetSwitch* pStyleSheet = GetSwitchStyleSheet();
    if (!pSprite || !pStyleSheet) return;
    if (CSequence* pSequence = pStyleSheet->GetPrimarySequence())
    {
        pSprite->AddLayer(pSequence);
        pSprite->GetLayer(0)->SetRandomFraction();
    }
}

void CBrickSwitch::SendMessage(CMessage* pMessage)
{
    // A trigger that arrives during switching goes to the base class like other messages, so the
    // code below neither restarts the animation nor repeats the sound.
    if (!pMessage || pMessage->GetType() != GetTriggeredMessageType() || m_bSwitching)
    {
        CBrickBase::SendMessage(pMessage);
        return;
    }
    CBrickStyleSheetSwitch* pStyleSheet = GetSwitchStyleSheet();
    if (pStyleSheet) PlayListedSound(pStyleSheet->m_SwitchingSound);
    m_bSwitching = 1;
    m_bJustTriggered = 1;
    if (pStyleSheet) ShowSequence(pStyleSheet->m_SwitchingSequence);
}

void CBrickSwitch::PreMotionUpdate()
{
    CLayeredSprite* pSprite = dynamic_cast<CLayeredSprite*>(GetSprite());
    if (!pSprite) return;
    if (!m_bSwitching)
    {
        if (pSprite->GetNumLayers() > 0) pSprite->GetLayer(0)->UpdateLooping();
        return;
    }
    // Without an image there is no animation to wait for: the switch is idle again at once.
    if (pSprite->GetNumLayers() > 0 && !pSprite->GetLayer(0)->UpdateOnce()) return;
    if (CBrickStyleSheetSwitch* pStyleSheet = GetSwitchStyleSheet()) ShowSequence(pStyleSheet->m_IdleSequence);
    m_bSwitching = 0;
}

int CBrickSwitch::OnHitByBallOrShot(CHitterOfBricks*, const CFPoint&)
{
    // After a trigger, the next hit is silent and clears the flag; if no new trigger comes before
    // the hit after that, it sounds and adds 1 to the count. A trigger must therefore arrive
    // before the hit it belongs to is handled here.
    if (!m_bJustTriggered)
    {
        ++m_NumUntriggeredHits;
        if (CBrickStyleSheetSwitch* pStyleSheet = GetSwitchStyleSheet())
            PlayListedSound(pStyleSheet->m_IndestructibleSound);
    }
    m_bJustTriggered = 0;
    return 0;
}

void CBrickSwitch::OnPushedBy(CBrickBase* pMover, const CFPoint& Delta, int Mode)
{
    // A soft move is left to the base class. For other modes a null mover is simply ignored.
    if (Mode == BRICK_MOVE_SOFT)
        CBrickBase::OnPushedBy(pMover, Delta, Mode);
    else if (pMover)
        pMover->Destroy(nullptr, 0);
}
