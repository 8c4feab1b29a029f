// Tests of background definitions: naming after load, the play area, the mid layer, generator caps and spawning.
#include "sprites/Background.h"

#include "SpriteTestHelpers.h"
#include "blit/BlitType.h"
#include "object/ClassInfo.h"
#include "properties/PropertyTypes.h"
#include "sprites/Fish.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

// A creature that remembers its sprite and carries one property.
class CTestCreatureAI : public CSpriteAIBackground
{
    DECLARE_CLASS_INFO(CTestCreatureAI)
    static void DeclareProperties();

public:
    // InitializeProperties and DestroyProperties are paired here, so a clone made by a generator
    // sets up and tears down its own properties just as the prototype does.
    CTestCreatureAI() { InitializeProperties(); }
    ~CTestCreatureAI() override { DestroyProperties(); }
    // Remembering the sprite lets the spawn test tell an attached clone from the prototype, whose
    // pointer must stay null.
    void OnAttached(CSprite* pSprite) override { m_pAttachedTo = pSprite; }
    void Update(CSprite*, int) override {}
    void SyncCheck() override {}
    // Counts the call and ignores both arguments, which is why the test can pass a null frame to
    // DrawGeneratorsForEditor.
    void DrawCustom(CSprite*, CFrameInterface*) override { ++m_EditorDraws; }

    s32 m_Size = 0;
    CSprite* m_pAttachedTo = nullptr;
    int m_EditorDraws = 0;
};

IMPLEMENT_CLASS_INFO(CTestCreatureAI, CSpriteAIBackground, 1.0f)

void CTestCreatureAI::DeclareProperties()
{
    // The name "Size" is the key looked for in the definition text, so "Size=7" in kCreature ends
    // up in m_Size through the member offset.
    ADD_PROPERTY(CTestCreatureAI,
                 JNEW CIntProperty("Size", JMEMBER_OFFSET(CTestCreatureAI, m_Size), 4, 0, EDIT_MODE_EDITABLE, 1));
}

namespace
{
// Text of one array item. Type is either empty, for a generator without a creature, or a block
// that ends with its own line break, because "Count=" is appended straight after it.
std::string Generator(const std::string& Type, unsigned Count, unsigned Layer)
{
    return "Array Item=CBackgroundSpriteGenerator\r\n{\r\n" + Type + "Count=" + std::to_string(Count) +
           "\r\nLayer=" + std::to_string(Layer) + "\r\n}\r\n";
}

const std::string kCreature = "Type=CTestCreatureAI\r\n{\r\nSize=7\r\n}\r\n";

// NumGenerators is written as the array count and is not derived from Generators, so the caller
// must keep the two in step. Lines needs a line break after its last entry for the same reason as
// Type above.
std::string Definition(const std::string& Lines, const std::string& Generators = "", int NumGenerators = 0)
{
    return "CBackgroundDefinition\r\n{\r\n" + Lines +
           "Sprite Generators=Array\r\n{\r\nArray Count=" + std::to_string(NumGenerators) + "\r\n" + Generators +
           "}\r\n}\r\n";
}

class BackgroundTest : public DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        // Blitters and the 16-bit depth are set before a test makes sequences or loads
        // definitions; the sequences and the frame in these tests are 16-bit too.
        InitBlitters();
        SetGameBitDepth(16);
    }
    void TearDown() override
    {
        // Both lists are global and outlive the fixture. Without emptying them, definitions would
        // carry over into the next test and sequence indices would no longer start at 0.
        CBackgroundDefinitionList::Instance()->RemoveAll();
        g_SequenceList.RemoveAll();
        DataRootTest::TearDown();
    }
    // Name is the path below Resources without the extension, such as "Ocean/Reef". The result is
    // null when the name is not found, and the list keeps ownership of the item.
    CBackgroundDefinition* Load(const char* Name)
    {
        CBackgroundDefinitionList* pList = CBackgroundDefinitionList::Instance();
        const int Index = pList->Find(Name, -1);
        return Index < 0 ? nullptr : pList->GetItem(Index);
    }
};
} // namespace

