// The campaign's checklist: across the shipped "Tavolin NN ..." rounds every brick kind, brick plug-in, action,
// power-up, gun and ball kind appears in at least one round; a failure lists what no round shows yet.
#include "game/BrickBase.h"
#include "bricks/BrickCoin.h"
#include "bricks/BrickPowerup.h"
#include "game/BrickStyleSheet.h"
#include "frames/Color.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "game/BallPlugIn.h"
#include "game/PowerUpAddOns.h"
#include "game/PowerUpBase.h"
#include "game/ShipAccessory.h"
#include "rounds/BrickLayout.h"
#include "game/Action.h"
#include "game/BrickPlugInContainers.h"
#include "scripting/TriggerPlugIns.h"
#include "sound/SoundList.h"
#include "sprites/Background.h"
#include "sprites/ParticleGenerator.h"
#include "MountedContent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace
{
// Loads the packed content lists and checks the rounds whose file name is "Tavolin" and a number:
// what they contain between them, whether their thumbnails are current, and how many coins the
// first ones hold. For the coverage test, SeeRounds walks the bricks of each matching round while
// SeePlugIn, SeeAction and SeePowerUp follow what hangs from them, all adding names to m_Seen.
// That set is then compared with a fixed list plus whatever the loaded power-up types yield. The
// lists are global, so SetUp fills them for each test.
class PilotCampaign : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        // A fatal failure in the base SetUp leaves only that function, so without this check the
        // lists would load with no content mounted.
        if (HasFatalFailure()) return;
        g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
        g_SequenceList.Init("Sequences", "Resources", 0);
        g_ParticleGeneratorInfoList.Init("Particle Generators", "Resources", 0);
        CPowerUpTypeArray::Instance()->InitTypes("PowerUp", "Resources/Power Ups");
        CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        CBackgroundDefinitionList::Instance()->Init("Background Definition", "Resources", 0);
        GetRoundList()->Init("Rounds", "Resources", 0);
    }
    void TearDown() override
    {
        // Emptied in the reverse of the order SetUp filled them, the rounds first, and before the
        // base class takes its content down.
        GetRoundList()->RemoveAll();
        CBackgroundDefinitionList::Instance()->RemoveAll();
        CBrickStyleSheetArray::Instance()->RemoveAll();
        CPowerUpTypeArray::Instance()->RemoveAll();
        g_ParticleGeneratorInfoList.RemoveAll();
        g_SequenceList.RemoveAll();
        MountedContent::TearDown();
    }

    // Adds the action's class name, then recurses into a CActionMultipleActions, so a container
    // counts as well as its members, at any depth. Null adds nothing.
    void SeeAction(CAction* pAction)
    {
        if (!pAction) return;
        m_Seen.insert(pAction->GetClassInfo()->GetName());
        if (auto* pMany = DynamicCast<CActionMultipleActions>(pAction))
            for (u32 i = 0; i < pMany->m_pActions.GetNumItems(); ++i)
                SeeAction(pMany->m_pActions[i]);
    }
    // Works like SeeAction for the two container plug-ins, and passes the action of a trigger
    // plug-in on to SeeAction. A sequence holding a CBrickPlugInTriggerActionWhenHit that plays a
    // sound thus adds three names: CBrickPlugInSequence, the trigger and CActionPlaySound.
    void SeePlugIn(CBrickPlugIn* pPlugIn)
    {
        if (!pPlugIn) return;
        m_Seen.insert(pPlugIn->GetClassInfo()->GetName());
        if (auto* pSequence = DynamicCast<CBrickPlugInSequence>(pPlugIn))
            for (u32 i = 0; i < pSequence->m_PlugIns.GetNumItems(); ++i)
                SeePlugIn(pSequence->m_PlugIns[i]);
        if (auto* pTogether = DynamicCast<CBrickPlugInSimultaneous>(pPlugIn))
            for (u32 i = 0; i < pTogether->m_PlugIns.GetNumItems(); ++i)
                SeePlugIn(pTogether->m_PlugIns[i]);
        if (auto* p = DynamicCast<CBrickPlugInTriggerActionWhenHit>(pPlugIn)) SeeAction(p->m_pAction);
        if (auto* p = DynamicCast<CBrickPlugInTriggerActionWhenDestroyed>(pPlugIn)) SeeAction(p->m_pAction);
        if (auto* p = DynamicCast<CBrickPlugInTriggerActionEveryXSeconds>(pPlugIn)) SeeAction(p->m_pAction);
    }
    // A power-up type a round lets fall: its class, and the gun or ball kind it hands out.
    void SeePowerUp(s32 Type)
    {
        // Entry 0 stands for no power-up, so it never counts. With 13 types loaded, 1 to 12 pass
        // and 13 is out of range.
        if (Type <= 0 || static_cast<u32>(Type) >= CPowerUpTypeArray::Instance()->GetNumItems()) return;
        CPowerUpBase* pType = CPowerUpTypeArray::Instance()->GetItem(Type);
        if (!pType) return;
        m_Seen.insert(pType->GetClassInfo()->GetName());
        // Types can share a class, so the item name goes in too and keeps them apart: the type
        // Laser Gun adds power-up "Laser Gun", quotes included.
        m_Seen.insert(std::string("power-up \"") + CPowerUpTypeArray::Instance()->GetItemName(Type) + "\"");
        if (auto* p = DynamicCast<CPowerUpAddAccessoryToShip>(pType))
            if (p->m_pAccessory) m_Seen.insert(p->m_pAccessory->GetClassInfo()->GetName());
        if (auto* p = DynamicCast<CPowerUpAddPlugInToBall>(pType))
            if (p->m_pPlugIn) m_Seen.insert(p->m_pPlugIn->GetClassInfo()->GetName());
    }
    // The assertion in here ends only this function, not the test that called it; names gathered
    // up to then stay in m_Seen.
    void SeeRounds()
    {
        CRoundList* pRounds = GetRoundList();
        for (unsigned i = 0; i < pRounds->GetNumItems(); ++i)
        {
            CJString Folder, File;
            CJString(pRounds->GetItemName(static_cast<int>(i))).SplitPath(&Folder, &File);
            int Number = 0;
            // At most two digits are read, so "Tavolin 07 ..." gives 7. A name that does not fit
            // converts nothing and the round is skipped.
            if (std::sscanf(File.GetpChars(), "Tavolin %2d ", &Number) != 1) continue;
            ++m_NumRounds;
            CBrickLayout* pLayout = pRounds->GetItem(static_cast<int>(i));
            ASSERT_NE(pLayout, nullptr) << File.GetpChars();
            for (u32 b = 0; b < pLayout->m_InitialBrickLayout.GetNumItems(); ++b)
            {
                CBrickBase* pBrick = pLayout->m_InitialBrickLayout[b];
                if (!pBrick) continue;
                m_Seen.insert(pBrick->GetClassInfo()->GetName());
                // Only the entries of the brick's own plug-in holder are visited; the holder
                // itself adds no name.
                for (u32 p = 0; p < pBrick->m_PlugIns.m_PlugIns.GetNumItems(); ++p)
                    SeePlugIn(pBrick->m_PlugIns.m_PlugIns[p]);
                // A power-up counts as shown only when a CBrickPowerup lists it in its white list.
                if (auto* pPowerUp = DynamicCast<CBrickPowerup>(pBrick))
                    for (u32 t = 0; t < pPowerUp->m_PowerUpWhiteList.GetNumItems(); ++t)
                        SeePowerUp(pPowerUp->m_PowerUpWhiteList[t]);
            }
        }
    }

    // Class names and quoted power-up names. Being a set, it keeps a kind once however many bricks
    // use it.
    std::set<std::string> m_Seen;
    int m_NumRounds = 0;
};
} // namespace

