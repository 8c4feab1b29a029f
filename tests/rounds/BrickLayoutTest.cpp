// Round files: the checksum, the clean-up after loading, brick names, weights, thumbnails and building a round.
#include "rounds/BrickLayout.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "bricks/BrickBasicDestructible.h"
#include "bricks/BrickOptional.h"
#include "files/File.h"
#include "foundation/VirtualArray.h"
#include "frames/Color.h"
#include "frames/Frame.h"
#include "game/BrickStyleSheet.h"
#include "game/Playfield.h"
#include "game/PowerUpBase.h"
#include "math/Polygon2D.h"
#include "object/ClassInfo.h"
#include "object/NetworkMessageStream.h"
#include "properties/PropertyTypes.h"
#include "sprites/Background.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteHooks.h"
#include "sprites/SpriteList.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A normal brick that the brick layer passes over.
class CTestSkippedBrick : public CBrickNormal
{
    DECLARE_CLASS_INFO(CTestSkippedBrick)
    static void DeclareProperties() {}

public:
    // Building a round tells bricks the brick layer draws from bricks it passes over; the build
    // test expects only the latter to have a visible sprite.
    bool IsSkippedByBrickLayer() override { return true; }
};

// A normal brick that counts the live bricks of its class.
class CCountedBrick : public CBrickNormal
{
    DECLARE_CLASS_INFO(CCountedBrick)
    static void DeclareProperties() {}

public:
    // Only this constructor adds to the count. A copy made with the implicit copy constructor
    // would not be counted, yet its destructor would still subtract one.
    CCountedBrick() { ++s_NumLive; }
    ~CCountedBrick() override { --s_NumLive; }
    static int s_NumLive;
};
int CCountedBrick::s_NumLive = 0;

// A power-up type with the weight and karma class the weights read.
class CTestPowerUpType : public CPowerUpBase
{
    DECLARE_CLASS_INFO(CTestPowerUpType)
    static void DeclareProperties() {}

public:
    // Counts the activations the layout hands on.
    void Activate(const CPowerUpActivateInfo& Info) override
    {
        // The layout's automatic power-ups end here, so a test can check how often a type was
        // started and whether the start was marked quiet.
        ++m_NumActivations;
        m_bLastQuiet = Info.m_bQuiet;
    }
    int m_NumActivations = 0;
    int m_bLastQuiet = 0;
};
} // namespace

// The macros stand at file scope, so the unnamed namespace is closed before them and opened again
// after them. MakeBrick needs the class info to create these kinds.
IMPLEMENT_CLASS_INFO(CTestSkippedBrick, CBrickNormal, 1.0f)
IMPLEMENT_CLASS_INFO(CCountedBrick, CBrickNormal, 1.0f)
IMPLEMENT_CLASS_INFO(CTestPowerUpType, CPowerUpBase, 1.0f)

