// Tests of the packed active-brick content: each kind's style sheet with every look and sound it names, and the arm
// brick layer beside the plotter, loaded from Data.ZIP through the game's own lists.
#include "bricks/BrickBallDeflector.h"
#include "bricks/BrickBallFactory.h"
#include "bricks/BrickChangeArea.h"
#include "bricks/BrickConcussion.h"
#include "bricks/BrickExploder.h"
#include "bricks/BrickFactoryBrick.h"
#include "bricks/BrickFloatingBall.h"
#include "bricks/BrickLayerArms.h"
#include "bricks/BrickLayerGantry.h"
#include "bricks/BrickMagnetic.h"
#include "bricks/BrickNHitSide.h"
#include "bricks/BrickNudge.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "object/ObjectArray.h"
#include "sound/SoundDevice.h"
#include "sprites/LayeredSprite.h"
#include "sprites/ParticleGenerator.h"
#include "MountedContent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// Loads the packed sounds, style sheets, sequences, particle generators and general objects into
// the game's global lists and checks that what they refer to is there. SetUp fills the lists on
// top of the mounted content, and TearDown empties those it clears before the content is
// unmounted. The helpers turn a name or an index into a typed sheet or a yes or no, so the tests
// can follow references from a sheet to its looks and sounds.
class ActiveBrickContent : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this the lists
        // would be loaded from content that is not mounted.
        if (HasFatalFailure()) return;
        // Picks OpenAL Soft's null output so that no sound card is needed. It has to be set before
        // the device is opened, and the last argument 0 keeps a value the environment already has.
        setenv("ALSOFT_DRIVERS", "null", 0);
        ASSERT_TRUE(CSoundDevice::GetHardwareDevice()->Init());
        g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
        Sheets()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        g_SequenceList.Init("Sequences", "Resources", 0);
        g_ParticleGeneratorInfoList.Init("Particle Generators", "Resources", 0);
        CGeneralObjectArray::Instance()->Init("General Objects", "Resources", 0);
    }
    void TearDown() override
    {
        CGeneralObjectArray::Instance()->RemoveAll();
        Sheets()->RemoveAll();
        g_ParticleGeneratorInfoList.RemoveAll();
        g_SequenceList.RemoveAll();
        MountedContent::TearDown();
    }
    static CBrickStyleSheetArray* Sheets() { return CBrickStyleSheetArray::Instance(); }
    // Gives null for a name that is not found, for entry 0 and for a sheet of another class, so
    // one null check covers all three.
    template <class T> static T* Sheet(const char* Name)
    {
        const int Index = Sheets()->Find(Name, -1);
        return Index > 0 ? dynamic_cast<T*>(Sheets()->GetItem(Index)) : nullptr;
    }
    static bool IsSequence(s32 Index)
    {
        // The order matters: the index is known to be above 0 before the cast to unsigned, and
        // within the list before GetItem is called. A sequence without frames does not count as a
        // look.
        return Index > 0 && static_cast<u32>(Index) < g_SequenceList.GetNumItems() && g_SequenceList.GetItem(Index) &&
               g_SequenceList.GetItem(Index)->GetTotalFrames() > 0;
    }
    // Tells only that the index names an entry of the list other than 0, not that the entry can be
    // played.
    static bool IsSound(s32 Index) { return Index > 0 && static_cast<u32>(Index) < g_SoundList.GetNumItems(); }
};
} // namespace

