// The round checks: ring counts with factories and change areas, and the table of known bad set-ups.
#include "building/RoundValidation.h"

#include "bricks/BrickBasicDestructible.h"
#include "bricks/BrickChangeArea.h"
#include "bricks/BrickExploder.h"
#include "bricks/BrickFactoryBrick.h"
#include "bricks/BrickFloatingBall.h"
#include "bricks/BrickPathPolygon.h"
#include "bricks/BrickStarfish.h"
#include "bricks/ChangeSelfPlugIn.h"
#include "frames/Sequence.h"
#include "game/BrickPlugInContainers.h"
#include "game/BrickStyleSheet.h"
#include "object/ClassInfo.h"
#include "rounds/BrickLayout.h"
#include "scripting/BlendPositionsPlugIn.h"
#include "scripting/MoveAlongPathPlugIn.h"
#include "scripting/ScriptPosition.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// Style sheets "!None" (0), "Coin" (1) and "Normal" (2); sequences "!None" (0), "Starfish1" (1) and "Shell" (2).
class RoundValidation : public DataRootTest
{
public:
    // Builds a layout that passes the bad-brick checks: it has a name, a thumbnail and no bricks.
    // A test then adds just the trouble it wants reported.
    void SetUp() override
    {
        DataRootTest::SetUp();
        const std::string Normal = "CBrickStyleSheetNormal\r\n{\r\n}\r\n";
        for (const char* Name : {"!None", "Coin", "Normal"})
            WriteFile(std::string("Data/Resources/Brick Style Sheets/") + Name + ".BrickStyleSheet", Normal);
        CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        // The tests use fixed indexes, so the order in which the sheets were loaded is checked
        // first. When this fails, SetUp returns before the layout is made.
        ASSERT_EQ(CBrickStyleSheetArray::Instance()->Find("Coin", -1), kCoin);
        // Added by hand in this order, so that image 1 is the starfish look and image 2 is some
        // other look.
        for (const char* Name : {"!None", "Starfish1", "Shell"})
            g_SequenceList.AddItem(JNEW CSequence, Name);
        m_pLayout = JNEW CBrickLayout;
        m_pLayout->m_DisplayName = CEnglishAndLocalizedString(CJString("Round"), CJString("Round"));
        GiveThumbnail();
    }
    void TearDown() override
    {
        // The layout goes first, while the lists its bricks point into by index are still filled.
        // Deleting is harmless if SetUp stopped early, as the pointer is then still null.
        delete m_pLayout;
        g_SequenceList.RemoveAll();
        CBrickStyleSheetArray::Instance()->RemoveAll();
        DataRootTest::TearDown();
    }

    static constexpr int kCoin = 1;
    static constexpr int kNormal = 2;

    // Makes the brick through its class info, as T names it, and puts it in the layout. The
    // layout's DeleteAll gets rid of it, so a test must not delete the returned pointer. Bricks
    // may share the default place, since the checks here do not mind overlaps.
    template <class T> T* Add(float x = 100.0f, float y = 100.0f, int StyleSheet = kNormal)
    {
        T* pBrick = static_cast<T*>(T::SGetClassInfo()->CreateObject(__FILE__, __LINE__));
        pBrick->m_BrickPosition = CFPoint(x, y);
        pBrick->m_StyleSheetIndex = StyleSheet;
        m_pLayout->m_InitialBrickLayout.Add(pBrick);
        return pBrick;
    }
    void AddCoins(int Count)
    {
        // Coins are 40 apart along the top: six of them stand at x = 0 to 200.
        for (int i = 0; i < Count; ++i)
            Add<CBrickNormal>(40.0f * static_cast<float>(i), 50.0f, kCoin);
    }
    // Allocates a new buffer without looking at an old one, so call it only while the layout has
    // no thumbnail.
    void GiveThumbnail()
    {
        m_pLayout->m_pCompressedThumbnail = JNEW u8[4]{0xFF, 0xD8, 0xFF, 0xD9};
        m_pLayout->m_CompressedThumbnailSize = 4;
    }
    void RemoveThumbnail()
    {
        delete[] m_pLayout->m_pCompressedThumbnail;
        // The null pointer is what tells the table test below that a thumbnail has to be given
        // again.
        m_pLayout->m_pCompressedThumbnail = nullptr;
        m_pLayout->m_CompressedThumbnailSize = 0;
    }
    // Type says how the plug-in behaves and Image is the sequence it shows. The two are set apart
    // so that a test can make them disagree.
    CBrickPlugInStarFish* AddStarfish(int Type, int Image)
    {
        auto* pStarfish = JNEW CBrickPlugInStarFish;
        pStarfish->m_Type = Type;
        pStarfish->m_Image = Image;
        Add<CBrickNormal>()->m_PlugIns.AddPlugIn(pStarfish);
        return pStarfish;
    }