namespace
{
// Makes a brick of the given kind through its class info, as the tests need several kinds. The
// style sheet is an index into the fixture's list, where 0 is "!None". The new brick belongs to
// the caller, who normally passes it on to a layout or a background.
CBrickBase* MakeBrick(CClassInfo* pKind, float x, float y, int StyleSheet, const char* Name = "")
{
    // The cast is not checked at run time, so pKind must be the class info of a brick class.
    CBrickBase* pBrick = static_cast<CBrickBase*>(pKind->CreateObject(__FILE__, __LINE__));
    pBrick->m_BrickPosition = CFPoint(x, y);
    pBrick->m_StyleSheetIndex = StyleSheet;
    pBrick->m_Name = Name;
    return pBrick;
}

int CountSprites(const CSpriteList* pList)
{
    int Count = 0;
    for (const CSprite* pSprite = pList->pHead; pSprite; pSprite = pSprite->pNext)
        ++Count;
    return Count;
}

bool IsVisible(const CSprite* pSprite)
{
    return (pSprite->m_Flags & SPRITE_FLAG_VISIBLE) != 0;
}

// Style sheets "!None" (0), "Common/Normal A" (1), "Common/Normal B" (2) and "Optional" (3); a playfield; the
// backgrounds and rounds of the test.
class Rounds : public DataRootTest
{
protected:
    // Files are written before the lists are set up, and the lists before the playfield. TearDown
    // takes things apart with the playfield first and the style sheets last.
    void SetUp() override
    {
        DataRootTest::SetUp();
        const std::string Normal = "CBrickStyleSheetNormal\r\n{\r\n}\r\n";
        WriteFile("Data/Resources/Brick Style Sheets/!None.BrickStyleSheet", Normal);
        WriteFile("Data/Resources/Brick Style Sheets/Common/Normal A.BrickStyleSheet", Normal);
        WriteFile("Data/Resources/Brick Style Sheets/Common/Normal B.BrickStyleSheet", Normal);
        WriteFile("Data/Resources/Brick Style Sheets/Optional.BrickStyleSheet",
                  "CBrickStyleSheetOptional\r\n{\r\n}\r\n");
        CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        // The tests use the style sheet indices as plain numbers. If the list were sorted
        // differently, the whole test would stop here instead of failing later for an unclear
        // reason.
        ASSERT_EQ(CBrickStyleSheetArray::Instance()->Find("Optional", -1), 3);
        CBackgroundDefinitionList::Instance()->Init("Background Definition", "Resources", 0);
        GetRoundList()->Init("Rounds", "Resources", 0);
        GetPowerUpTypeArray()->Init("PowerUp", "Resources/Power Ups", 0);
        InitBlitters();
        // The depth matches the 16-bit screen frame that the capture test draws itself.
        SetGameBitDepth(16);
        m_pPlayfield.reset(JNEW CPlayfield);
        // The global only borrows the playfield; the fixture owns it.
        SetPlayfield(m_pPlayfield.get());
    }
    void TearDown() override
    {
        // The set holds pointers to rounds of the round list and, in the capture test, to a local
        // layout that is gone by now. It is emptied before the round list is.
        GetRoundSetOfLayouts()->m_Rounds.FreeAll();
        // The global pointer is cleared first so that it does not point to a deleted playfield.
        SetPlayfield(nullptr);
        m_pPlayfield.reset();
        // Rounds refer to power-up types, backgrounds and style sheets by index, so they go before
        // those lists.
        GetRoundList()->RemoveAll();
        GetPowerUpTypeArray()->RemoveAll();
        CBackgroundDefinitionList::Instance()->RemoveAll();
        CBrickStyleSheetArray::Instance()->RemoveAll();
        DataRootTest::TearDown();
    }
    // Saves the layout as Resources/Name.Tavolin and reads it back through a fresh round list.
    CBrickLayout* SaveAndLoad(CBrickLayout& Layout, const char* Name, std::string (*pEdit)(std::string) = nullptr)
    {
        // The layout takes a path below the data root, while the test's own file helpers need
        // "Data/" in front of it.
        const std::string Path = std::string("Resources/") + Name + ".Tavolin";
        EXPECT_TRUE(Layout.SaveToFile(Path.c_str(), 0));
        // The optional edit gets the saved text and returns what is to be read instead, which lets
        // a test change a file between saving and loading.
        if (pEdit) WriteFile("Data/" + Path, pEdit(ReadFile("Data/" + Path)));
        // Setting the list up again makes the lookup read the file just written. The layout
        // returned belongs to the list, so callers must not delete it.
        GetRoundList()->Init("Rounds", "Resources", 0);
        return GetRoundList()->GetItemByName(Name);
    }
    // A background definition added to the list in memory.
    CBackgroundDefinition* AddBackground(const char* Theme, bool bScoreboard)
    {
        // The list takes the definition over; the returned pointer is good only until the list is
        // emptied.
        CBackgroundDefinition* pBackground = JNEW CBackgroundDefinition;
        pBackground->m_ThemeName = Theme;
        pBackground->m_BackgroundName = Theme;
        pBackground->m_ShowScoreboard = bScoreboard ? 1 : 0;
        // Items are named theme, slash, file name, so "Common" is added as "Common/Common". Round
        // files name their background in the same form.
        CJString Name(Theme);
        Name += "/";
        Name += Theme;
        CBackgroundDefinitionList::Instance()->AddItem(pBackground, Name.GetpChars());
        return pBackground;
    }
    // The integer box of a brick as the play-area rule sees it.
    static CRect BoxOf(CBrickBase* pBrick)
    {
        return pBrick->GetStyleSheet()->m_CollisionPoly.GetBoundingRect(pBrick->GetCenter());
    }

    std::unique_ptr<CPlayfield> m_pPlayfield;
};
} // namespace

// ---- The checksum -------------------------------------------------------------------------------------------------

TEST_F(Rounds, TheChecksumCoversTheThumbnailSettingsAndEachBricksPlaceAndStyleButNotTheTexts)
{
    // The two fixed values pin the checksum itself. A change to the formula, to the fields it
    // covers or to their order shows up here, even if equal layouts still gave equal values.
    CBrickLayout Empty;
    EXPECT_EQ(Empty.ComputeLayoutCRC(), 0x862BD475u);

    CBrickLayout One;
    One.m_InitialBrickLayout.Add(MakeBrick(CBrickNormal::SGetClassInfo(), 100.0f, 200.0f, 3));
    EXPECT_EQ(One.ComputeLayoutCRC(), 0x8913B825u);
    One.m_Author = "Someone";
    One.m_DisplayName.m_English = "A name";
    EXPECT_EQ(One.ComputeLayoutCRC(), 0x8913B825u);
    // Only the style index changes, from 3 to 2, with the place kept, so the new value must come
    // from the style.
    One.m_InitialBrickLayout[0]->m_StyleSheetIndex = 2;
    EXPECT_NE(One.ComputeLayoutCRC(), 0x8913B825u);
}

// ---- Loading ------------------------------------------------------------------------------------------------------

