// The power-up base: falling, collecting, the common activation and the icon; the power-up type list.
#include "game/PowerUpBase.h"

#include "foundation/Log.h"
#include "frames/Frame.h"
#include "frames/FrameInterface.h"
#include "frames/Sequence.h"
#include "game/GameClock.h"
#include "game/ListedItems.h"
#include "game/MegOVision.h"
#include "game/Playfield.h"
#include "game/PrintPowerUpTextAI.h"
#include "game/TutorialPages.h"
#include "properties/ChoiceProperty.h"
#include "properties/JStringProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "sound/SoundList.h"
#include "sprites/Background.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

#include <cstdio>

// The shared life of a power-up: it falls with a sprite, is collected by the ship, announces
// itself and is flagged dead. AttachToSprite starts the fall and Update ends it below the play
// area. OnCollected calls the virtual Activate, through which a derived kind adds its effect after
// the common part in ActivateWithSound. The second half is the list of types, which checks every
// power-up read from a file and refuses those whose list indexes cannot be used.
IMPLEMENT_CLASS_INFO(CPowerUpBase, CSpriteAI, 0.0f)

CLocalizedString g_PowerUpHUDText("Power Up");

namespace
{
const SCodeTableRow kKarmaTypes[] = {{CPowerUpBase::KARMA_NEUTRAL, "Neutral Effect", nullptr},
                                     {CPowerUpBase::KARMA_GOOD, "Good Effect", nullptr},
                                     {CPowerUpBase::KARMA_BAD, "Bad Effect", nullptr},
                                     {3, nullptr, nullptr}};

// Below the play area.
const float kBottomOfPlay = static_cast<float>(kScoreBoardPlayArea.bottom);

// The first problem of a list choice of pObject or of the objects it owns: an index that is neither none (-1, 0)
// nor an item of its list.
CJString FindListProblem(const CObject* pObject, int Depth)
{
    CJString Problem;
    // Owned objects nest only as deep as their files do; a chain this deep is not a type file's.
    if (!pObject || Depth > 16) return Problem;
    const CClassInfo* pClass = pObject->GetClassInfo();
    // Stops at the first property that leaves a message, so a file with several bad indexes
    // reports one of them.
    for (u32 i = 0; i < pClass->GetNumProperties() && Problem.IsEmpty(); ++i)
    {
        // Two sorts of property matter here: a list choice is checked on the spot, and an owned
        // object is searched the same way one level deeper. An empty owned pointer comes back with
        // no problem.
        CProperty* pProperty = pClass->GetProperty(i);
        if (auto* pChoice = dynamic_cast<CListPropertyABC*>(pProperty))
        {
            // With a list of 5, index 4 passes, 5 is past the list and -2 is not an item. 0 passes
            // even when the list is empty. The sign is tested before the cast, since a negative
            // index would turn into a huge unsigned one.
            const s32 Index = pChoice->Member<s32>(pObject);
            const u32 Count = pChoice->GetList(pObject)->GetNumItems();
            if (Index > 0 && static_cast<u32>(Index) >= Count)
                Problem.Format("\"%s\" %d is past its list of %u", pProperty->GetName(), static_cast<int>(Index),
                               Count);
            else if (Index < -1)
                Problem.Format("\"%s\" %d is not an item", pProperty->GetName(), static_cast<int>(Index));
        }
        else if (auto* pOwned = dynamic_cast<CPObjectProperty*>(pProperty))
            Problem = FindListProblem(pOwned->GetObject(pObject), Depth + 1);
    }
    return Problem;
}
} // namespace

CVirtualArray* CPowerUpBase::GetKarmaTypeList()
{
    // Built on the first call and kept for the whole run, because the "Karma Type" property holds
    // on to the pointer.
    static CCodeTableList s_List(kKarmaTypes);
    return &s_List;
}

