// CBrickLayout: one round's layout; the round list and the current round set.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "object/ObjectArray.h"

class CSprite;

// STAND-IN: the layouts are Rounds 1's: their bricks, backgrounds, thumbnails, checksums and the power-up weights
// worked out from the types come with it. This one holds a display name, the drop weights of the power-up types
// (index = type) and the extra-life chance; building it into the playfield adds nothing (test layouts add their own
// bricks), and the automatic power-ups and the background theme do nothing.
class CBrickLayout : public CObject
{
    DECLARE_CLASS_INFO(CBrickLayout)
    static void DeclareProperties();

public:
    CBrickLayout();
    ~CBrickLayout() override;

    static const char* GetFileExtension() { return "Round"; }
    static const char* GetCacheExtension() { return ""; }

    // Empties the playfield's foreground, background-sprite and brick lists, then adds the layout's bricks (hidden
    // when Hidden, unless a brick is skipped by the brick layer).
    virtual void BuildPlayfield(bool Hidden);
    virtual void ApplyBackgroundTheme() {}
    virtual void ActivateAutomaticPowerUps(CSprite*) {}
    // The sum of the drop weights of the types 1 to N - 1; 0 with fewer than two types.
    unsigned GetTotalPowerUpWeight() const;
    // The first type whose running sum of weights exceeds R; 0 when none does.
    int PickPowerUpByWeight(unsigned R) const;
    const CJString& GetDisplayName() const { return m_DisplayName; }

    CJString m_DisplayName;
    int m_AdditionalChanceOfExtraLife = 0;
    CArrayPOD<unsigned> m_PowerUpWeights;
};

// STAND-IN: Rounds 1 brings the layout files; until then the list holds what is added to it.
class CRoundList : public CObjectArrayTemplate<CBrickLayout, CBrickLayout>
{
};
// Initialised by the game with ("Rounds", "Resources").
CRoundList* GetRoundList();

// STAND-IN: the round sets are Rounds 2's; this one is a plain list of layouts (not owned) that the game and
// tests fill. It starts empty: there are no rounds to play yet.
class CRoundSet
{
public:
    virtual ~CRoundSet() = default;
    virtual unsigned GetNumRounds() const { return m_Rounds.GetNumItems(); }
    // Null past the end.
    virtual CBrickLayout* GetRound(int Index) const
    {
        return Index >= 0 && static_cast<u32>(Index) < m_Rounds.GetNumItems() ? m_Rounds[static_cast<u32>(Index)]
                                                                              : nullptr;
    }
    // Whether finishing the set wins a trophy; the rings its rounds hold.
    virtual bool AwardsTrophy() const { return m_bAwardTrophy; }
    virtual int GetRingTotal() const { return m_RingTotal; }
    CJString m_DisplayName;
    bool m_bStandard = true;
    bool m_bAwardTrophy = false;
    int m_RingTotal = 0;
    CArrayPOD<CBrickLayout*> m_Rounds;
};
CRoundSet* GetCurrentRoundSet();
