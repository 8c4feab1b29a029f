// The special balls', guns' and ring game's content as the build packed it: every template the power-up types carry,
// the coin and its ring, the ring game's win pictures, and the round of scripted moving bricks.
#include "bricks/BrickCoin.h"
#include "bricks/BrickStyleSheet.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "shell/FrameOverlayOptions.h"
#include "frames/Sequence.h"
#include "game/BallPlugIn.h"
#include "game/GunBallSplitter.h"
#include "game/Missiles.h"
#include "game/Playfield.h"
#include "game/PowerUpAddOns.h"
#include "game/PowerUpBase.h"
#include "game/PowerUpBombBall.h"
#include "game/PowerUpHazards.h"
#include "properties/PObjectProperty.h"
#include "rounds/BrickLayout.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"
#include "sprites/Background.h"
#include "sprites/LayeredSprite.h"
#include "sprites/ParticleGenerator.h"
#include "sprites/SpriteList.h"
#include "MountedContent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace
{
// Checks that packed power-up types, the coin and the win screen hold what their classes need, and
// that a packed round runs. The fixture fills the global lists in SetUp, and the tests find items
// by name and cast them to the class they expect. The first test also walks the objects nested in
// each type through their property descriptions. The last builds a round into a local playfield,
// updates its bricks step by step and compares positions and styles with the start.
class Game6Content : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function, so loading has to be
        // stopped here as well.
        if (HasFatalFailure()) return;
        // Picks OpenAL Soft's null output, so the test needs no sound hardware. It must be set
        // before the device starts, and the last argument 0 keeps a value already set outside.
        setenv("ALSOFT_DRIVERS", "null", 0);
        ASSERT_TRUE(CSoundDevice::GetHardwareDevice()->Init());
        g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
        g_SequenceList.Init("Sequences", "Resources", 0);
        g_ParticleGeneratorInfoList.Init("Particle Generators", "Resources", 0);
        Sheets()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        // The types hold indexes into the sound, sequence and style sheet lists, as the tests
        // below show, so those lists are filled first.
        CPowerUpTypeArray::Instance()->InitTypes("PowerUp", "Resources/Power Ups");
        g_FrameList.Init("Frames", "Resources", 0);
        g_FrameOverlayOptionsList.Init("Frame Overlay Options", "Resources", 0);
        CBackgroundDefinitionList::Instance()->Init("Background Definition", "Resources", 0);
    }
    void TearDown() override
    {
        // The reverse of the order in SetUp, so the types go before the style sheets and sequences
        // they point into by index.
        CBackgroundDefinitionList::Instance()->RemoveAll();
        g_FrameOverlayOptionsList.RemoveAll();
        g_FrameList.RemoveAll();
        CPowerUpTypeArray::Instance()->RemoveAll();
        Sheets()->RemoveAll();
        g_ParticleGeneratorInfoList.RemoveAll();
        g_SequenceList.RemoveAll();
        MountedContent::TearDown();
    }
    static CBrickStyleSheetArray* Sheets() { return CBrickStyleSheetArray::Instance(); }
    // Index 0 is refused along with -1, so a field left at either fails. The test for > 0 comes
    // before the cast, because a negative index would turn into a huge unsigned number. With
    // MinFrames 32, a sequence of 16 frames fails.
    static bool IsSequence(s32 Index, u32 MinFrames = 1)
    {
        return Index > 0 && static_cast<u32>(Index) < g_SequenceList.GetNumItems() && g_SequenceList.GetItem(Index) &&
               g_SequenceList.GetItem(Index)->GetTotalFrames() >= MinFrames;
    }
    // Checks the range of the index only; it does not look at the sound itself.
    static bool IsSound(s32 Index) { return Index > 0 && static_cast<u32>(Index) < g_SoundList.GetNumItems(); }
    // Returns null both when no type has the name and when the type is of another class than T, so
    // a failed ASSERT on the result can mean either.
    template <class T> static T* Type(const char* Name)
    {
        CPowerUpTypeArray* pTypes = CPowerUpTypeArray::Instance();
        const int Index = pTypes->Find(Name, -1);
        return Index > 0 ? dynamic_cast<T*>(pTypes->GetItem(Index)) : nullptr;
    }
    // Every object template below pObject, depth first, by class name.
    static void CollectTemplates(CObject* pObject, std::multimap<std::string, CObject*>* pOut)
    {
        // Works from the class description, so a new object property is followed without a change
        // here. pObject itself is not entered. The recursion relies on the objects forming a tree:
        // one that pointed back to its holder would never end.
        CClassInfo* pClass = pObject->GetClassInfo();
        for (u32 i = 0; i < pClass->GetNumProperties(); ++i)
            if (auto* pProperty = dynamic_cast<CPObjectProperty*>(pClass->GetProperty(i)))
                if (CObject* pTemplate = pProperty->GetObject(pObject))
                {
                    // A multimap keeps two templates of one class side by side, which lets the
                    // caller's count tell one from two. The pointers are borrowed from the type
                    // and hold only while it stays loaded.
                    pOut->emplace(pTemplate->GetClassInfo()->GetName(), pTemplate);
                    CollectTemplates(pTemplate, pOut);
                }
    }
};
} // namespace

