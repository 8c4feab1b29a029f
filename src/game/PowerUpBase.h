// CPowerUpBase: the base of every power-up kind (falling, collecting, activating); CPowerUpTypeArray, the one list
// of power-up types.
#pragma once

#include "files/LocalizedText.h"
#include "object/ObjectArray.h"
#include "sprites/SpriteAI.h"

class CBallAI;
class CFrameInterface;
class CLayeredSprite;
class CSprite;

// What an activation acts on. Quiet (a round's automatic power-ups) applies the effect only: no panel text, score,
// sound or rising text.
struct CPowerUpActivateInfo
{
    CSprite* m_pShipSprite = nullptr;
    int m_bQuiet = 0;
};

// Where DrawIcon draws.
struct CPowerUpIconInfo
{
    int x = 0;
    int y = 0;
    CFrameInterface* m_pDest = nullptr;
};

extern CLocalizedString g_PowerUpHUDText;

// A type object lives in the type list and never falls; a falling power-up is a clone of one, the behaviour of a
// sprite in the playfield's power-up list, which dies at y 600 or when the ship collects it. Every kind's Activate
// runs the base's first (panel, score, sound, rising text, none of it when quiet) and then its effect (quiet too).
// Main thread only.
class CPowerUpBase : public CSpriteAI
{
    DECLARE_CLASS_INFO(CPowerUpBase)
    static void DeclareProperties();

public:
    enum
    {
        KARMA_NEUTRAL = 0,
        KARMA_GOOD = 1,
        KARMA_BAD = 2
    };
    // ActivateWithSound's sound choices.
    enum
    {
        SOUND_ACTIVATION = 0,
        SOUND_SCORE = 1
    };

    CPowerUpBase();
    ~CPowerUpBase() override;

    static const char* GetFileExtension() { return "PowerUp"; }
    static const char* GetCacheExtension() { return ""; }

    void Update(CSprite* pWhich, int Context) override;
    void SyncCheck() override {}

    // Falls with pSprite from now on: joins its behaviours, takes the drop speed and shows "Primary Sequence".
    virtual void AttachToSprite(CLayeredSprite* pSprite);
    // The ship touched it: the tutorial page (not in non-scoring play), the activation, and it is gone.
    virtual void OnCollected(CSprite* pShip);
    virtual void OnHitByBall(CBallAI*) {}
    virtual void Activate(const CPowerUpActivateInfo& Info);
    // 0 when there is nothing to draw.
    virtual int DrawIcon(const CPowerUpIconInfo& Info);
    virtual int GetKarmaType() const { return m_KarmaType; }
    // The common part of every activation; Sound is one of SOUND_ACTIVATION, SOUND_SCORE (others play nothing).
    void ActivateWithSound(const CPowerUpActivateInfo& Info, int Sound);
    // Why a type read from a file cannot be used (a list index past its list, a negative tutorial page); empty
    // when it can.
    CJString GetLoadProblem() const;
    // The template a kind carries in its file when it is empty (the kind then acts as a plain power-up); null when
    // there is none to miss. Reported once when the type is read.
    virtual const char* GetMissingTemplate() const { return nullptr; }

    CLayeredSprite* GetSprite() const { return m_pSprite; }
    static CPowerUpBase* GetPowerUp(CSprite* pSprite);
    // The kind the type files may name: 0 Neutral, 1 Good, 2 Bad.
    static CVirtualArray* GetKarmaTypeList();

    CLayeredSprite* m_pSprite = nullptr;
    CEnglishAndLocalizedString m_Name;
    CEnglishAndLocalizedString m_Description;
    s32 m_bIsALevelBreaker = 0;
    CJString m_ForceFeedbackEffectName;
    s32 m_PrimarySequence = 0;
    s32 m_ActivationSound = 0;
    s32 m_CollectionScore = 100;
    s32 m_KarmaType = KARMA_NEUTRAL;
    float m_DropSpeed = 100.0f;
    s32 m_bCallAPowerUpInHUD = 1;
    s32 m_Tutorial = 0;
    u32 m_OccurrenceFrequencyWeighting = 10;
    // The index of the type a falling power-up was cloned from (-1 for a type object itself).
    int m_TypeIndex = -1;
};

// Every "PowerUp" object file of "Resources/Power Ups", sorted by name without regard to case; "!None" (item 0) is
// the no-power-up type. A type is named by its index, 0 meaning a choice by weight. A type file that names an item
// past a list or holds a template of the wrong class is refused with a message.
class CPowerUpTypeArray : public CObjectArrayTemplate<CPowerUpBase, CPowerUpBase>
{
public:
    static CPowerUpTypeArray* Instance();
    // Initialises the list over Folder and maps the old name "No Power-Up" to "!None".
    void InitTypes(const char* ListName, const char* Folder);
    // The type's localised "Name", or its file name when that is empty.
    CJString GetItemNameString(int Index) override;
    CObject* CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot) override;
    void OnKey(int) {}
};
inline CPowerUpTypeArray* GetPowerUpTypeArray()
{
    return CPowerUpTypeArray::Instance();
}
