// A round holding every active brick kind, laid by the arm layer and played until it is complete.
#include "bricks/BrickChangeArea.h"
#include "bricks/BrickFactoryBrick.h"
#include "bricks/BrickLayerArms.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "game/BrickBase.h"
#include "game/BrickStyleSheet.h"
#include "game/Playfield.h"
#include "object/ObjectArray.h"
#include "properties/PObjectProperty.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"
#include "support/ShipTestContent.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Writes a data folder of style sheets and a two-armed brick layer, adds sequences, lets a layout
// fill the playfield from them, and then steps the playfield until the arms are done and the round
// is complete. SetUp writes the files before the lists read them and puts the layout in the global
// set of rounds before the game starts. The layout creates its bricks hidden and the arms bring
// them out. Both loops of the test stop after a fixed number of updates, so a round that gets
// stuck fails an expectation instead of hanging.
const float kStep = 1.0f / 60.0f;

// Name becomes the file name in the style sheet folder and so the name the layout passes to Find;
// Text is the whole file. Most sheets are empty, so those kinds run on their defaults.
const struct
{
    const char* Name;
    const char* Text;
} kSheets[] = {
    {"Normal", "CBrickStyleSheetNormal\r\n{\r\nScore=5\r\n}\r\n"},
    {"Exploder", "CBrickStyleSheetExploder\r\n{\r\n}\r\n"},
    {"Concussion", "CBrickStyleSheetConcussion\r\n{\r\n}\r\n"},
    {"Ball Factory", "CBrickStyleSheetBallFactory\r\n{\r\n}\r\n"},
    {"Deflector", "CBrickStyleSheetBallDeflector\r\n{\r\n}\r\n"},
    {"Change Area", "CBrickStyleSheetChangeArea\r\n{\r\n}\r\n"},
    {"Floating Ball", "CBrickStyleSheetFloatingBall\r\n{\r\n}\r\n"},
    {"Nudge", "CBrickStyleSheetNudge\r\n{\r\nMovement=0,18\r\n}\r\n"},
    {"N Hit", "CBrickStyleSheetNHitSide\r\n{\r\nHit Image=Arm\r\nTop=Nearly Indestructible Edge\r\n}\r\n"},
    {"Magnet", "CBrickStyleSheetMagnetic\r\n{\r\n}\r\n"},
    {"Factory", "CBrickStyleSheetFactory\r\n{\r\nDirection=0,1\r\n}\r\n"},
    {"Shutdown", "CBrickStyleSheetFactoryShutdown\r\n{\r\n}\r\n"},
};

// Every kind once (two magnets), on a grid of 40 by 24 from (60, 60), each left of the middle or right of it.
class CEveryKindLayout : public CBrickLayout
{
public:
    // Creates the bricks in the order of Kinds and sets up the ones that need a target style
    // before they join the playfield's list. ASSERT_NE returns from this method alone: a kind that
    // fails to load leaves the bricks after it unbuilt, and the test itself runs on.
    void BuildPlayfield(bool Hidden) override
    {
        CBrickLayout::BuildPlayfield(Hidden);
        CBrickStyleSheetArray* pSheets = CBrickStyleSheetArray::Instance();
        const char* const Kinds[] = {"Normal",      "Exploder",      "Concussion", "Ball Factory", "Deflector",
                                     "Change Area", "Floating Ball", "Nudge",      "N Hit",        "Magnet",
                                     "Magnet",      "Factory",       "Shutdown",   "Normal"};
        int i = 0;
        for (const char* Kind : Kinds)
        {
            CLayeredSprite* pSprite = pSheets->CreateBrick(pSheets->Find(Kind, -1));
            ASSERT_NE(pSprite, nullptr) << Kind;
            CBrickBase* pBrick = CBrickBase::GetBrick(pSprite);
            // The sheet is empty and names no style to change to, so the brick is given one here.
            // The cast is valid because IsA has just checked the class.
            if (pBrick->IsA(CBrickChangeArea::SGetClassInfo()))
                static_cast<CBrickChangeArea*>(pBrick)->m_ChangeToStyleSheetIndex = pSheets->Find("Normal", -1);
            if (pBrick->IsA(CBrickFactory::SGetClassInfo()))
            {
                CBrickFactory* pFactory = static_cast<CBrickFactory*>(pBrick);
                pFactory->SetGenerateBrickStyle(pSheets->Find("Normal", -1));
                // A count of two keeps the factory's output small, so the round can still come to
                // an end.
                pFactory->m_NumBricksToGenerate = 2;
            }
            // Seven bricks to a row: brick 8 has 8 % 7 = 1 and 8 / 7 = 1 and stands at (140, 108).
            // Columns 60 to 300 lie left of the arms' border at 313 and columns 380 to 540 right
            // of it, so both arms have bricks to lay.
            pSprite->SetPosition(
                CFPoint(60.0f + 80.0f * static_cast<float>(i % 7), 60.0f + 48.0f * static_cast<float>(i / 7)));
            // A brick the layer skips must be visible from the start, because no arm will come to
            // show it.
            pSprite->SetVisible(!Hidden || pBrick->IsSkippedByBrickLayer());
            GetPlayfield()->m_pBricks->AddSprite(pSprite);
            ++i;
        }
    }
};