TEST_F(Rounds, LoadingRepairsWrongKindsAndDropsBricksWithoutAStyleSheet)
{
    // Five entries go in and two come out: "First" as it is and "Wrong kind" repaired. The entry
    // with style 0, the one whose style sheet is renamed away and the null entry are dropped.
    CBrickLayout Layout;
    Layout.m_InitialBrickLayout.Add(MakeBrick(CBrickNormal::SGetClassInfo(), 100.0f, 100.0f, 1, "First"));
    Layout.m_InitialBrickLayout.Add(MakeBrick(CBrickNormal::SGetClassInfo(), 140.0f, 100.0f, 0, "No style"));
    // An optional brick on a normal style sheet: the file's kind does not suit its style sheet.
    Layout.m_InitialBrickLayout.Add(MakeBrick(CBrickOptional::SGetClassInfo(), 180.0f, 120.0f, 2, "Wrong kind"));
    Layout.m_InitialBrickLayout.Add(MakeBrick(CBrickNormal::SGetClassInfo(), 220.0f, 100.0f, 3, "Lost style"));
    Layout.m_InitialBrickLayout.Add(nullptr);
    // The warning about the lost style sheet is written while the round is read, so the capture
    // has to begin before the load.
    testing::internal::CaptureStderr();
    CBrickLayout* pLoaded = SaveAndLoad(Layout, "Repaired", [](std::string Text) {
        // The last brick's style sheet is gone from the list by the time the round is read.
        const size_t At = Text.rfind("Optional");
        // The search runs from the end because the class name CBrickOptional of the brick before
        // also contains the word. The first match would damage that instead. 8 is the length of
        // "Optional".
        if (At != std::string::npos) Text.replace(At, 8, "Gone Away");
        return Text;
    });
    const std::string Log = testing::internal::GetCapturedStderr();
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_FALSE(pLoaded->m_bReadFailed);
    EXPECT_NE(Log.find("Gone Away"), std::string::npos) << Log;
    // An assertion that stops the test, because the lines below index entries 0 and 1.
    ASSERT_EQ(pLoaded->m_InitialBrickLayout.GetNumItems(), 2u);
    CBrickBase* pFirst = pLoaded->m_InitialBrickLayout[0];
    CBrickBase* pRepaired = pLoaded->m_InitialBrickLayout[1];
    EXPECT_STREQ(pFirst->m_Name.GetpChars(), "First");
    // The brick takes the kind that suits its style sheet, and its name, place and style index are
    // carried over to it.
    EXPECT_EQ(pRepaired->GetClassInfo(), CBrickNormal::SGetClassInfo());
    EXPECT_STREQ(pRepaired->m_Name.GetpChars(), "Wrong kind");
    EXPECT_EQ(pRepaired->m_BrickPosition.x, 180.0f);
    EXPECT_EQ(pRepaired->m_BrickPosition.y, 120.0f);
    EXPECT_EQ(pRepaired->m_StyleSheetIndex, 2);
}

TEST_F(Rounds, BricksWhollyOutsideThePlayAreaMoveJustInsideItsEdge)
{
    // A brick at 0,0 gives the box as offsets from the brick's position. Placing a brick at X
    // minus Box.left therefore puts the left edge of its box at X.
    CBrickLayout Probe;
    Probe.m_InitialBrickLayout.Add(MakeBrick(CBrickNormal::SGetClassInfo(), 0.0f, 0.0f, 1));
    const CRect Box = BoxOf(Probe.m_InitialBrickLayout[0]);
    // The score board takes up the right part of the screen, so the area ends at 626 with it and
    // at 800 without it. The bottom edge is 600 in both cases.
    const struct
    {
        bool bScoreboard;
        int Right; // the play area's right edge
        int Bottom;
    } Cases[] = {{true, 626, 600}, {false, 800, 600}};
    for (const auto& Case : Cases)
    {
        // The list is emptied so that the new background is the only one and has index 0.
        CBackgroundDefinitionList::Instance()->RemoveAll();
        AddBackground("Common", Case.bScoreboard);
        CBrickLayout Layout;
        // Its box 50 px right of the area; one overlapping the right edge by 1 px; one wholly below.
        const float Far = static_cast<float>(Case.Right + 50 - Box.left);
        // With the edge at 626 the box starts at 625, so one column of pixels is still inside.
        // Such a brick must keep its exact position, since only bricks wholly outside are moved.
        const float Overlapping = static_cast<float>(Case.Right - 1 - Box.left);
        // The box starts 10 px below the bottom edge, at 610.
        const float Below = static_cast<float>(Case.Bottom + 10 - Box.top);
        Layout.m_InitialBrickLayout.Add(MakeBrick(CBrickNormal::SGetClassInfo(), Far, 100.0f, 1));
        Layout.m_InitialBrickLayout.Add(MakeBrick(CBrickNormal::SGetClassInfo(), Overlapping, 100.0f, 1));
        Layout.m_InitialBrickLayout.Add(MakeBrick(CBrickNormal::SGetClassInfo(), 200.0f, Below, 1));
        // The playfield's area is that of the score board: only the background takes it off.
        SetPlayfield(nullptr);
        Layout.KeepBricksInsidePlayArea();
        SetPlayfield(m_pPlayfield.get());
        // A moved brick ends flush with the edge it had passed, with its whole box inside. For the
        // score board case the box goes from starting at 676 to ending at 626.
        EXPECT_EQ(BoxOf(Layout.m_InitialBrickLayout[0]).right, Case.Right) << Case.bScoreboard;
        EXPECT_EQ(Layout.m_InitialBrickLayout[1]->m_BrickPosition.x, Overlapping) << Case.bScoreboard;
        EXPECT_EQ(BoxOf(Layout.m_InitialBrickLayout[2]).bottom, Case.Bottom) << Case.bScoreboard;
    }
    // A brick as far off as a float goes is moved towards the area without overflowing the integer box.
    CBrickLayout Far;
    // 1e30 is far beyond the range of an int, which ends near 2.1e9, so a plain conversion of the
    // position to an integer box would not work.
    Far.m_InitialBrickLayout.Add(MakeBrick(CBrickNormal::SGetClassInfo(), 1e30f, -1e30f, 1));
    Far.KeepBricksInsidePlayArea();
    // Only the direction is checked: neither coordinate may end up further away than it began.
    EXPECT_LE(Far.m_InitialBrickLayout[0]->m_BrickPosition.x, 1e30f);
    EXPECT_GE(Far.m_InitialBrickLayout[0]->m_BrickPosition.y, -1e30f);
}

