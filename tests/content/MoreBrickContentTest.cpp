// Tests of the packed content of the newer brick kinds: a style sheet of each with the looks and sounds it names, the
// speed changers found by name, the splitter's children and the star fish pictures.
#include "bricks/BrickCoin.h"
#include "bricks/BrickOnOff.h"
#include "bricks/BrickSpeedChange.h"
#include "bricks/BrickSplitN.h"
#include "bricks/BrickStarfish.h"
#include "bricks/BrickSwitch.h"
#include "bricks/BrickTeleporter.h"
#include "bricks/BrickTrappedBall.h"
#include "frames/Frame.h"
#include "game/Playfield.h"
#include "rounds/BrickLayout.h"
#include "sprites/SpriteList.h"
#include "frames/Sequence.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/ParticleGenerator.h"
#include "MountedContent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
// Checks that the packed style sheets of the newer brick kinds can be found, carry their looks and
// sounds and make bricks, and that a round built from them runs. The fixture loads sounds,
// sequences, particle generators and style sheets into global lists. The tests fetch a sheet by
// name, cast it to its class and follow the indexes it holds back into those lists. The last test
// builds a round into a local playfield, counts its bricks and updates them after play has
// started.
class MoreBrickContent : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        // A fatal failure in the base SetUp ends only that function, so it is checked before the
        // lists are loaded.
        if (HasFatalFailure()) return;
        // Lets OpenAL Soft run without sound hardware. It has to come before Init, and the 0
        // leaves a value set outside in force.
        setenv("ALSOFT_DRIVERS", "null", 0);
        ASSERT_TRUE(CSoundDevice::GetHardwareDevice()->Init());
        g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
        g_SequenceList.Init("Sequences", "Resources", 0);
        g_ParticleGeneratorInfoList.Init("Particle Generators", "Resources", 0);
        // Loaded last, since the sheets hold indexes into the sound and sequence lists.
        Sheets()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    }
    void TearDown() override
    {
        Sheets()->RemoveAll();
        g_ParticleGeneratorInfoList.RemoveAll();
        g_SequenceList.RemoveAll();
        MountedContent::TearDown();
    }
    static CBrickStyleSheetArray* Sheets() { return CBrickStyleSheetArray::Instance(); }
    // Gives null for an unknown name and for a sheet of another class alike. Index 0 counts as not
    // found.
    template <class T> static T* Sheet(const char* Name)
    {
        const int Index = Sheets()->Find(Name, -1);
        return Index > 0 ? dynamic_cast<T*>(Sheets()->GetItem(Index)) : nullptr;
    }
    // The checks run in order: a negative index is refused before the cast could make it a huge
    // number, and the item is fetched only once the index is in range.
    static bool IsSequence(s32 Index)
    {
        return Index > 0 && static_cast<u32>(Index) < g_SequenceList.GetNumItems() && g_SequenceList.GetItem(Index) &&
               g_SequenceList.GetItem(Index)->GetTotalFrames() > 0;
    }
    static bool IsSound(s32 Index) { return Index > 0 && static_cast<u32>(Index) < g_SoundList.GetNumItems(); }
};
} // namespace

TEST_F(MoreBrickContent, EveryNewKindHasAStyleSheetThatMakesABrickWithItsLook)
{
    const char* const Names[] = {"Detonator",        "Optional",
                                 "Power-Up Brick",   "Rail",
                                 "Shredder",         "Starfish Goal",
                                 "Position Marker",  "Switch",
                                 "Splitter",         "Teleporter Entrance",
                                 "Teleporter Exit",  "Trapped Ball",
                                 "Ball Accelerator", "Ball Decelerator"};
    for (const char* Name : Names)
    {
        const int Index = Sheets()->Find(Name, -1);
        // A fatal check, because the next line dereferences the item at this index.
        ASSERT_GT(Index, 0) << Name;
        CSequence* pLook = Sheets()->GetItem(Index)->GetPrimarySequence();
        EXPECT_TRUE(pLook && pLook->GetTotalFrames() > 0) << Name;
        // The caller owns the new brick, and it is deleted at the end of each pass.
        std::unique_ptr<CLayeredSprite> pSprite(Sheets()->CreateBrick(Index));
        EXPECT_NE(pSprite, nullptr) << Name;
    }
    auto* pDetonator = Sheet<CBrickStyleSheetOnOff>("Detonator");
    ASSERT_NE(pDetonator, nullptr);
    EXPECT_TRUE(IsSequence(pDetonator->m_ActivatedSequence));
    EXPECT_TRUE(IsSound(pDetonator->m_ActivatedSound) && IsSound(pDetonator->m_DeactivatedSound));
    EXPECT_GT(pDetonator->m_ExplosionXRadius, 0.0f);
    auto* pSwitch = Sheet<CBrickStyleSheetSwitch>("Switch");
    ASSERT_NE(pSwitch, nullptr);
    EXPECT_TRUE(IsSequence(pSwitch->m_SwitchingSequence) && IsSound(pSwitch->m_SwitchingSound));
    auto* pEntrance = Sheet<CBrickStyleSheetTeleporter>("Teleporter Entrance");
    auto* pExit = Sheet<CBrickStyleSheetTeleporter>("Teleporter Exit");
    ASSERT_TRUE(pEntrance && pExit);
    // Both ends share one class, so only m_Type tells the entrance from the exit.
    EXPECT_EQ(pEntrance->m_Type, CBrickStyleSheetTeleporter::TYPE_ENTRANCE);
    EXPECT_EQ(pExit->m_Type, CBrickStyleSheetTeleporter::TYPE_EXIT);
    // CompareNoCase gives 0 for equal names, so the two ends may spell their group in different
    // case but must name the same one.
    EXPECT_EQ(pEntrance->m_GroupName.CompareNoCase(pExit->m_GroupName), 0);
    EXPECT_TRUE(IsSound(pEntrance->m_TeleportSound) && IsSequence(pExit->m_ActivatedSequence));
}