// The table covers what the kinds have in common: a primary look, a destroyed sound, an editor
// button and a sprite that can be created. References that belong to one kind are followed one by
// one after the loop.
TEST_F(ActiveBrickContent, EveryKindHasAStyleSheetWhoseLooksAndSoundsAreAllThere)
{
    const struct
    {
        const char* Name;
        CClassInfo* pClass;
    } Kinds[] = {{"Exploder", CBrickStyleSheetExploder::SGetClassInfo()},
                 {"Concussion", CBrickStyleSheetConcussion::SGetClassInfo()},
                 {"Ball Factory", CBrickStyleSheetBallFactory::SGetClassInfo()},
                 {"Change Area", CBrickStyleSheetChangeArea::SGetClassInfo()},
                 {"Floating Ball", CBrickStyleSheetFloatingBall::SGetClassInfo()},
                 {"Nudge Right", CBrickStyleSheetNudge::SGetClassInfo()},
                 {"Three Hit", CBrickStyleSheetNHitSide::SGetClassInfo()},
                 {"Magnet", CBrickStyleSheetMagnetic::SGetClassInfo()},
                 {"Factory", CBrickStyleSheetFactory::SGetClassInfo()},
                 {"Factory Shutdown", CBrickStyleSheetFactoryShutdown::SGetClassInfo()}};
    for (const auto& Kind : Kinds)
    {
        // Fetched as the common base class, so that one loop can read the shared fields. The exact
        // kind is then checked with IsA.
        auto* pSheet = Sheet<CBrickStyleSheetBasicDestructible>(Kind.Name);
        ASSERT_NE(pSheet, nullptr) << Kind.Name;
        EXPECT_TRUE(pSheet->IsA(Kind.pClass)) << Kind.Name;
        EXPECT_TRUE(IsSequence(pSheet->m_PrimarySequence)) << Kind.Name;
        EXPECT_TRUE(IsSound(pSheet->m_DestroyedSound)) << Kind.Name;
        EXPECT_NE(pSheet->GetEditorButtonFrame(), nullptr) << Kind.Name;
        // CreateBrick hands over a new sprite, which the unique_ptr deletes at the end of each
        // pass.
        std::unique_ptr<CLayeredSprite> pSprite(Sheets()->CreateBrick(Sheets()->Find(Kind.Name, -1)));
        ASSERT_NE(pSprite, nullptr) << Kind.Name;
    }
    auto* pFactory = Sheet<CBrickStyleSheetBallFactory>("Ball Factory");
    EXPECT_TRUE(IsSequence(pFactory->m_GenerateSequence) && IsSound(pFactory->m_GenerateSound));
    EXPECT_TRUE(IsSequence(Sheet<CBrickStyleSheetChangeArea>("Change Area")->m_OverlaySequence));
    auto* pNudge = Sheet<CBrickStyleSheetNudge>("Nudge Right");
    EXPECT_TRUE(IsSound(pNudge->m_NudgeSoundIndex));
    // A positive x pushes to the right, as the sheet's name says.
    EXPECT_EQ(pNudge->m_NudgeMovement.x, 32);
    auto* pThreeHit = Sheet<CBrickStyleSheetNHitSide>("Three Hit");
    // Stops the test here if the count is wrong, since both entries are read below.
    ASSERT_EQ(pThreeHit->m_HitSequenceIndexes.GetNumItems(), 2u);
    EXPECT_TRUE(IsSequence(pThreeHit->m_HitSequenceIndexes[0]) && IsSequence(pThreeHit->m_HitSequenceIndexes[1]));
    // The two damage looks must differ, or the player could not see the second hit.
    EXPECT_NE(pThreeHit->m_HitSequenceIndexes[0], pThreeHit->m_HitSequenceIndexes[1]);
    EXPECT_EQ(pThreeHit->m_TopEdge, CBrickStyleSheetNHitSide::kNearlyIndestructibleEdge);
    EXPECT_TRUE(IsSound(pThreeHit->m_DamagedSoundIndex) && IsSound(pThreeHit->m_IndestructibleSoundIndex));
    auto* pMagnet = Sheet<CBrickStyleSheetMagnetic>("Magnet");
    for (s32 Index :
         {pMagnet->m_ActivatedSequenceIndex, pMagnet->m_AttractingSequenceIndex, pMagnet->m_RepellingSequenceIndex})
        EXPECT_TRUE(IsSequence(Index));
    for (s32 Index : {pMagnet->m_ActivatedSoundIndex, pMagnet->m_DeactivatedSoundIndex,
                      pMagnet->m_StartAttractingSoundIndex, pMagnet->m_StartRepellingSoundIndex})
        EXPECT_TRUE(IsSound(Index));
    auto* pMaker = Sheet<CBrickStyleSheetFactory>("Factory");
    EXPECT_TRUE(IsSequence(pMaker->m_GenerateSequenceIndex) && IsSound(pMaker->m_GenerateSoundIndex));
    // Bricks leave the factory downwards, as y grows towards the bottom of the screen.
    EXPECT_EQ(pMaker->m_Direction.y, 1.0f);

    // Kept out of the table because the sound to check here is the indestructible one, not a
    // destroyed sound.
    auto* pDeflector = dynamic_cast<CBrickStyleSheetBallDeflector*>(Sheets()->GetItem(Sheets()->Find("Deflector", -1)));
    ASSERT_NE(pDeflector, nullptr);
    EXPECT_TRUE(IsSequence(pDeflector->m_PrimarySequence) && IsSound(pDeflector->m_IndestructibleSound));
}