TEST_F(Rounds, ARoundSavedAndReadBackIsEqualWithItsCaptureRectangleHidden)
{
    AddBackground("Common", true);
    CBrickLayout Layout;
    Layout.m_Author = "Author";
    Layout.m_Notes[0] = "No Rings";
    Layout.m_LastBrickIDAssigned = 140;
    Layout.m_ThumbnailQuality = 60;
    Layout.m_bAutomaticThumbnail = 0;
    Layout.m_InitialBrickLayout.Add(MakeBrick(CBrickNormal::SGetClassInfo(), 100.0f, 100.0f, 1, "Brick#101"));
    Layout.m_InitialBrickLayout.Add(MakeBrick(CBrickOptional::SGetClassInfo(), 300.0f, 50.5f, 3, "Brick#102"));
    // The copy is taken before the capture rectangle is switched on. It therefore stands for what
    // should come back from the file, with the flag still off.
    CBrickLayout Saved;
    Saved.CopyFrom(&Layout);
    Layout.m_bShowCaptureRect = 1;
    CBrickLayout* pLoaded = SaveAndLoad(Layout, "Kept");
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->m_bShowCaptureRect, 0);
    EXPECT_TRUE(pLoaded->IsEqual(&Saved));
}

TEST_F(Rounds, OutOfRangeThumbnailSettingsAreBoundedOnLoad)
{
    // Each value is out of range: the centre is far off the screen, the width is below 105 and the
    // quality is below 1.
    WriteFile("Data/Resources/Odd.Tavolin", "CBrickLayout\r\n{\r\nCapture Center=9000,-9000\r\nCapture Width=1\r\n"
                                            "Thumbnail Quality=0\r\n}\r\n");
    // The file was written after SetUp had set up the list, so this relies on the list finding
    // files at the lookup.
    CBrickLayout* pLoaded = GetRoundList()->GetItemByName("Odd");
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->m_CaptureWidth, 105u);
    EXPECT_EQ(pLoaded->m_ThumbnailQuality, 1u);
    CRect Rect;
    pLoaded->GetCaptureRect(&Rect);
    // The smallest rectangle has the size of the thumbnail itself, 105 by 80. However far off the
    // centre is, it must lie between 11 and 626 across and start no higher than 10.
    EXPECT_EQ(Rect.right - Rect.left, 105);
    EXPECT_EQ(Rect.bottom - Rect.top, 80);
    EXPECT_GE(Rect.left, 11);
    EXPECT_LE(Rect.right, 626);
    EXPECT_GE(Rect.top, 10);
}

TEST_F(Rounds, ADamagedRoundIsReportedOnceAndStandsAsAnEmptyLayoutThatIsNeverSaved)
{
    // The text promises two bricks, names a class that does not exist and ends before its braces
    // are closed.
    const std::string Damaged = "CBrickLayout\r\n{\r\nBricks=Array\r\n{\r\nItem Count=2\r\nBrick=CNoSuchBrick\r\n{\r\n";
    WriteFile("Data/Resources/Broken.Tavolin", Damaged);
    testing::internal::CaptureStderr();
    CBrickLayout* pLoaded = GetRoundList()->GetItemByName("Broken");
    // The second lookup is there to show that the failure is remembered and not reported again.
    GetRoundList()->GetItemByName("Broken");
    const std::string Log = testing::internal::GetCapturedStderr();
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_TRUE(pLoaded->m_bReadFailed);
    EXPECT_EQ(pLoaded->m_InitialBrickLayout.GetNumItems(), 0u);
    const size_t Report = Log.find("Broken.Tavolin\" of the \"Rounds\" list could not be read");
    EXPECT_NE(Report, std::string::npos) << Log;
    // The phrase found above is 54 characters long, so a search from 60 past its start skips the
    // first report and finds only a second one.
    EXPECT_EQ(Log.find("could not be read", Report + 60), std::string::npos) << "reported once: " << Log;

    // Played as the current round it still refuses to save over its file.
    GetRoundSetOfLayouts()->m_Rounds.Add(pLoaded);
    // Round 0 of the set is now the damaged one, which makes it the current round.
    m_pPlayfield->m_RoundIndex = 0;
    // The layout does have a save owner, namely itself, so the refusal below comes from the failed
    // read and not from a missing owner.
    EXPECT_EQ(pLoaded->GetSaveOwner(), pLoaded);
    EXPECT_FALSE(pLoaded->CanSaveThroughOwner());
    EXPECT_FALSE(pLoaded->SaveThroughOwner());
    EXPECT_EQ(ReadFile("Data/Resources/Broken.Tavolin"), Damaged);
}

TEST_F(Rounds, ChoicesNamingItemsTheListsNoLongerHoldReadAsNone)
{
    // The backgrounds get the indices 0 and 1 and the power-up types likewise. The file names one
    // type that exists and, with "Desert/Desert" and "Laser Beam", two items that do not.
    AddBackground("Common", true);
    AddBackground("Ocean", true);
    GetPowerUpTypeArray()->AddItem(JNEW CTestPowerUpType, "!None");
    GetPowerUpTypeArray()->AddItem(JNEW CTestPowerUpType, "Fast Ball");
    WriteFile("Data/Resources/Old.Tavolin", "CBrickLayout\r\n{\r\nAuthor=Kept\r\nBackground Type=Desert/Desert\r\n"
                                            "Automatic Power Ups=Array\r\n{\r\nItem Count=2\r\nAutomatic=Fast Ball\r\n"
                                            "Automatic=Laser Beam\r\n}\r\n}\r\n");
    testing::internal::CaptureStderr();
    CBrickLayout* pLoaded = GetRoundList()->GetItemByName("Old");
    const std::string Log = testing::internal::GetCapturedStderr();
    ASSERT_NE(pLoaded, nullptr);
    // An unknown name is only a warning. The rest of the round is kept, unlike with the damaged
    // file above.
    EXPECT_FALSE(pLoaded->m_bReadFailed) << Log;
    EXPECT_STREQ(pLoaded->m_Author.GetpChars(), "Kept");
    EXPECT_EQ(pLoaded->m_BackgroundType, 0);
    // The unknown type keeps its place in the array and reads as 0, the none entry, so "Fast Ball"
    // and "Laser Beam" give 1 and 0.
    ASSERT_EQ(pLoaded->m_AutomaticPowerUps.GetNumItems(), 2u);
    EXPECT_EQ(pLoaded->m_AutomaticPowerUps[0], 1u);
    EXPECT_EQ(pLoaded->m_AutomaticPowerUps[1], 0u);
    for (const char* pPart : {"Old.Tavolin", "Background Type", "Desert/Desert", "Laser Beam"})
        EXPECT_NE(Log.find(pPart), std::string::npos) << pPart << " in " << Log;
}