TEST_F(PilotCampaign, EveryKindOfBrickScriptAndShippedPowerUpAppearsInSomeRound)
{
    SeeRounds();
    // With no matching round every expected name would be reported missing, which would hide the
    // real cause.
    ASSERT_GT(m_NumRounds, 0);
    // clang-format off
    std::vector<std::string> Expected = {
        // Brick kinds.
        "CBrickNormal", "CBrickNearlyIndestructible", "CBrickBallDeflector", "CBrickBallFactory", "CBrickChangeArea",
        "CBrickCoin", "CBrickConcussion", "CBrickExploder", "CBrickFactory", "CBrickFactoryShutdown",
        "CBrickFloatingBall", "CBrickMagnetic", "CBrickNHitSide", "CBrickNudge", "CBrickOnOff", "CBrickOptional",
        "CBrickPathPolygon", "CBrickPositionMarker", "CBrickPowerup", "CBrickRail", "CBrickShredder",
        "CBrickSpeedChange", "CBrickSplitN", "CBrickStarfishGoal", "CBrickSwitch", "CBrickTeleporter",
        "CBrickTrappedBall",
        // Brick plug-ins.
        "CBrickPlugInBlendPositions", "CBrickPlugInSequence", "CBrickPlugInSimultaneous",
        "CBrickPlugInChangeSelfAfterDelay", "CBrickPlugInMoveAlongPath", "CBrickPlugInMoveBetweenPoints",
        "CBrickPlugInMoveToPoint", "CBrickPlugInOrbit", "CBrickPlugInDestroySelf", "CBrickPlugInDestroySelfIfOffScreen",
        "CBrickPlugInDeleteSelf", "CBrickPlugInTriggerActionWhenDestroyed", "CBrickPlugInTriggerActionWhenHit",
        "CBrickPlugInTriggerActionEveryXSeconds", "CBrickPlugInWaitXSeconds", "CBrickPlugInWaitForBrickToBeDestroyed",
        "CBrickPlugInStarFish",
        // Actions.
        "CActionPlaySound", "CActionSimultaneousActions", "CActionRandomAction", "CActionSequence",
        "CActionShuffledSequence", "CAdvanceToNextItemInSequence",
    };
    // clang-format on
    // Every power-up type the archive ships, with the gun or ball kind it hands out.
    const std::set<std::string> SeenInRounds = m_Seen;
    CPowerUpTypeArray* pTypes = CPowerUpTypeArray::Instance();
    for (s32 Type = 1; Type < static_cast<s32>(pTypes->GetNumItems()); ++Type)
    {
        const std::string Name = pTypes->GetItemName(Type);
        // Types with an empty name or one starting with '!' are not required to appear in a round.
        if (Name.empty() || Name[0] == '!') continue;
        // SeePowerUp writes to m_Seen, so the set serves here as scratch space, cleared per type
        // to hold just that type's names. This is why the rounds' result was copied first.
        m_Seen.clear();
        SeePowerUp(Type);
        for (const std::string& Class : m_Seen)
            Expected.push_back(Class);
    }
    // Put back before the comparison; otherwise m_Seen would hold only the names of the last type
    // looked at.
    m_Seen = SeenInRounds;
    // Collects all the missing names, separated by commas, so that one run reports the whole gap.
    std::string Missing;
    for (const std::string& Name : Expected)
        if (!m_Seen.count(Name)) Missing += (Missing.empty() ? "" : ", ") + Name;
    EXPECT_TRUE(Missing.empty()) << "No shipped round shows: " << Missing;
}

