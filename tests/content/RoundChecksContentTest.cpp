// The packed standard round set under the editor's round checks: every round holds its five rings and none of the
// set-ups known to spoil a round, so the round-set editor lists "none" for each.
#include "bricks/BrickPowerup.h"
#include "building/RoundValidation.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/Sequence.h"
#include "game/BrickStyleSheet.h"
#include "game/PowerUpBase.h"
#include "leveleditor/RoundSetEditorWindow.h"
#include "object/ObjectArray.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "sound/SoundList.h"
#include "sprites/Background.h"
#include "sprites/ParticleGenerator.h"

#include "content/MountedContent.h"

#include <gtest/gtest.h>

namespace
{
class RoundChecksContent : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        if (HasFatalFailure()) return;
        // What the rounds name, loaded in the game's order: pictures, sounds and effects before the style sheets and
        // power-ups that name them; the checks look up the ring style sheet and the starfish pictures.
        g_FrameList.Init("Frames", "Resources", 0);
        g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
        g_ParticleGeneratorInfoList.Init("Particle Generators", "Resources", 0);
        CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        g_SequenceList.Init("Sequences", "Resources", 0);
        CPowerUpTypeArray::Instance()->InitTypes("PowerUp", "Resources/Power Ups");
        CBackgroundDefinitionList::Instance()->Init("Background Definition", "Resources", 0);
        GetRoundList()->Init("Rounds", "Resources", 0);
        GetRoundSetList()->Init("Round Sets", "Resources", 0);
        GetStats()->Reset();
    }
    void TearDown() override
    {
        GetStats()->Reset();
        GetRoundSetList()->RemoveAll();
        GetRoundList()->RemoveAll();
        CBackgroundDefinitionList::Instance()->RemoveAll();
        CPowerUpTypeArray::Instance()->RemoveAll();
        g_SequenceList.RemoveAll();
        CBrickStyleSheetArray::Instance()->RemoveAll();
        g_ParticleGeneratorInfoList.RemoveAll();
        g_FrameList.RemoveAll();
        CGeneralObjectArray::Instance()->RemoveAll();
        MountedContent::TearDown();
    }
};
} // namespace

TEST_F(RoundChecksContent, EveryStandardRoundHoldsFiveRingsAndNoBadBricks)
{
    ASSERT_TRUE(IsStandardRoundSetSelected());
    CRoundSet* pSet = GetCurrentRoundSet();
    const int Rounds = static_cast<int>(pSet->GetNumRounds());
    ASSERT_GE(Rounds, 4);
    for (int i = 0; i < Rounds; ++i)
    {
        CBrickLayout* pLayout = pSet->GetRound(i);
        ASSERT_NE(pLayout, nullptr) << "round " << i;
        const char* Name = GetRoundList()->GetItemName(GetRoundList()->FindIndexOfObject(pLayout));
        SCOPED_TRACE(Name ? Name : "?");
        CRingCounter Rings;
        Rings.Test(pLayout);
        EXPECT_TRUE(Rings.m_Passed) << "rings: " << Rings.m_Message.GetpChars();
        // Five exactly: the set's ring total counts five a round, and a ring of unknown number cannot be found.
        EXPECT_EQ(Rings.m_NumPlaced + Rings.m_NumGenerated, 5) << "rings: " << Rings.m_Message.GetpChars();
        EXPECT_EQ(Rings.m_NumChangers, 0);
        CBadBricksCounter BadBricks;
        BadBricks.Test(pLayout);
        EXPECT_TRUE(BadBricks.m_Passed) << "bad bricks: " << BadBricks.m_Message.GetpChars();
        // What the round-set editor lists for the round.
        EXPECT_STREQ(GetRoundErrorsText(pLayout, i == Rounds - 1).GetpChars(), "none");
    }
}

TEST_F(RoundChecksContent, TheFirstRoundsEachLetAPowerUpThatHelpsFall)
{
    CRoundSet* pSet = GetCurrentRoundSet();
    ASSERT_GE(pSet->GetNumRounds(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        CBrickLayout* pLayout = pSet->GetRound(i);
        ASSERT_NE(pLayout, nullptr) << "round " << i;
        int Gifts = 0;
        for (u32 b = 0; b < pLayout->m_InitialBrickLayout.GetNumItems(); ++b)
        {
            auto* pBrick = dynamic_cast<CBrickPowerup*>(pLayout->m_InitialBrickLayout[b]);
            if (!pBrick) continue;
            ASSERT_GT(pBrick->m_PowerUpWhiteList.GetNumItems(), 0u) << "round " << i;
            for (u32 t = 0; t < pBrick->m_PowerUpWhiteList.GetNumItems(); ++t)
            {
                CPowerUpBase* pType = CPowerUpTypeArray::Instance()->GetItem(pBrick->m_PowerUpWhiteList[t]);
                ASSERT_NE(pType, nullptr) << "round " << i;
                EXPECT_EQ(pType->GetKarmaType(), CPowerUpBase::KARMA_GOOD) << "round " << i;
            }
            ++Gifts;
        }
        EXPECT_GT(Gifts, 0) << "round " << i << " lets no power-up fall";
    }
}