void CPowerUpBase::DeclareProperties()
{
    using C = CPowerUpBase;
    // The defaults given below for score, drop speed, weighting and the HUD call repeat the member
    // initialisers in the header, so a change to one belongs in both places.
    ADD_PROPERTY(C, CJStringProperty::CreateLocalized("Name", JMEMBER_OFFSET(C, m_Name), 0, 0, EDIT_MODE_EDITABLE, ""));
    ADD_PROPERTY(C, CJStringProperty::CreateLocalized("Description", JMEMBER_OFFSET(C, m_Description), 0, 0,
                                                      EDIT_MODE_EDITABLE, ""));
    CBoolProperty* pBreaker =
        JNEW CBoolProperty("Is A Level Breaker", JMEMBER_OFFSET(C, m_bIsALevelBreaker), 4, 0, EDIT_MODE_EDITABLE, 0);
    pBreaker->SetHelpText("Level Breakers are power-ups suck as Big Missiles, Fire Ball, Rail Ball, Bomb Ball, or "
                          "anything that can destroy otherwise indestructible bricks. Or it could be anything else "
                          "what has a high chance of running a carefully planned level.");
    ADD_PROPERTY(C, pBreaker);
    ADD_PROPERTY(C, JNEW CJStringProperty("Force Feedback Effect Name", JMEMBER_OFFSET(C, m_ForceFeedbackEffectName), 0,
                                          0, EDIT_MODE_EDITABLE, "PowerUp"));
    ADD_PROPERTY(C, JNEW CListProperty("Primary Sequence", JMEMBER_OFFSET(C, m_PrimarySequence), 4, 0, &g_SequenceList,
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CListProperty("Activation Sound", JMEMBER_OFFSET(C, m_ActivationSound), 4, 0, &g_SoundList,
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CBoolProperty("Call a Power-up in HUD", JMEMBER_OFFSET(C, m_bCallAPowerUpInHUD), 4, 0,
                                       EDIT_MODE_EDITABLE, 1));
    CListProperty* pTutorial = JNEW CListProperty("Tutorial", JMEMBER_OFFSET(C, m_Tutorial), 4, 0, GetTutorialArray(),
                                                  EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
    pTutorial->SetUnknownGivesDefault(1);
    ADD_PROPERTY(C, pTutorial);
    ADD_PROPERTY(C, JNEW CListProperty("Karma Type", JMEMBER_OFFSET(C, m_KarmaType), 4, 0, GetKarmaTypeList(),
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(
        C, JNEW CIntProperty("Collection Score", JMEMBER_OFFSET(C, m_CollectionScore), 4, 0, EDIT_MODE_EDITABLE, 100));
    ADD_PROPERTY(C, JNEW CFloatProperty("Drop Speed", "Pixels/Sec", JMEMBER_OFFSET(C, m_DropSpeed), 4, 0,
                                        EDIT_MODE_EDITABLE, 100.0f, nullptr, 0.0f, 0.0f, 0.0f));
    ADD_PROPERTY(C,
                 JNEW CUintProperty("Occurrence Frequency Weighting", JMEMBER_OFFSET(C, m_OccurrenceFrequencyWeighting),
                                    4, 0, EDIT_MODE_EDITABLE, 10u));
}

CPowerUpBase::CPowerUpBase() : CSpriteAI(1, 1)
{
    InitializeProperties();
    SetPropertiesToDefaults();
}

CPowerUpBase::~CPowerUpBase()
{
    DestroyProperties();
}

CPowerUpBase* CPowerUpBase::GetPowerUp(CSprite* pSprite)
{
    // The class test is what makes the cast below valid: a sprite may carry some other behaviour,
    // and then the answer is null.
    if (!pSprite || !pSprite->m_pAI || !pSprite->m_pAI->IsA(CPowerUpBase::SGetClassInfo())) return nullptr;
    return static_cast<CPowerUpBase*>(pSprite->m_pAI);
}

void CPowerUpBase::AttachToSprite(CLayeredSprite* pSprite)
{
    // This back pointer is what Update, OnCollected and the rising text work with; it stays null
    // in a type object, which never falls.
    m_pSprite = pSprite;
    pSprite->AddAI(this);
    // The speed is given per second and the velocity per step, at 60 steps a second: 100 pixels a
    // second become about 1.67 a step, so a fall of 600 pixels takes some 360 steps, or six
    // seconds.
    pSprite->m_Velocity = CFPoint(0.0f, m_DropSpeed * (1.0f / 60.0f));
    pSprite->m_Friction = 1.0f;
    pSprite->AddLayer(GetListedSequence(m_PrimarySequence));
}

void CPowerUpBase::Update(CSprite* pWhich, int)
{
    // A "Primary Sequence" of none can leave a layer without a sequence, hence the last test
    // before the layer is advanced.
    if (m_pSprite && m_pSprite->GetNumLayers() > 0 && m_pSprite->GetLayer(0)->m_pSequence)
        m_pSprite->GetLayer(0)->UpdateLooping();
    // The sprite is flagged and not deleted, since this runs inside its own update.
    if (pWhich->m_Position.y > kBottomOfPlay) pWhich->m_Flags |= SPRITE_FLAG_DEAD;
}

void CPowerUpBase::OnCollected(CSprite* pShip)
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (pPlayfield && !pPlayfield->IsNonScoringPlay()) ShowTutorial(m_Tutorial, false);
    // The quiet flag keeps its default of 0, so a caught power-up is announced in full.
    CPowerUpActivateInfo Info;
    Info.m_pShipSprite = pShip;
    // Reaches the derived kind's version. That must leave this object alive, as m_pSprite is read
    // again right after it.
    Activate(Info);
    if (m_pSprite) m_pSprite->m_Flags |= SPRITE_FLAG_DEAD;
}

void CPowerUpBase::Activate(const CPowerUpActivateInfo& Info)
{
    // A kind that wants the score sound or silence calls ActivateWithSound itself with another
    // choice.
    ActivateWithSound(Info, SOUND_ACTIVATION);
}

void CPowerUpBase::ActivateWithSound(const CPowerUpActivateInfo& Info, int Sound)
{
    // Leaves before anything is shown, scored or played; the derived kind's effect still follows
    // in its own Activate.
    if (Info.m_bQuiet) return;
    const CJString& Name = m_Name.GetLocalized();
    if (CMegOVision* pPanel = GetMegOVision())
    {
        pPanel->SetMessage(Name, 1, 4.0f, false);
        if (m_bCallAPowerUpInHUD) pPanel->AddText(g_PowerUpHUDText, 0);
    }
    // Without a playfield the score is skipped, but the sound still plays.
    CPlayfield* pPlayfield = GetPlayfield();
    // A negative score would count as billions of points.
    if (pPlayfield && m_CollectionScore > 0) pPlayfield->AddScore(static_cast<unsigned>(m_CollectionScore));
    if (Sound == SOUND_ACTIVATION)
        PlayListedSound(m_ActivationSound);
    else if (Sound == SOUND_SCORE)
        CLayeredSprite::PlaySoundByName("Score.wav");
    // The one flag governs both the HUD heading above and the rising text below; with it off, the
    // name still appears as a panel message.
    if (!m_bCallAPowerUpInHUD) return;
    // A type object activated directly has no sprite, so the text then rises from the first ship
    // sprite; with no ship either, there is no text.
    CSprite* pAt = m_pSprite;
    if (!pAt && pPlayfield) pAt = pPlayfield->m_pShip->pHead;
    if (pAt) CPrintPowerUpTextAI::Spawn(&pAt->m_Position, Name);
}

int CPowerUpBase::DrawIcon(const CPowerUpIconInfo& Info)
{
    CSequence* pSequence = Info.m_pDest ? GetListedSequence(m_PrimarySequence) : nullptr;
    // The frame comes from the clock and not from a layer, so a type object can be drawn without a
    // sprite and without keeping any animation state.
    CFrame* pFrame = pSequence ? pSequence->GetFrameForTime(GetAnimationMilliseconds()) : nullptr;
    if (!pFrame) return 0;
    Info.m_pDest->BlitClipped(pFrame, Info.x, Info.y, pSequence->GetBlitType());
    return 1;
}

CJString CPowerUpBase::GetLoadProblem() const
{
    // The list check lets -1 through as "none", but a tutorial page may not be negative, so -1 is
    // caught by the second test. An index of -2 has already been reported by the first.
    CJString Problem = FindListProblem(this, 0);
    if (Problem.IsEmpty() && m_Tutorial < 0) Problem.Format("\"Tutorial\" %d is not a page", m_Tutorial);
    return Problem;
}

CPowerUpTypeArray* CPowerUpTypeArray::Instance()
{
    static CPowerUpTypeArray s_Types;
    return &s_Types;
}

void CPowerUpTypeArray::InitTypes(const char* ListName, const char* Folder)
{
    // The list has to be set up before "!None" can be searched for. When it is absent, no remap is
    // added and the run goes on with a warning.
    Init(ListName, Folder, 0);
    // Old round files name the no-power-up type by its former name.
    if (Find("!None", -1) != -1)
        AddRemap("No Power-Up", "!None");
    else
        Log(ELogLevel::Warning, "The power-up type \"!None\" is missing from \"%s\".", Folder);
}

CJString CPowerUpTypeArray::GetItemNameString(int Index)
{
    // An index out of range, such as -1, gives a null type and falls through to the base class's
    // name, as does a type whose localised name is empty.
    CPowerUpBase* pType = Index >= 0 && static_cast<u32>(Index) < GetNumItems() ? GetItem(Index) : nullptr;
    if (pType && pType->m_Name.GetLocalized().IsNotEmpty()) return pType->m_Name.GetLocalized();
    return CObjectArrayTemplate<CPowerUpBase, CPowerUpBase>::GetItemNameString(Index);
}

CObject* CPowerUpTypeArray::CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot)
{
    CObject* pObject = CObjectArrayTemplate<CPowerUpBase, CPowerUpBase>::CreateObjectFromFile(Folder, Name, ppSlot);
    // A failed load or an object of another class goes back untouched, because the checks below
    // need a power-up.
    if (!pObject || !pObject->IsA(CPowerUpBase::SGetClassInfo())) return pObject;
    // Found before the template warning but acted on after it, so one file can log both. An empty
    // template is only reported; a list problem costs the type its place.
    const CJString Problem = static_cast<CPowerUpBase*>(pObject)->GetLoadProblem();
    if (const char* Missing = static_cast<CPowerUpBase*>(pObject)->GetMissingTemplate())
        Log(ELogLevel::Warning, "%s/%s.%s: \"%s\" is empty; collected as a plain power-up", Folder, Name,
            CPowerUpBase::GetFileExtension(), Missing);
    if (Problem.IsEmpty()) return pObject;
    Log(ELogLevel::Warning, "%s/%s.%s: %s; the power-up type is not used", Folder, Name,
        CPowerUpBase::GetFileExtension(), Problem.GetpChars());
    // The refused object is deleted here, so the caller gets null and must not expect a type for
    // this file.
    delete pObject;
    return nullptr;
}