class ActiveRoundTest : public DataRootTest
{
protected:
    void SetUp() override
    {
        // The base class goes first here and last in TearDown, so the data folder exists for as
        // long as the lists and the playfield are in use.
        DataRootTest::SetUp();
        for (const auto& Sheet : kSheets)
            WriteFile((std::string("Data/Resources/Brick Style Sheets/") + Sheet.Name + ".BrickStyleSheet").c_str(),
                      Sheet.Text);
        // The arm layer with an arm on each half of the playfield.
        const std::string Arm = "Arm=CBrickLayerArm\r\n{\r\nArm=Arm\r\nLeft Bounds=%L\r\nRight Bounds=%R\r\n}\r\n";
        // In each chain the second find has to see the string after the first replace, since "0"
        // is shorter than "%L" and "313" is longer. C++17 evaluates the calls in that order.
        std::string Left = Arm, Right = Arm;
        Left.replace(Left.find("%L"), 2, "0").replace(Left.find("%R"), 2, "313");
        Right.replace(Right.find("%L"), 2, "313").replace(Right.find("%R"), 2, "800");
        WriteFile("Data/Resources/Brick Layer.Object.txt",
                  ("CBrickLayerArms\r\n{\r\nArms=Array\r\n{\r\n" + Left + Right + "}\r\n}\r\n").c_str());
        // The sequences are listed before the sheets and the arm object are read, because the N
        // Hit sheet and both arms refer to "Arm" by name.
        g_SequenceList.Init("Sequences", "Resources", 0);
        AddSequence("!None", 1, false);
        AddSequence("Arm", 10, true);
        AddShipTestContent();
        CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        CGeneralObjectArray::Instance()->Init("General Objects", "Resources", 0);
        // The set gets a pointer to a member of this fixture, so TearDown has to take it out again
        // before the fixture is destroyed.
        GetRoundSetOfLayouts()->m_Rounds.Add(&m_Layout);
        GetStats()->Reset();
        m_pPlayfield.reset(JNEW CPlayfield);
        SetPlayfield(m_pPlayfield.get());
    }
    void TearDown() override
    {
        // The global pointer is cleared before the playfield is deleted, so it does not point to a
        // dead object. The playfield goes before the sheets and objects that its bricks and layer
        // were made from.
        SetPlayfield(nullptr);
        m_pPlayfield.reset();
        GetRoundSetOfLayouts()->m_Rounds.FreeAll();
        GetStats()->Reset();
        CGeneralObjectArray::Instance()->RemoveAll();
        CBrickStyleSheetArray::Instance()->RemoveAll();
        RemoveShipTestContent();
        DataRootTest::TearDown();
    }
    // Ten frames whose tips run from x 40 to 490, level with the arm.
    static void AddSequence(const char* Name, int Frames, bool bCoordinates)
    {
        CSequence* pSequence = JNEW CSequence;
        // "!None" gets no coordinates; "Arm" gets one point per frame, added in the same loop, so
        // point i belongs to frame i. The last of its ten is 40 + 50 * 9 = 490.
        CSequenceOfCoordinates* pCoordinates = bCoordinates ? JNEW CSequenceOfCoordinates : nullptr;
        for (int i = 0; i < Frames; ++i)
        {
            CFrame* pFrame = JNEW CFrame;
            pFrame->Create(4, 4, 16);
            pSequence->AddFrame(pFrame, false, false);
            if (pCoordinates) pCoordinates->m_Coordinates.Add(CPoint(40 + 50 * i, 0));
        }
        // The points are not a member of the sequence but a dynamic property of it, attached under
        // the property that GetSequenceOfCoordinatesProperty returns.
        if (pCoordinates)
            static_cast<CPObjectProperty*>(GetSequenceOfCoordinatesProperty())
                ->SetDynamicObject(pSequence, pCoordinates);
        g_SequenceList.AddItem(pSequence, Name);
    }
    // The first live brick that the round waits for.
    CBrickBase* RemainingBrick() const { return CBrickBase::GetBrick(m_pPlayfield->FindRemainingBrick()); }
    // Walks the sprite list and keeps the bricks that are alive and count for completion. GetBrick
    // is tested for null before the other conditions use its result.
    std::vector<CBrickBase*> RemainingBricks() const
    {
        std::vector<CBrickBase*> Bricks;
        for (CSprite* pSprite = m_pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
            if (CBrickBase* pBrick = CBrickBase::GetBrick(pSprite);
                pBrick && !pBrick->IsDestroyed() && pBrick->CountsForRoundCompletion())
                Bricks.push_back(pBrick);
        return Bricks;
    }

    // Declared before the playfield, so it is destroyed after it.
    CEveryKindLayout m_Layout;
    std::unique_ptr<CPlayfield> m_pPlayfield;
};
} // namespace