// ---- Brick names --------------------------------------------------------------------------------------------------

TEST_F(Rounds, NewBrickNamesCountOnFromTheLastIdAndSkipNamesInUseIgnoringCase)
{
    // An empty prefix stands for "Brick", and a new layout hands out 101 first. In the second case
    // "brick#101" is in use in lower case, so 101 is skipped and the name becomes "Brick#102".
    const struct
    {
        const char* Existing;
        const char* Prefix;
        const char* Expected;
        u32 Counter;
    } Cases[] = {
        {nullptr, "", "Brick#101", 101}, {"brick#101", "", "Brick#102", 102}, {nullptr, "Gate", "Gate#101", 101}};
    for (const auto& Case : Cases)
    {
        CBrickLayout Layout;
        if (Case.Existing)
            Layout.m_InitialBrickLayout.Add(MakeBrick(CBrickNormal::SGetClassInfo(), 0.0f, 0.0f, 1, Case.Existing));
        EXPECT_STREQ(Layout.MakeUniqueBrickName(CJString(Case.Prefix)).GetpChars(), Case.Expected);
        // The counter stays at the number handed out, including numbers skipped on the way, so the
        // next search goes on from there.
        EXPECT_EQ(Layout.m_LastBrickIDAssigned, Case.Counter);
    }
}

// ---- Power-up weights -----------------------------------------------------------------------------------------------

TEST_F(Rounds, AllowedTypesShareTheirKarmaClassWeightAndAutomaticTypesNeverFall)
{
    // The types are added in table order, so a row's place in the table is its index in the black
    // list, the automatic list and the weights.
    CPowerUpTypeArray* pTypes = GetPowerUpTypeArray();
    const struct
    {
        const char* Name;
        u32 Weight;
        s32 Karma;
    } Types[] = {{"!None", 0, 0},  {"Good A", 10, 1}, {"Good B", 10, 1}, {"Good C", 20, 1},
                 {"Bad A", 30, 2}, {"Bad B", 5, 2},   {"Neutral", 7, 0}};
    for (const auto& Type : Types)
    {
        CTestPowerUpType* pType = JNEW CTestPowerUpType;
        pType->m_OccurrenceFrequencyWeighting = Type.Weight;
        pType->m_KarmaType = Type.Karma;
        pTypes->AddItem(pType, Type.Name);
    }
    CBrickLayout Layout;
    Layout.m_PowerUpBlackList.Add(3);  // Good C
    Layout.m_PowerUpBlackList.Add(4);  // Bad A...
    Layout.m_AutomaticPowerUps.Add(5); // ...and Bad B (automatic): nothing of the bad class is left
    Layout.m_AutomaticPowerUps.Add(0);
    // The weights are worked out from the lists only when this is called, so it has to follow the
    // changes to either list.
    Layout.RebuildPowerUpWeights();
    // The good class weighs 10 + 10 + 20 = 40 in total. Without Good C, the two types left share
    // the 40 as 20 each. The bad class has no type left, so its 35 goes to nobody, and Neutral
    // keeps its own 7.
    const unsigned Expected[] = {0, 20, 20, 0, 0, 0, 7};
    ASSERT_EQ(Layout.m_PowerUpWeights.GetNumItems(), 7u);
    for (u32 t = 0; t < 7; ++t)
        EXPECT_EQ(Layout.m_PowerUpWeights[t], Expected[t]) << Types[t].Name;
    // The automatic type is still handed to every new ship (the none entry is skipped).
    EXPECT_EQ(Layout.ActivateAutomaticPowerUps(nullptr), 1);
    // The cast holds because this test filled the list with CTestPowerUpType objects only.
    const auto* pAutomatic = static_cast<CTestPowerUpType*>(pTypes->GetItem(5));
    EXPECT_EQ(pAutomatic->m_NumActivations, 1);
    EXPECT_EQ(pAutomatic->m_bLastQuiet, 1);
    // Allowed again, it falls by its own share.
    Layout.m_bDisallowAutomaticPowerUps = 0;
    Layout.RebuildPowerUpWeights();
    // Bad B is now the only allowed type of its class and takes the full class weight, its own 5
    // plus the 30 of Bad A.
    EXPECT_EQ(Layout.m_PowerUpWeights[5], 35u);
}