TEST_F(Game6Content, EveryTypeCarriesTheTemplatesItsKindNeedsWithTheirLooks)
{
    const struct
    {
        const char* Type;
        const char* Template; // a class the type's templates must hold, or null
    } Rows[] = {
        {"Fire Ball", "CBallPlugInFireBall"},
        {"Rail Ball", "CBallPlugInRailBall"},
        {"Acid Ball", "CBallPlugInAcidBall"},
        {"Converter Ball", "CBallConverterBall"},
        {"Bomb Ball", "CBallPlugInBombBall"},
        {"Laser Sight", "CPowerUpLaserSight"},
        {"Ball Laser", "CBallPlugInBallLaser"},
        {"Big Gun", "CShotBigGunMissile"},
        {"Splitter Gun", "CAccessoryGunBallSplitter"},
        {"Stinger Gun", "CShotStingerMissile"},
        {"Safety Bumper", nullptr},
        {"Falling Bomb", nullptr},
    };
    for (const auto& Row : Rows)
    {
        // Asking for the base class lets every kind through, which is why the class name is
        // compared further down.
        CPowerUpBase* pType = Type<CPowerUpBase>(Row.Type);
        ASSERT_NE(pType, nullptr) << Row.Type;
        // No template the kind acts through is empty, and the type is no plain power-up in disguise.
        EXPECT_EQ(pType->GetMissingTemplate(), nullptr) << Row.Type;
        EXPECT_STRNE(pType->GetClassInfo()->GetName(), "CPowerUpBase") << Row.Type;
        std::multimap<std::string, CObject*> Templates;
        CollectTemplates(pType, &Templates);
        if (Row.Template)
        {
            // Exactly one: 0 means the template was lost, 2 that it is held twice.
            EXPECT_EQ(Templates.count(Row.Template), 1u) << Row.Type;
        }
        // Every shot a gun fires and every gun it mounts shows a look.
        for (const auto& Entry : Templates)
        {
            // The casts also match derived classes, so each kind of shot or gun is covered by its
            // base. A template that is neither is passed over.
            if (auto* pShot = dynamic_cast<CShotBasic*>(Entry.second))
            {
                EXPECT_TRUE(IsSequence(pShot->m_ShotSequence)) << Row.Type << " " << Entry.first;
            }
            if (auto* pGun = dynamic_cast<CAccessoryGunBasicDual*>(Entry.second))
            {
                EXPECT_TRUE(IsSequence(pGun->m_LeftGunSequence) && IsSequence(pGun->m_RightGunSequence)) << Row.Type;
                EXPECT_TRUE(IsSound(pGun->m_ShotSound)) << Row.Type;
            }
        }
    }
    // From here on come fields that only single kinds have, which the walk over the templates does
    // not look at.
    auto* pSplitter = Type<CPowerUpGunBallSplitter>("Splitter Gun");
    ASSERT_TRUE(pSplitter && pSplitter->m_pGun);
    EXPECT_TRUE(IsSequence(pSplitter->m_pGun->m_SplitShotSequence));
    auto* pStinger = Type<CPowerUpAddAccessoryToShip>("Stinger Gun");
    ASSERT_TRUE(pStinger && pStinger->m_pAccessory);
    // The static_cast relies on the accessory being a CAccessoryGunBasicDual, so giving the
    // Stinger Gun another kind of accessory means changing this line too. The dynamic_cast yields
    // null for any other shot.
    auto* pMissile =
        dynamic_cast<CShotStingerMissile*>(static_cast<CAccessoryGunBasicDual*>(pStinger->m_pAccessory)->m_pShotType);
    ASSERT_NE(pMissile, nullptr);
    // The missile turns its look with its heading: one frame per 32nd of a turn.
    EXPECT_TRUE(IsSequence(pMissile->m_ShotSequence, 32));
    auto* pBombBall = Type<CPowerUpBombBall>("Bomb Ball");
    ASSERT_TRUE(pBombBall && pBombBall->m_pBallPlugIn);
    EXPECT_TRUE(IsSequence(pBombBall->m_pBallPlugIn->m_ChargedOverlaySequence));
    EXPECT_TRUE(IsSound(pBombBall->m_pBallPlugIn->m_DetonateSound));
    auto* pBumper = Type<CPowerUpSaftyBumper>("Safety Bumper");
    ASSERT_NE(pBumper, nullptr);
    // The brick is stored as an index into the style sheets, so it is compared with a lookup by
    // name; a fixed number would go wrong once the list changes.
    EXPECT_EQ(pBumper->m_BrickToSpawn, Sheets()->Find("Safety Bumper", -1));
    auto* pBomb = Type<CPowerUpBomb>("Falling Bomb");
    ASSERT_NE(pBomb, nullptr);
    EXPECT_EQ(pBomb->m_DroppedSound, g_SoundList.Find("Bomb Dropped.wav", -1));
}