TEST_F(ActiveRoundTest, RoundOfEveryKindIsLaidByTheArmsAndPlayedToItsEnd)
{
    m_pPlayfield->StartNewGame(0, 1, false, false, 0, false);
    // The cast fails if the object file did not produce an arm layer, which would make the counts
    // below meaningless.
    CBrickLayerArms* pLayer = dynamic_cast<CBrickLayerArms*>(m_pPlayfield->m_pBrickLayer);
    ASSERT_NE(pLayer, nullptr);
    ASSERT_EQ(pLayer->GetNumArms(), 2u);
    ASSERT_TRUE(pLayer->IsActive());
    int Updates = 0;
    // 20000 updates are about 333 seconds of game time, a limit that ends the loop if an arm gets
    // stuck.
    for (; Updates < 20000 && m_pPlayfield->IsBrickLayerActive(); ++Updates)
        m_pPlayfield->Update(kStep);
    ASSERT_FALSE(m_pPlayfield->IsBrickLayerActive());
    // Every brick but the deflector was laid by an arm.
    EXPECT_EQ(pLayer->GetArm(0)->GetBricksLaid() + pLayer->GetArm(1)->GetBricksLaid(), 13u);
    EXPECT_NE(m_pPlayfield->m_pBalls->pHead, nullptr);

    // Play: hit the bricks the round waits for in turn from below, as a ball would, and let the world run.
    for (Updates = 0; Updates < 20000 && !m_pPlayfield->m_bRoundComplete; ++Updates)
    {
        // The list is built anew for each update, because Update may delete destroyed bricks and a
        // pointer kept from before could dangle.
        const std::vector<CBrickBase*> Bricks = RemainingBricks();
        // One hit every fourth update, moving on by one brick each time: with five bricks left,
        // update 40 gives 10 % 5 = 0 and update 44 gives 1. A brick that takes many hits therefore
        // does not hold up the others. The test for an empty list also guards the modulo against
        // zero.
        if (Updates % 4 == 0 && !Bricks.empty())
            Bricks[static_cast<std::size_t>(Updates / 4) % Bricks.size()]->HitByBallOrShot(nullptr,
                                                                                           CFPoint(0.0f, 1.0f));
        m_pPlayfield->Update(kStep);
    }
    EXPECT_EQ(m_pPlayfield->m_bRoundComplete, 1);
    EXPECT_EQ(RemainingBrick(), nullptr);
    EXPECT_EQ(m_pPlayfield->m_bGameOver, 0);
    EXPECT_GE(GetStats()->GetCurrentGame()->m_BricksDestroyed, 8);
}