    CBrickLayout* m_pLayout = nullptr;
};

// Five rings are needed to pass. Placed coins and those a factory will make are added up, so 4 + 1
// passes and 4 alone does not. More than five counts as extra. A change area that makes coins has
// no known yield, so it passes the round and flags extra rings even with none placed.
TEST_F(RoundValidation, RingsCountPlacedGeneratedAndChangedCoins)
{
    struct SCase
    {
        // Fields left out of a case keep their defaults, which mean no factory and no change area.
        // The named fields have to stay in the order declared here.
        int Placed;
        u32 Generated = 0; // one factory making coins, when not 0
        int Changers = 0;
        const char* Message;
        int Passed;
        bool bExtra;
    };
    const SCase Cases[] = {
        {.Placed = 5, .Message = "5", .Passed = 1, .bExtra = false},
        {.Placed = 4, .Generated = 1, .Message = "5(4 placed + 1 generated)", .Passed = 1, .bExtra = false},
        {.Placed = 3, .Generated = 2, .Message = "5(3 placed + 2 generated)", .Passed = 1, .bExtra = false},
        {.Placed = 4, .Message = "4", .Passed = 0, .bExtra = false},
        {.Placed = 6, .Message = "6", .Passed = 1, .bExtra = true},
        {.Placed = 5, .Generated = 1, .Message = "6(5 placed + 1 generated)", .Passed = 1, .bExtra = true},
        {.Placed = 5, .Changers = 1, .Message = "5 + ??? made by 1 changers", .Passed = 1, .bExtra = true},
        {.Placed = 0, .Changers = 2, .Message = "0 + ??? made by 2 changers", .Passed = 1, .bExtra = true},
    };
    for (const SCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Message);
        // Drops the bricks of the previous case, which would otherwise be counted again.
        m_pLayout->m_InitialBrickLayout.DeleteAll();
        AddCoins(Case.Placed);
        if (Case.Generated)
        {
            auto* pFactory = Add<CBrickFactory>();
            pFactory->m_GenerateBrickStyleIndex = kCoin;
            // One factory yields this many coins: with 3 placed and 2 here the message reads 5(3
            // placed + 2 generated).
            pFactory->m_NumBricksToGenerate = Case.Generated;
        }
        for (int i = 0; i < Case.Changers; ++i)
            Add<CBrickChangeArea>()->m_ChangeToStyleSheetIndex = kCoin;
        // Factories and change areas of other style sheets make no rings.
        Add<CBrickFactory>()->m_GenerateBrickStyleIndex = kNormal;
        // Without the style sheet test in the counter, these two would add to the generated count
        // and to the changers in all eight cases.
        Add<CBrickChangeArea>()->m_ChangeToStyleSheetIndex = kNormal;
        CRingCounter Rings;
        Rings.Test(m_pLayout);
        EXPECT_EQ(Rings.m_Message, Case.Message);
        EXPECT_EQ(Rings.m_Passed, Case.Passed);
        EXPECT_EQ(Rings.HasExtraRings(), Case.bExtra);
    }
}