// Every numbered round ships the picture the game would capture of it, stored as of its checksum so that the game
// keeps it: the play area's backdrop with the bricks on it.
TEST_F(PilotCampaign, TheCampaignRoundsCarryAThumbnailOfTheirBricks)
{
    CRoundList* pRounds = GetRoundList();
    int NumChecked = 0;
    for (unsigned i = 0; i < pRounds->GetNumItems(); ++i)
    {
        CJString Folder, File;
        CJString(pRounds->GetItemName(static_cast<int>(i))).SplitPath(&Folder, &File);
        int Number = 0;
        if (std::sscanf(File.GetpChars(), "Tavolin %2d ", &Number) != 1) continue;
        SCOPED_TRACE(File.GetpChars());
        CBrickLayout* pLayout = pRounds->GetItem(static_cast<int>(i));
        ASSERT_NE(pLayout, nullptr);
        ++NumChecked;
        // The stored checksum must match the layout as loaded, so a round edited without a new
        // capture fails here.
        EXPECT_EQ(pLayout->m_CRCAtLastCapture, pLayout->ComputeLayoutCRC());
        pLayout->DecodeThumbnail();
        CFrame* pPicture = pLayout->GetThumbnailFrame();
        ASSERT_NE(pPicture, nullptr);
        // Fatal on a wrong size, because the loops below read pixels across exactly these
        // dimensions.
        ASSERT_EQ(pPicture->GetWidth(), static_cast<u32>(CBrickLayout::kThumbnailWidth));
        ASSERT_EQ(pPicture->GetHeight(), static_cast<u32>(CBrickLayout::kThumbnailHeight));
        // Bricks stand out from the blue backdrop: some pixels are far redder or greener than it ever is.
        int Bright = 0;
        for (int y = 0; y < CBrickLayout::kThumbnailHeight; ++y)
            for (int x = 0; x < CBrickLayout::kThumbnailWidth; ++x)
            {
                CColor Colour;
                // One strong channel is enough: red 121 counts whatever the green, while red 120
                // with green 170 does not. A pixel that cannot be read is left out.
                if (pPicture->GetPixelColor(x, y, &Colour) && (Colour.GetRed() > 120 || Colour.GetGreen() > 170))
                    ++Bright;
            }
        EXPECT_GT(Bright, 50);
    }
    // Keeps the test from passing when no round name matched and the loop checked nothing.
    EXPECT_GT(NumChecked, 0);
}

// The first rounds each hold five rings, as coins (the rings a round counts), not as bricks to clear.
TEST_F(PilotCampaign, TheFirstFourRoundsHoldFiveRingsEach)
{
    CRoundList* pRounds = GetRoundList();
    int NumChecked = 0;
    for (unsigned i = 0; i < pRounds->GetNumItems(); ++i)
    {
        CJString Folder, File;
        CJString(pRounds->GetItemName(static_cast<int>(i))).SplitPath(&Folder, &File);
        int Number = 0;
        if (std::sscanf(File.GetpChars(), "Tavolin %2d ", &Number) != 1 || Number > 4) continue;
        SCOPED_TRACE(File.GetpChars());
        CBrickLayout* pLayout = pRounds->GetItem(static_cast<int>(i));
        ASSERT_NE(pLayout, nullptr);
        ++NumChecked;
        int NumCoins = 0;
        // Each coin adds 1; an empty slot adds 0, since dynamic_cast of null gives null.
        for (unsigned b = 0; b < pLayout->m_InitialBrickLayout.GetNumItems(); ++b)
            NumCoins += dynamic_cast<CBrickCoin*>(pLayout->m_InitialBrickLayout[b]) != nullptr;
        EXPECT_EQ(NumCoins, 5);
    }
    // Exactly four matches, so a round missing from 1 to 4 fails even if the others hold their
    // five coins.
    EXPECT_EQ(NumChecked, 4);
}