TEST_F(Rounds, PicksWalkTheWeightsFromTypeOneAndTheTotalLeavesTypeZeroOut)
{
    // The weights are put in directly, without a type list. Type 0 has a weight of 5 that must not
    // count, and type 1 has none, so it can never be picked.
    CBrickLayout Layout;
    for (unsigned Weight : {5u, 0u, 3u, 7u})
        Layout.m_PowerUpWeights.Add(Weight);
    // 0 + 3 + 7 = 10, with the 5 of type 0 left out.
    EXPECT_EQ(Layout.GetTotalPowerUpWeight(), 10u);
    // Values 0 to 2 fall into the 3 of type 2 and values 3 to 9 into the 7 of type 3. A value
    // equal to the total is past the end and gives 0, the none entry.
    for (unsigned Value = 0; Value < 10; ++Value)
        EXPECT_EQ(Layout.PickPowerUpByWeight(Value), Value < 3 ? 2 : 3) << Value;
    EXPECT_EQ(Layout.PickPowerUpByWeight(10), 0);
}

// ---- Thumbnails -----------------------------------------------------------------------------------------------------

TEST_F(Rounds, TheCaptureRectangleKeepsTheThumbnailShapeInsideThePlayArea)
{
    // The height is the width times 80/105, rounded down: 615 gives 468. Centred on y 240 the top
    // would be 6, so the rectangle is pushed down to 10 and ends at 478. It is moved at the edges,
    // not cut: around 20,590 the small one goes right to 11 and up until it ends at 600.
    const struct
    {
        int Width, x, y;
        CRect Expected;
    } Cases[] = {{615, 318, 240, CRect(11, 10, 626, 478)},
                 {105, 20, 590, CRect(11, 520, 116, 600)},
                 {105, 700, 5, CRect(521, 10, 626, 90)}};
    for (const auto& Case : Cases)
    {
        CBrickLayout Layout;
        Layout.m_CaptureWidth = static_cast<u32>(Case.Width);
        Layout.m_CaptureCenter = CPoint(Case.x, Case.y);
        CRect Rect;
        Layout.GetCaptureRect(&Rect);
        EXPECT_EQ(Rect, Case.Expected) << Case.Width << " at " << Case.x << "," << Case.y;
    }
}

TEST_F(Rounds, AutomaticCapturesFollowLayoutChangesAndAManualCaptureStopsThemForGood)
{
    CBrickLayout Layout;
    Layout.m_InitialBrickLayout.Add(MakeBrick(CBrickNormal::SGetClassInfo(), 100.0f, 100.0f, 1));
    // The round goes through a file first, so that it is a round of the round list and has a place
    // to be saved to.
    CBrickLayout* pRound = SaveAndLoad(Layout, "Captured");
    ASSERT_NE(pRound, nullptr);
    CFrame Screen;
    ASSERT_TRUE(Screen.Create(800, 600, 16));
    Screen.Fill(CColor(200, 40, 40, 255));
    // A blue block on red lets the end of the test tell the middle of the picture from its corner.
    Screen.FillRect(CRect(300, 200, 400, 300), CColor(20, 20, 220, 255));

    // Not the current round of the current set: nothing.
    CBrickLayout Other;
    GetRoundSetOfLayouts()->m_Rounds.Add(&Other);
    GetRoundSetOfLayouts()->m_Rounds.Add(pRound);
    // Even a manual capture is refused while the round is not the current one, and the refusal
    // must not switch automatic captures off.
    EXPECT_FALSE(pRound->CaptureThumbnail(true, &Screen));
    EXPECT_EQ(pRound->m_bAutomaticThumbnail, 1);
    // The round was added second, after Other, so index 1 makes it the current one.
    m_pPlayfield->m_RoundIndex = 1;

    EXPECT_TRUE(pRound->CaptureThumbnail(false, &Screen));
    // The checksum is stored with each capture, and an automatic capture is skipped while the
    // layout still has the same one.
    EXPECT_EQ(pRound->m_CRCAtLastCapture, pRound->ComputeLayoutCRC());
    EXPECT_FALSE(pRound->CaptureThumbnail(false, &Screen)) << "unchanged layout";
    pRound->m_InitialBrickLayout[0]->m_BrickPosition.x += 40.0f;
    EXPECT_TRUE(pRound->CaptureThumbnail(false, &Screen)) << "a brick moved";

    // Nothing has moved since the last capture, so a manual capture does not depend on the
    // checksum.
    EXPECT_TRUE(pRound->CaptureThumbnail(true, &Screen));
    EXPECT_EQ(pRound->m_bAutomaticThumbnail, 0);
    // The brick is moved so that the checksum differs again and only the switched-off flag can
    // stop the capture.
    pRound->m_InitialBrickLayout[0]->m_BrickPosition.x += 40.0f;
    EXPECT_FALSE(pRound->CaptureThumbnail(false, &Screen)) << "automatic captures are off";

    // The stored picture went to the file and decodes to the captured colours.
    const u32 StoredBytes = pRound->m_CompressedThumbnailSize;
    ASSERT_GT(StoredBytes, 0u);
    CBrickLayout* pReread = SaveAndLoad(*pRound, "Reread");
    ASSERT_NE(pReread, nullptr);
    EXPECT_EQ(pReread->m_bAutomaticThumbnail, 0);
    EXPECT_EQ(pReread->m_CompressedThumbnailSize, StoredBytes);
    // The frame belongs to the layout: it is the same one GetThumbnailFrame gives, so it must not
    // be deleted here.
    CFrame* pThumbnail = pReread->GetThumbnail();
    ASSERT_EQ(pThumbnail, pReread->GetThumbnailFrame());
    ASSERT_EQ(pThumbnail->GetWidth(), 105u);
    ASSERT_EQ(pThumbnail->GetHeight(), 80u);
    // The picture is copied to a 32-bit frame so that its colours can be read back in one known
    // format.
    CFrame Plain;
    ASSERT_TRUE(Plain.Create(105, 80, 32));
    Plain.Fill(CColor(0, 0, 0, 255));
    Plain.BlitClipped(pThumbnail, 0, 0, &GetBlitNormal());
    CColor Corner;
    CColor Middle;
    ASSERT_TRUE(Plain.GetPixelColor(2, 2, &Corner));
    ASSERT_TRUE(Plain.GetPixelColor(52, 40, &Middle));
    // JPEG loses detail, so the colours are only compared with wide limits: red 200 must stay
    // above 150 and blue 40 below 100, and the reverse for the blue block.
    EXPECT_GT(Corner.GetRed(), 150);
    EXPECT_LT(Corner.GetBlue(), 100);
    EXPECT_GT(Middle.GetBlue(), 150);
    EXPECT_LT(Middle.GetRed(), 100);
}