// Each case starts from a clean layout, lets Make spoil it and compares the whole message, so a
// problem reported by mistake fails the case as well. Cases with an empty message mark the near
// side of a rule: set-ups that come close to a problem but must pass.
TEST_F(RoundValidation, BadBricksTable)
{
    using Setup = std::function<void(RoundValidation*)>;
    struct SCase
    {
        const char* Message;
        // Make works through a pointer to the fixture, which is why the fixture's members are
        // public: a derived test could not reach protected ones through a pointer to the base.
        Setup Make;
    };
    const SCase Cases[] = {
        {"", [](RoundValidation*) {}},
        {"change to invisible:2,Thumbnail image missing",
         [](RoundValidation* p) {
             // These two keep the default target, which counts as invisible, while the third
             // changes to a coin and is left out: hence 2. The missing thumbnail is a second
             // problem, joined on with a comma.
             p->Add<CBrickChangeArea>();
             p->Add<CBrickChangeArea>();
             p->Add<CBrickChangeArea>()->m_ChangeToStyleSheetIndex = kCoin;
             p->RemoveThumbnail();
         }},
        {"Only 1 starfish for 2 goals",
         [](RoundValidation* p) {
             p->AddStarfish(CBrickPlugInStarFish::TYPE_ACTUAL_STARFISH, 1);
             p->Add<CBrickStarfishGoal>();
             p->Add<CBrickStarfishGoal>();
         }},
        {"",
         [](RoundValidation* p) {
             // Three starfish for two goals: a surplus is no problem, only a shortage is.
             for (int i = 0; i < 3; ++i)
                 p->AddStarfish(CBrickPlugInStarFish::TYPE_ACTUAL_STARFISH, 1);
             p->Add<CBrickStarfishGoal>();
             p->Add<CBrickStarfishGoal>();
         }},
        {"Starfish Appearance Not Matching Behavior:2",
         [](RoundValidation* p) {
             // An effect that looks like a starfish and a real starfish that looks like a shell
             // are both wrong, which makes 2. The third, an effect that looks like a shell, agrees
             // with itself.
             p->AddStarfish(CBrickPlugInStarFish::TYPE_JUST_AN_EFFECT, 1);
             p->AddStarfish(CBrickPlugInStarFish::TYPE_ACTUAL_STARFISH, 2);
             p->AddStarfish(CBrickPlugInStarFish::TYPE_JUST_AN_EFFECT, 2);
         }},
        {"Collidable exploders near bottom:1", [](RoundValidation* p) { p->Add<CBrickExploder>(100.0f, 485.5f); }},
        {"", [](RoundValidation* p) { p->Add<CBrickExploder>(100.0f, 485.0f); }},
        {"",
         [](RoundValidation* p) {
             // Both exploders are well below the limit of the cases above, where y = 485.0 passes
             // and 485.5 is reported. Clearing either flag is enough to exempt one.
             p->Add<CBrickExploder>(100.0f, 500.0f)->m_bSpawnedByBrickLayer = 0;
             p->Add<CBrickExploder>(200.0f, 500.0f)->m_bDestroyedByShip = 0;
         }},
        {"Collidable balls near bottom:1", [](RoundValidation* p) { p->Add<CBrickFloatingBall>(100.0f, 486.0f); }},
        {"change self to invisible:1",
         [](RoundValidation* p) {
             // Style sheet 0 is the invisible one, so the first brick is counted. The second turns
             // into a coin and is fine.
             p->Add<CBrickNormal>()->m_PlugIns.AddPlugIn(CBrickPlugInChangeSelfAfterDelay::Create(0.5f, 0));
             p->Add<CBrickNormal>()->m_PlugIns.AddPlugIn(CBrickPlugInChangeSelfAfterDelay::Create(0.5f, kCoin));
         }},
        {"Illegal change self:1",
         [](RoundValidation* p) {
             // The same change to a coin passes when it sits directly on a brick, as in the case
             // above. Inside a sequence it is reported, so the check has to look into plug-in
             // containers.
             auto* pSequence = JNEW CBrickPlugInSequence;
             pSequence->m_PlugIns.Add(CBrickPlugInChangeSelfAfterDelay::Create(0.5f, kCoin));
             p->Add<CBrickNormal>()->m_PlugIns.AddPlugIn(pSequence);
         }},
        {"Bad Path Reference:1",
         [](RoundValidation* p) {
             auto* pPath = p->Add<CBrickPathPolygon>();
             pPath->m_Name = "Rail";
             // Empties the polygon first, so that the path ends up with exactly one point, too few
             // to move along.
             pPath->m_Polygon.Clear();
             pPath->m_Polygon.InsertPoint(0.0f, 0.0f, -1);
             auto* pMove = JNEW CBrickPlugInMoveAlongPath;
             // The name finds the brick called Rail although the case differs. The reference is
             // bad because of the path it leads to, not because of the name.
             pMove->m_Path.m_Name = "rail";
             p->Add<CBrickNormal>()->m_PlugIns.AddPlugIn(pMove);
             // A name that finds no brick is not counted.
             auto* pLost = JNEW CBrickPlugInMoveAlongPath;
             pLost->m_Path.m_Name = "Nowhere";
             p->Add<CBrickNormal>()->m_PlugIns.AddPlugIn(pLost);
         }},
        {"Mismatched blend position:1",
         [](RoundValidation* p) {
             for (bool bMixed : {true, false})
             {
                 auto* pBlend = JNEW CBrickPlugInBlendPositions;
                 // The plug-in comes with two positions of its own, which are freed before others
                 // take their place.
                 delete pBlend->m_pPoint1;
                 delete pBlend->m_pPoint2;
                 pBlend->m_pPoint1 = JNEW CScriptPositionNamedObject;
                 // The mixed pair, a named object and an absolute point, is counted; the pair of
                 // two named objects is not. The cast gives both branches of the choice a common
                 // pointer type.
                 pBlend->m_pPoint2 = bMixed ? static_cast<CScriptPosition*>(JNEW CScriptPositionAbsolutePoint)
                                            : JNEW CScriptPositionNamedObject;
                 p->Add<CBrickNormal>()->m_PlugIns.AddPlugIn(pBlend);
             }
         }},
        {"Unnamed Round",
         [](RoundValidation* p) { p->m_pLayout->m_DisplayName.SetEnglish(CJString("unnamed ROUND")); }},
    };
    for (const SCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Message);
        // Bricks, name and thumbnail are all put back, because a case may have changed any of
        // them.
        m_pLayout->m_InitialBrickLayout.DeleteAll();
        m_pLayout->m_DisplayName = CEnglishAndLocalizedString(CJString("Round"), CJString("Round"));
        if (!m_pLayout->m_pCompressedThumbnail) GiveThumbnail();
        Case.Make(this);
        CBadBricksCounter BadBricks;
        BadBricks.Test(m_pLayout);
        EXPECT_EQ(BadBricks.m_Message, Case.Message);
        // An empty message goes with a pass, any other text with a failure.
        EXPECT_EQ(BadBricks.m_Passed, Case.Message[0] ? 0 : 1);
    }
}

// The message lists problems in the order of the checks, not in the order they were made: the
// thumbnail is removed before the name is changed, yet comes last. The same counter is then run
// again on a mended layout, so Test has to clear the old message and result itself.
TEST_F(RoundValidation, ProblemsKeepTheirOrderAndAChecksRerunStartsAfresh)
{
    Add<CBrickChangeArea>();
    Add<CBrickExploder>(100.0f, 490.0f);
    Add<CBrickStarfishGoal>();
    RemoveThumbnail();
    m_pLayout->m_DisplayName.SetEnglish(CJString("Unnamed Round"));
    CBadBricksCounter BadBricks;
    BadBricks.Test(m_pLayout);
    EXPECT_EQ(BadBricks.m_Message, "change to invisible:1,Collidable exploders near bottom:1,Only 0 starfish for 1 "
                                   "goals,Unnamed Round,Thumbnail image missing");
    m_pLayout->m_InitialBrickLayout.DeleteAll();
    GiveThumbnail();
    m_pLayout->m_DisplayName.SetEnglish(CJString("Round"));
    BadBricks.Test(m_pLayout);
    EXPECT_EQ(BadBricks.m_Message, "");
    EXPECT_EQ(BadBricks.m_Passed, 1);
}
} // namespace