TEST_F(BackgroundTest, DefinitionsAreNamedAfterTheirFolderAndFile)
{
    WriteFile("Data/Resources/Menu.Background", Definition("Show Scoreboard=0\r\n"));
    WriteFile("Data/Resources/tEcH/Deep.Background", Definition("Draw Shadows=1\r\n"));
    WriteFile("Data/Resources/Ocean/Reef.Background", Definition(""));
    CBackgroundDefinitionList::Instance()->Init(nullptr, "Resources", 0);

    // A file directly in Resources has an empty theme, and a folder normally gives its own name.
    // The folder "tEcH" is the exception and maps to "Purple Bricks".
    struct
    {
        const char* Item;
        const char* Theme;
        const char* Background;
        // Menu alone turns the score board off; the other two files do not mention it and so show
        // that the default is on.
        bool bScoreboard;
    } Cases[] = {
        {"Menu", "", "Menu", false},
        {"tEcH/Deep", "Purple Bricks", "Deep", true},
        {"Ocean/Reef", "Ocean", "Reef", true},
    };
    for (const auto& c : Cases)
    {
        CBackgroundDefinition* pDefinition = Load(c.Item);
        ASSERT_NE(pDefinition, nullptr) << c.Item;
        EXPECT_STREQ(pDefinition->m_ThemeName.GetpChars(), c.Theme);
        EXPECT_STREQ(pDefinition->m_BackgroundName.GetpChars(), c.Background);
        EXPECT_EQ(pDefinition->GetShowScoreboard(), c.bScoreboard);
        // The score board takes its room from the width: 615 pixels remain of 800 when it is
        // shown.
        const CRect Area = GetBackgroundPlayArea(pDefinition);
        EXPECT_EQ(Area.right - Area.left, c.bScoreboard ? 615 : 800) << c.Item;
        // None of the three files sets a shadow offset, so 10 is the default surviving the load.
        EXPECT_EQ(pDefinition->m_ShadowOffset.x, 10);
    }
    EXPECT_EQ(Load("tEcH/Deep")->m_DrawShadows, 1);

    // A stand-alone copy is not in the list and keeps empty names.
    CBackgroundDefinition Copy;
    Copy.PostLoad(nullptr);
    EXPECT_TRUE(Copy.m_ThemeName.IsEmpty());
}

TEST_F(BackgroundTest, MidLayerIsStaticWhenAbsentOrOneFrameBesideTheScoreBoard)
{
    // Made first so that it takes index 0, which a definition treats as having no mid layer. "One"
    // and "Two" then get real indices.
    MakeSequence("None", 1, 1, 1, 16);
    const int One = SequenceIndex(MakeSequence("One", 1, 1, 1, 16));
    const int Two = SequenceIndex(MakeSequence("Two", 2, 1, 1, 16));
    struct
    {
        int Sequence;
        int ShowScoreboard;
        // Index 0 is static with or without the score board. One frame is static only beside the
        // score board, and two frames are not static even there.
        bool bStatic;
    } Cases[] = {{0, 1, true}, {0, 0, true}, {One, 0, false}, {One, 1, true}, {Two, 1, false}};
    for (const auto& c : Cases)
    {
        CBackgroundDefinition Definition;
        Definition.m_MidgroundSequence = c.Sequence;
        Definition.m_ShowScoreboard = c.ShowScoreboard;
        EXPECT_EQ(Definition.IsMidgroundStatic(), c.bStatic) << c.Sequence << " " << c.ShowScoreboard;
    }
}

TEST_F(BackgroundTest, GeneratorsSpawnIndependentClonesIntoTheirLayerOnlyAtFullDetail)
{
    // The four generators cover a normal one for layer 1, one without a type, one for layer 0 and
    // one with a count of zero. The sprites expected are 3 + 0 in the background and 0 + 2 in the
    // foreground.
    const std::string Generators =
        Generator(kCreature, 3, 1) + Generator("", 2, 0) + Generator(kCreature, 2, 0) + Generator(kCreature, 0, 1);
    WriteFile("Data/Resources/Reef.Background", Definition("", Generators, 4));
    // 4000000000 fits an unsigned 32-bit count but would be negative as a signed one, so this also
    // catches a cap that compares signed values.
    WriteFile("Data/Resources/Huge.Background", Definition("", Generator(kCreature, 4000000000u, 1), 1));
    CBackgroundDefinitionList::Instance()->Init(nullptr, "Resources", 0);

    CBackgroundDefinition* pHuge = Load("Huge");
    ASSERT_NE(pHuge, nullptr);
    EXPECT_EQ(pHuge->m_SpriteGenerators[0].m_Count, CBackgroundSpriteGenerator::kMaxCount);

    CBackgroundDefinition* pDefinition = Load("Reef");
    ASSERT_NE(pDefinition, nullptr);
    ASSERT_EQ(pDefinition->m_SpriteGenerators.GetNumItems(), 4u);
    auto* pPrototype = static_cast<CTestCreatureAI*>(pDefinition->m_SpriteGenerators[0].m_pType);
    ASSERT_NE(pPrototype, nullptr);
    EXPECT_EQ(pPrototype->m_Size, 7);

    CSpriteList Foreground;
    CSpriteList Background;
    // Detail level 1 must leave both lists empty; level 2 fills them. The same lists serve both
    // calls, so the counts below belong to the second call alone.
    pDefinition->SpawnCreatures(&Foreground, &Background, 1);
    EXPECT_EQ(Foreground.GetNumSprites() + Background.GetNumSprites(), 0);
    pDefinition->SpawnCreatures(&Foreground, &Background, 2);
    EXPECT_EQ(Background.GetNumSprites(), 3);
    EXPECT_EQ(Foreground.GetNumSprites(), 2);
    for (CSprite* pSprite = Background.pHead; pSprite; pSprite = pSprite->pNext)
    {
        EXPECT_NE(dynamic_cast<CLayeredSprite*>(pSprite), nullptr);
        EXPECT_TRUE(pSprite->m_Flags & SPRITE_FLAG_NOT_RECORDED);
        auto* pClone = dynamic_cast<CTestCreatureAI*>(pSprite->m_pAI);
        ASSERT_NE(pClone, nullptr);
        EXPECT_NE(pClone, pPrototype);
        EXPECT_EQ(pClone->m_pAttachedTo, pSprite);
        EXPECT_EQ(pClone->m_Size, 7);
        // Spoils this clone on purpose. The next clone in the loop must still read 7, and so must
        // the prototype afterwards, which fails if they share state.
        pClone->m_Size = 99;
    }
    EXPECT_EQ(pPrototype->m_Size, 7);
    EXPECT_EQ(pPrototype->m_pAttachedTo, nullptr);

    // The first prototype belongs to layer 1 and is drawn once although its count is 3. Asking for
    // layer 0 must then leave its counter alone.
    pDefinition->DrawGeneratorsForEditor(nullptr, 1);
    EXPECT_EQ(pPrototype->m_EditorDraws, 1);
    pDefinition->DrawGeneratorsForEditor(nullptr, 0);
    EXPECT_EQ(pPrototype->m_EditorDraws, 1);
}