TEST_F(MoreBrickContent, SpeedChangersSplitterAndStarfishPicturesAreFoundByName)
{
    auto* pFaster = Sheet<CBrickStyleSheetSpeedChange>("Ball Accelerator");
    auto* pSlower = Sheet<CBrickStyleSheetSpeedChange>("Ball Decelerator");
    ASSERT_TRUE(pFaster && pSlower);
    // A multiplier of 1.0 would leave a speed as it is, so two sheets with their values swapped
    // fail both lines.
    EXPECT_GT(pFaster->m_Multiplier, 1.0f);
    EXPECT_LT(pSlower->m_Multiplier, 1.0f);
    EXPECT_TRUE(IsSound(pFaster->m_Sound));
    auto* pSplitter = Sheet<CBrickStyleSheetSplitN>("Splitter");
    ASSERT_NE(pSplitter, nullptr);
    // Must hold before the loop, which asks for children 0 and 1.
    ASSERT_EQ(pSplitter->m_ChildSplitList.GetNumItems(), 2u);
    for (u32 i = 0; i < 2; ++i)
    {
        CBrickBase* pChild = pSplitter->GetChildBrick(i);
        ASSERT_NE(pChild, nullptr);
        // Each child is a brick of its own with a style sheet index, compared here through the
        // name of the expected sheet.
        EXPECT_EQ(pChild->GetStyleSheetIndex(), Sheets()->Find("Optional", -1));
    }
    EXPECT_TRUE(IsSequence(pSplitter->m_SplittingSequence));
    // The plug-ins are made without a style sheet: their pictures come from the property defaults,
    // which have to lead to packed sequences.
    CBrickPlugInStarFish StarFish;
    StarFish.SetPropertiesToDefaults();
    EXPECT_TRUE(IsSequence(StarFish.m_Image));
    CBallPlugInStarFish OnBall;
    OnBall.SetPropertiesToDefaults();
    EXPECT_TRUE(IsSequence(OnBall.m_Image) && IsSequence(OnBall.m_SmallImage));
}

TEST_F(MoreBrickContent, TheRoundOfNewKindsBuildsAndItsBricksRunAfterPlayStarts)
{
    std::unique_ptr<CObject> pObject(
        CObject::CreateFromFile(CJString("Resources/Tavolin 04 Curious Bricks.Tavolin"), 0, false, nullptr, false));
    CBrickLayout* pLayout = DynamicCast<CBrickLayout>(pObject.get());
    ASSERT_NE(pLayout, nullptr);
    CPlayfield Playfield;
    // Set before building, because BuildPlayfield takes no playfield as an argument.
    SetPlayfield(&Playfield);
    pLayout->BuildPlayfield(false);
    int NumBricks = 0, NumTrapped = 0, NumCoins = 0;
    for (CSprite* pSprite = Playfield.m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
    {
        CBrickBase* pBrick = CBrickBase::GetBrick(pSprite);
        // Every sprite in this list has to be a brick, and pBrick is dereferenced right below.
        ASSERT_NE(pBrick, nullptr);
        EXPECT_NE(pBrick->GetStyleSheet(), nullptr) << pBrick->GetBrickTypeName();
        ++NumBricks;
        // The comparison adds 1 for a match and 0 otherwise.
        NumTrapped += dynamic_cast<CBrickTrappedBall*>(pBrick) != nullptr;
        NumCoins += dynamic_cast<CBrickCoin*>(pBrick) != nullptr;
    }
    // Exact numbers tied to the round file: of 27 bricks, one holds a ball and five are coins,
    // which leaves 21 others. Editing the round means changing them here.
    EXPECT_EQ(NumBricks, 27);
    EXPECT_EQ(NumTrapped, 1);
    EXPECT_EQ(NumCoins, 5);
    Playfield.StartBallInPlay();
    EXPECT_EQ(Playfield.m_pBonusBalls->GetNumSprites(), 1);
    for (int i = 0; i < 120; ++i)
        Playfield.m_pBricks->Update();
    // Two seconds of updates without any hit must not clear the round by themselves.
    EXPECT_NE(Playfield.FindRemainingBrick(), nullptr);
    // Cleared while the local playfield still exists, so that the global pointer never outlives
    // it.
    SetPlayfield(nullptr);
}