TEST_F(Rounds, AThumbnailThatIsNotA105By80JpegIsNotDecoded)
{
    // One pixel too wide. The encoder takes a frame of this size; it is the decoder that must turn
    // it down and leave no frame behind.
    CFrame Wide;
    ASSERT_TRUE(Wide.Create(106, 80, 16));
    Wide.Fill(CColor(10, 200, 10, 255));
    CBrickLayout Layout;
    ASSERT_TRUE(Layout.EncodeThumbnail(&Wide));
    Layout.DecodeThumbnail();
    EXPECT_EQ(Layout.GetThumbnailFrame(), nullptr);
    const u8 NotAJpeg[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    // The layout owns the buffer as an array, so it is released with delete[] and replaced by a
    // new array. The size has to be changed along with it.
    delete[] Layout.m_pCompressedThumbnail;
    Layout.m_pCompressedThumbnail = JNEW u8[sizeof NotAJpeg];
    std::memcpy(Layout.m_pCompressedThumbnail, NotAJpeg, sizeof NotAJpeg);
    Layout.m_CompressedThumbnailSize = sizeof NotAJpeg;
    Layout.DecodeThumbnail();
    EXPECT_EQ(Layout.GetThumbnailFrame(), nullptr);
}

// ---- Building a round -----------------------------------------------------------------------------------------------

TEST_F(Rounds, BuildingTwiceLeavesCopiesOfTheRoundsBricksAndTheEveryLevelBricks)
{
    CBackgroundDefinition* pBackground = AddBackground("Common", true);
    pBackground->m_EveryLevelBricks.Add(MakeBrick(CBrickNormal::SGetClassInfo(), 20.0f, 20.0f, 1, "Every level"));
    pBackground->m_EveryLevelBricks.Add(MakeBrick(CTestSkippedBrick::SGetClassInfo(), 60.0f, 20.0f, 1, "Shown"));
    CBrickLayout Layout;
    Layout.m_InitialBrickLayout.Add(MakeBrick(CBrickNormal::SGetClassInfo(), 100.0f, 100.0f, 1, "Laid"));
    Layout.m_InitialBrickLayout.Add(MakeBrick(CTestSkippedBrick::SGetClassInfo(), 140.0f, 100.0f, 2, "Passed"));
    // The second build must replace what the first one put on the playfield; otherwise eight
    // bricks would be found below instead of four.
    for (int Build = 0; Build < 2; ++Build)
        Layout.BuildPlayfield(true);
    EXPECT_EQ(m_pPlayfield->m_pBackground, pBackground);
    std::vector<std::string> Names;
    std::vector<bool> Shown;
    for (CSprite* pSprite = m_pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
    {
        CBrickBase* pBrick = CBrickBase::GetBrick(pSprite);
        ASSERT_NE(pBrick, nullptr);
        // The playfield must hold copies, so that play cannot change or destroy the bricks the
        // round is saved from.
        for (u32 i = 0; i < Layout.m_InitialBrickLayout.GetNumItems(); ++i)
            EXPECT_NE(pBrick, Layout.m_InitialBrickLayout[i]) << "the layout's own brick is on the playfield";
        Names.push_back(pBrick->m_Name.GetpChars());
        Shown.push_back(IsVisible(pSprite));
    }
    // The round's own bricks come first, followed by those of the background, each group in its
    // own order.
    EXPECT_EQ(Names, (std::vector<std::string>{"Laid", "Passed", "Every level", "Shown"}));
    // An ordinary brick is drawn by the brick layer, so its sprite is hidden. The bricks that the
    // layer passes over have to show their own sprites.
    EXPECT_EQ(Shown, (std::vector<bool>{false, true, false, true}));
    // The brick position is 100 but the sprite stands at 134, so the two kinds of position cannot
    // be used for each other.
    EXPECT_EQ(m_pPlayfield->m_pBricks->pHead->m_Position.x, 134.0f);
}

TEST_F(Rounds, BuildingForEditingPutsTheLayoutsOwnBricksOnAndKeepsThemAcrossARebuild)
{
    CBackgroundDefinition* pBackground = AddBackground("Common", true);
    pBackground->m_EveryLevelBricks.Add(MakeBrick(CBrickNormal::SGetClassInfo(), 20.0f, 20.0f, 1, "Every level"));
    {
        // The layout lives in an inner scope so that its end, with the playfield still there, can
        // be checked too.
        CBrickLayout Layout;
        Layout.m_InitialBrickLayout.Add(MakeBrick(CCountedBrick::SGetClassInfo(), 100.0f, 100.0f, 1, "Own"));
        for (int Build = 0; Build < 2; ++Build)
            Layout.BuildPlayfieldForEditing(false);
        // One live brick after two builds means that no copy was made and that clearing the
        // playfield did not delete the layout's brick.
        EXPECT_EQ(CCountedBrick::s_NumLive, 1);
        // The background's brick is left out of an editing build, so the only sprite is that of
        // the layout's brick.
        ASSERT_EQ(CountSprites(m_pPlayfield->m_pBricks), 1);
        EXPECT_EQ(CBrickBase::GetBrick(m_pPlayfield->m_pBricks->pHead), Layout.m_InitialBrickLayout[0]);
        EXPECT_EQ(Layout.m_InitialBrickLayout[0]->GetSprite(), m_pPlayfield->m_pBricks->pHead);
        // A playing build afterwards leaves the layout's brick alive beside its copy, and so does an editing build
        // after that (the copy goes with its sprite).
        Layout.BuildPlayfield(false);
        // The layout's brick and its copy make two. The background's brick is on the playfield as
        // well but is of another class and is not counted.
        EXPECT_EQ(CCountedBrick::s_NumLive, 2);
        Layout.BuildPlayfieldForEditing(false);
        EXPECT_EQ(CCountedBrick::s_NumLive, 1);
    }
    // The layout took its brick along; the sprite it sat on is left without it.
    EXPECT_EQ(CCountedBrick::s_NumLive, 0);
    ASSERT_EQ(CountSprites(m_pPlayfield->m_pBricks), 1);
    // The sprite must not keep a pointer to the deleted brick.
    EXPECT_EQ(CBrickBase::GetBrick(m_pPlayfield->m_pBricks->pHead), nullptr);
}

TEST_F(Rounds, ThemesAreFoundByThemeOrFileNameIgnoringCaseAndOtherwiseGiveTheFirst)
{
    // "Common" is put second so that finding it gives 1, which cannot be mistaken for the 0
    // returned for an unknown theme.
    AddBackground("Ocean", true);
    AddBackground("Common", true);
    EXPECT_EQ(CBrickLayout::FindBackgroundTheme("common"), 1);
    EXPECT_EQ(CBrickLayout::FindBackgroundTheme("COMMON"), 1);
    EXPECT_EQ(CBrickLayout::FindBackgroundTheme("Desert"), 0);
}

namespace
{
class CRecordingDemo : public CSpriteDemoRecorder
{
public:
    // The state is fixed, so whatever is sent to the recorder while it is installed goes into
    // m_Stream.
    int GetState() override { return STATE_RECORDING; }
    CNetworkMessageStream* GetStream() override { return &m_Stream; }
    CNetworkMessageStream m_Stream;
};
} // namespace

TEST_F(Rounds, ARecordedBackgroundIsAppliedOnPlaybackAndOneTheListLacksFailsThePlaybackCleanly)
{
    AddBackground("Common", true);
    CBackgroundDefinition* pOcean = AddBackground("Ocean", true);
    CRecordingDemo Demo;
    // The playback stream below is prepared with the same two calls, so that both sides agree on
    // the block readers and start with fresh remapping.
    Demo.m_Stream.AddRegisteredBlockReaders(3);
    Demo.m_Stream.ResetRemapManagers();
    SetSpriteDemoRecorder(&Demo);
    CBrickLayout::ApplyBackgroundTheme(1, true);
    // The recorder is taken out before playback so that the playback is not recorded in turn, and
    // so that no pointer to the local Demo is left behind.
    SetSpriteDemoRecorder(nullptr);
    ASSERT_GT(Demo.m_Stream.GetLength(), 0u);
    // The length is given because the recorded bytes are binary and may contain zeros.
    const std::string Recorded(reinterpret_cast<const char*>(Demo.m_Stream.GetBuffer()), Demo.m_Stream.GetLength());
    // Plays the recorded bytes once, starting with no background and one extra sprite. Afterwards
    // the sprite count tells whether the playfield was cleared. The result is true only if the
    // block was processed and the scope saw no failed read.
    auto Play = [&]() {
        m_pPlayfield->SetBackground(nullptr);
        m_pPlayfield->m_pBricks->AddSprite(JNEW CLayeredSprite);
        CNetworkMessageStream Stream;
        Stream.AddRegisteredBlockReaders(3);
        Stream.ResetRemapManagers();
        Stream.WriteBytes(Recorded.data(), static_cast<u32>(Recorded.size()));
        // The scope has to be open while the block is processed, as it is what notes a failed
        // read.
        CDataReadScope Scope("Demo");
        return Stream.ProcessNextBlock() && !Scope.HasFailed();
    };
    EXPECT_TRUE(Play());
    EXPECT_EQ(m_pPlayfield->m_pBackground, pOcean);
    // Applying a background clears the bricks, so the sprite added before playback is gone.
    EXPECT_EQ(CountSprites(m_pPlayfield->m_pBricks), 0);

    // Played back where the list has no "Ocean": the read fails and the playfield is left alone.
    CBackgroundDefinitionList::Instance()->RemoveAll();
    AddBackground("Common", true);
    // "Desert" now has the index 1 that "Ocean" had when recording. If the index alone were
    // trusted, playback would show the wrong background instead of failing.
    AddBackground("Desert", true);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Play());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_pPlayfield->m_pBackground, nullptr);
    // The sprite added before playback is still there, so the failure came before anything was
    // cleared.
    EXPECT_EQ(CountSprites(m_pPlayfield->m_pBricks), 1);
}