TEST_F(BackgroundTest, GeneratorsOfADefinitionShareOneCreatureBudget)
{
    // Twenty generators of a thousand would make twenty thousand sprites from a 2 KB file; the definition's
    // generators make a thousand in all, and each cut is reported with the file's name.
    std::string Generators;
    // Traced against the budget of 1000: 600 and 300 leave 100, so 200 becomes 100, 5 becomes 0,
    // and the final 0 has nothing to cut.
    const unsigned Counts[] = {600, 300, 200, 5, 0};
    for (unsigned Count : Counts)
        Generators += Generator(kCreature, Count, 1);
    WriteFile("Data/Resources/Swarm.Background", Definition("", Generators, 5));
    testing::internal::CaptureStderr();
    CBackgroundDefinitionList::Instance()->Init(nullptr, "Resources", 0);
    CBackgroundDefinition* pDefinition = Load("Swarm");
    // The capture is ended before the assertion below, which may leave the test early. GoogleTest
    // allows one stderr capture at a time, so an open one would break the next.
    const std::string Report = testing::internal::GetCapturedStderr();
    ASSERT_NE(pDefinition, nullptr);
    const unsigned Expected[] = {600, 300, 100, 0, 0};
    for (u32 i = 0; i < 5; ++i)
        EXPECT_EQ(pDefinition->m_SpriteGenerators[i].m_Count, Expected[i]) << i;
    // Generators are numbered from 0 in the report, so "generator 2" is the third entry, the one
    // with 200.
    EXPECT_NE(Report.find("Swarm.Background: generator 2 \"Count\" 200 cut to 100"), std::string::npos) << Report;
    EXPECT_NE(Report.find("generator 3 \"Count\" 5 cut to 0"), std::string::npos) << Report;
    CSpriteList Foreground, Background;
    pDefinition->SpawnCreatures(&Foreground, &Background, 2);
    EXPECT_EQ(Background.GetNumSprites(), 1000);

    // A flock counts its boids: five flocks of 300 would be 1,500 creatures.
    const std::string Flock = "Type=CFlockingSimulationAI\r\n{\r\nFlacking Simulation Generator=CFlockingSimulation\r\n"
                              "{\r\nNum Boids=300\r\n}\r\n}\r\n";
    // Each flock weighs 300, so three whole flocks use 900 and a fourth would not fit. The 100
    // left over cut the second generator from 150 to 100.
    WriteFile("Data/Resources/Flocks.Background",
              Definition("", Generator(Flock, 5, 1) + Generator(kCreature, 150, 1), 2));
    // Swarm.Background is still in the folder and is read again by the next Init, so its reports
    // reappear; that capture is closed without looking at the text.
    CBackgroundDefinitionList::Instance()->RemoveAll();
    testing::internal::CaptureStderr();
    CBackgroundDefinitionList::Instance()->Init(nullptr, "Resources", 0);
    CBackgroundDefinition* pFlocks = Load("Flocks");
    testing::internal::GetCapturedStderr();
    ASSERT_NE(pFlocks, nullptr);
    EXPECT_EQ(pFlocks->m_SpriteGenerators[0].m_pType->GetNumCreatures(), 300u);
    EXPECT_EQ(pFlocks->m_SpriteGenerators[0].m_Count, 3u);
    EXPECT_EQ(pFlocks->m_SpriteGenerators[1].m_Count, 100u);
}