TEST_F(Game6Content, TheCoinSpinsItsRingAndTheWinScreenHasBothPicturesAndTheirTexts)
{
    const int Index = Sheets()->Find("Coin", -1);
    ASSERT_GT(Index, 0);
    auto* pCoin = dynamic_cast<CBrickStyleSheetCoin*>(Sheets()->GetItem(Index));
    ASSERT_NE(pCoin, nullptr);
    // A single frame could not show a spin, hence at least two.
    EXPECT_TRUE(IsSequence(pCoin->m_PrimarySequence, 2));
    EXPECT_TRUE(IsSound(pCoin->m_PickupSound));
    EXPECT_GE(g_SoundList.Find("Completed Ring Game.wav", -1), 0);
    CFrame* pPicture = g_FrameList.GetItem(g_FrameList.Find("Completed Ring Game", -1));
    ASSERT_NE(pPicture, nullptr);
    // The win picture fills the whole 800 by 600 screen.
    EXPECT_EQ(pPicture->GetWidth(), 800);
    EXPECT_EQ(pPicture->GetHeight(), 600);
    for (const char* Name : {"Completed Ring Game", "Completed Ring Generic"})
    {
        CFrameOverlayOptions* pOptions = g_FrameOverlayOptionsList.GetItem(g_FrameOverlayOptionsList.Find(Name, -1));
        ASSERT_NE(pOptions, nullptr) << Name;
        EXPECT_GT(pOptions->m_ListOfOverlays.GetNumItems(), 0u) << Name;
    }
}

TEST_F(Game6Content, TheMovingBricksRoundBuildsAndItsScriptsMoveAndChangeItsBricks)
{
    // The smart pointer owns the loaded object and pLayout only looks into it. The cast gives null
    // if the file holds another class.
    std::unique_ptr<CObject> pObject(
        CObject::CreateFromFile(CJString("Resources/Tavolin 05 Moving Bricks.Tavolin"), 0, false, nullptr, false));
    CBrickLayout* pLayout = DynamicCast<CBrickLayout>(pObject.get());
    ASSERT_NE(pLayout, nullptr);
    CPlayfield Playfield;
    // BuildPlayfield is given no playfield, so the one to fill has to be set before the call.
    SetPlayfield(&Playfield);
    pLayout->BuildPlayfield(false);
    std::map<CBrickBase*, CFPoint> Start;
    std::map<CBrickBase*, int> Sheet;
    // Sprites that carry no brick are left out. The positions are copied, because the updates
    // below change those in the sprites.
    for (CSprite* pSprite = Playfield.m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
        if (CBrickBase* pBrick = CBrickBase::GetBrick(pSprite))
        {
            EXPECT_NE(pBrick->GetStyleSheet(), nullptr) << pBrick->GetBrickTypeName();
            Start[pBrick] = pSprite->m_Position;
        }
    // Enough bricks must stand for the counts below to mean something.
    ASSERT_GE(Start.size(), 20u);
    Playfield.StartBallInPlay();
    // Two seconds: the orbiting, riding and blended bricks have moved, nothing has changed style yet.
    for (int i = 0; i < 120; ++i)
        Playfield.m_pBricks->Update();
    int Moved = 0;
    // Only bricks noted at the start count. Without Start.count, the [] below would add an unknown
    // brick at a default position and could take it for a moved one.
    for (CSprite* pSprite = Playfield.m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
        if (CBrickBase* pBrick = CBrickBase::GetBrick(pSprite); pBrick && Start.count(pBrick))
        {
            const CFPoint d = pSprite->m_Position - Start[pBrick];
            // Compares the squared distance, so a brick must be more than 2 units from its start:
            // (1, 1) gives 2 and does not count, (2, 1) gives 5 and does.
            Moved += d.x * d.x + d.y * d.y > 4.0f;
        }
    EXPECT_GE(Moved, 9);
    // After the waits and the change delay, bricks of the armoured style stand in the round.
    for (int i = 0; i < 420; ++i)
        Playfield.m_pBricks->Update();
    // By now 120 + 420 = 540 updates have run, nine seconds at the 60 a second used above.
    const int Armoured = Sheets()->Find("Nearly Indestructible", -1);
    // Goes over the list as it stands now, so a brick that was not there at the start counts too.
    int NumArmoured = 0;
    for (CSprite* pSprite = Playfield.m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
        if (CBrickBase* pBrick = CBrickBase::GetBrick(pSprite)) NumArmoured += pBrick->GetStyleSheetIndex() == Armoured;
    EXPECT_EQ(NumArmoured, 4);
    // The playfield is a local variable, so the global pointer must be cleared before it goes out
    // of scope.
    SetPlayfield(nullptr);
}