// Both layers have to be present under their own names. The arms are then checked to share the
// width between them without a gap, and the tip positions stored with an arm's sequence to stay
// within that arm's part.
TEST_F(ActiveBrickContent, TheArmLayerStandsBesideThePlotterWithAnArmOnEachSide)
{
    CObject* pPlotter =
        CGeneralObjectArray::Instance()->GetItem(CGeneralObjectArray::Instance()->Find("Brick Layer", -1));
    ASSERT_NE(pPlotter, nullptr);
    EXPECT_TRUE(pPlotter->IsA(CBrickLayerGantryPloter::SGetClassInfo()));
    const int Index = CGeneralObjectArray::Instance()->Find("Brick Layer Arms", -1);
    // Index 0 is accepted in this list, unlike in the helpers above; only -1 means that the name
    // was not found.
    ASSERT_GE(Index, 0);
    auto* pArms = dynamic_cast<CBrickLayerArms*>(CGeneralObjectArray::Instance()->GetItem(Index));
    ASSERT_NE(pArms, nullptr);
    ASSERT_EQ(pArms->GetNumArms(), 2u);
    EXPECT_EQ(pArms->GetArm(0)->m_LeftBounds, 0);
    // The first arm's right bound is the second one's left, so the bands from 0 to at least 626
    // neither overlap nor leave a gap.
    EXPECT_EQ(pArms->GetArm(0)->m_RightBounds, pArms->GetArm(1)->m_LeftBounds);
    EXPECT_GE(pArms->GetArm(1)->m_RightBounds, 626);
    for (u32 i = 0; i < 2; ++i)
    {
        const CBrickLayerArm* pArm = pArms->GetArm(i);
        ASSERT_TRUE(IsSequence(pArm->m_ArmSequence)) << i;
        ASSERT_TRUE(IsSequence(pArm->m_GearSequence)) << i;
        CSequence* pSequence = g_SequenceList.GetItem(pArm->m_ArmSequence);
        const CSequenceOfCoordinates* pTips = GetSequenceOfCoordinates(pSequence);
        ASSERT_NE(pTips, nullptr) << i;
        // One tip position per frame, so that a frame number can serve as an index into the
        // coordinates.
        ASSERT_EQ(pTips->m_Coordinates.GetNumItems(), pSequence->GetTotalFrames()) << i;
        // Each arm's tips cover its own band.
        for (u32 k = 0; k < pTips->m_Coordinates.GetNumItems(); ++k)
        {
            EXPECT_GE(pTips->m_Coordinates[k].x, pArm->m_LeftBounds) << i << " " << k;
            // The right bound is not part of the band: a tip exactly on the shared bound belongs
            // to the second arm, whose left bound is included.
            EXPECT_LT(pTips->m_Coordinates[k].x, pArm->m_RightBounds) << i << " " << k;
        }
    }
}