TEST_F(BackgroundTest, HostileCreatureSpeedsAreRangedAndPositionsStayDrawable)
{
    // Speeds of 1e30 or not a number from a definition: read into range (not a number keeps the default), so that
    // every position stays a number a drawing position can hold. Under the sanitizers an unranged speed ends the run
    // in the conversion of the position.
    MakeSequence("None", 1, 1, 1, 16);
    MakeSequence("One", 1, 4, 4, 16);
    const char* const Names[] = {"fish-speed-1e30", "plankton-speed-1e30", "fish-speed-nan"};
    for (const char* Name : Names)
    {
        // Opened in binary so that line endings reach the temporary copy unchanged on every
        // platform.
        std::ifstream In(std::string(TAVOLIN_TEST_DATA) + "/scenery/" + Name + ".Background", std::ios::binary);
        ASSERT_TRUE(In) << Name;
        WriteFile(std::string("Data/Resources/") + Name + ".Background",
                  std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()));
    }
    CBackgroundDefinitionList::Instance()->Init(nullptr, "Resources", 0);
    CFrame Target;
    Target.Create(160, 120, 16);
    for (const char* Name : Names)
    {
        CBackgroundDefinition* pDefinition = Load(Name);
        ASSERT_NE(pDefinition, nullptr) << Name;
        CSpriteList Foreground, Background;
        pDefinition->SpawnCreatures(&Foreground, &Background, 2);
        ASSERT_EQ(Background.GetNumSprites(), 1) << Name;
        // At 60 updates a second, 600 steps make the ten seconds that the bound below refers to.
        for (int Step = 0; Step < 600; ++Step)
        {
            Background.Update();
            // Drawing after each update matters, because that is where a position is converted to
            // whole pixels.
            Background.DrawAll(&Target);
            const CFPoint At = Background.pHead->m_Position;
            ASSERT_TRUE(std::isfinite(At.x) && std::isfinite(At.y)) << Name << " at update " << Step;
            // Ten seconds at the fastest speed of the range, from anywhere in the play area.
            ASSERT_LT(std::fabs(At.x), 20000.0f) << Name;
            ASSERT_LT(std::fabs(At.y), 20000.0f) << Name;
        }
    }
    // The fish's speeds as read: cut to the range, or left at their defaults when not a number.
    auto Speeds = [this](const char* Name) {
        // The cast is unchecked, so this may be called only with the names of fish files. The loop
        // above has already established that those definitions load.
        auto* pFish = static_cast<CFishAI*>(Load(Name)->m_SpriteGenerators[0].m_pType);
        return std::make_pair(pFish->m_MinSpeed, pFish->m_MaxSpeed);
    };
    // Minimum and maximum are cut separately, so both end at the same limit.
    EXPECT_EQ(Speeds("fish-speed-1e30"),
              std::make_pair(CSpriteAIBackground::kMaxSpeed, CSpriteAIBackground::kMaxSpeed));
    EXPECT_EQ(Speeds("fish-speed-nan"), std::make_pair(30.0f, 50.0f));
}

TEST(RoundSpriteCoordinate, RoundsHalvesAwayFromZeroAndSaturates)
{
    // Adding a half and truncating would turn -2.5 into -2, so the negative cases guard the
    // symmetry around zero.
    EXPECT_EQ(RoundSpriteCoordinate(2.5f), 3);
    EXPECT_EQ(RoundSpriteCoordinate(-2.5f), -3);
    EXPECT_EQ(RoundSpriteCoordinate(-2.4f), -2);
    // 3e9 is already beyond the largest 32-bit integer, 2147483647, so it and 1e30 must saturate
    // to one value. The exact limit is left open; the checks below only require it to lie beyond a
    // billion.
    EXPECT_EQ(RoundSpriteCoordinate(1e30f), RoundSpriteCoordinate(3e9f));
    EXPECT_EQ(RoundSpriteCoordinate(-1e30f), RoundSpriteCoordinate(-3e9f));
    EXPECT_GT(RoundSpriteCoordinate(1e30f), 1000000000);
    EXPECT_LT(RoundSpriteCoordinate(-1e30f), -1000000000);
    EXPECT_EQ(RoundSpriteCoordinate(std::numeric_limits<float>::infinity()), RoundSpriteCoordinate(1e30f));
    // Not a number fails every ordered comparison, so a plain clamp could let it through; the rule
    // is that it gives 0.
    EXPECT_EQ(RoundSpriteCoordinate(std::numeric_limits<float>::quiet_NaN()), 0);
}
