// Tests of background definitions: naming after load, the play area, the mid layer, generator caps and spawning.
#include "sprites/Background.h"

#include "SpriteTestHelpers.h"
#include "blit/BlitType.h"
#include "object/ClassInfo.h"
#include "properties/PropertyTypes.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

// A creature that remembers its sprite and carries one property.
class CTestCreatureAI : public CSpriteAIBackground
{
    DECLARE_CLASS_INFO(CTestCreatureAI)
    static void DeclareProperties();

public:
    CTestCreatureAI() { InitializeProperties(); }
    ~CTestCreatureAI() override { DestroyProperties(); }
    void OnAttached(CSprite* pSprite) override { m_pAttachedTo = pSprite; }
    void Update(CSprite*, int) override {}
    void SyncCheck() override {}
    void DrawCustom(CSprite*, CFrameInterface*) override { ++m_EditorDraws; }

    s32 m_Size = 0;
    CSprite* m_pAttachedTo = nullptr;
    int m_EditorDraws = 0;
};

IMPLEMENT_CLASS_INFO(CTestCreatureAI, CSpriteAIBackground, 1.0f)

void CTestCreatureAI::DeclareProperties()
{
    ADD_PROPERTY(CTestCreatureAI,
                 JNEW CIntProperty("Size", JMEMBER_OFFSET(CTestCreatureAI, m_Size), 4, 0, EDIT_MODE_EDITABLE, 1));
}

namespace
{
std::string Generator(const std::string& Type, unsigned Count, unsigned Layer)
{
    return "Array Item=CBackgroundSpriteGenerator\r\n{\r\n" + Type + "Count=" + std::to_string(Count) +
           "\r\nLayer=" + std::to_string(Layer) + "\r\n}\r\n";
}

const std::string kCreature = "Type=CTestCreatureAI\r\n{\r\nSize=7\r\n}\r\n";

std::string Definition(const std::string& Lines, const std::string& Generators = "", int NumGenerators = 0)
{
    return "CBackgroundDefinition\r\n{\r\n" + Lines +
           "Sprite Generators=Array\r\n{\r\nArray Count=" + std::to_string(NumGenerators) + "\r\n" +
           Generators + "}\r\n}\r\n";
}

class BackgroundTest : public DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        InitBlitters();
        SetGameBitDepth(16);
    }
    void TearDown() override
    {
        CBackgroundDefinitionList::Instance()->RemoveAll();
        g_SequenceList.RemoveAll();
        DataRootTest::TearDown();
    }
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

    struct
    {
        const char* Item;
        const char* Theme;
        const char* Background;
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
        const CRect Area = GetBackgroundPlayArea(pDefinition);
        EXPECT_EQ(Area.right - Area.left, c.bScoreboard ? 615 : 800) << c.Item;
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
    MakeSequence("None", 1, 1, 1, 16);
    const int One = SequenceIndex(MakeSequence("One", 1, 1, 1, 16));
    const int Two = SequenceIndex(MakeSequence("Two", 2, 1, 1, 16));
    struct
    {
        int Sequence;
        int ShowScoreboard;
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
    const std::string Generators =
        Generator(kCreature, 3, 1) + Generator("", 2, 0) + Generator(kCreature, 2, 0) + Generator(kCreature, 0, 1);
    WriteFile("Data/Resources/Reef.Background", Definition("", Generators, 4));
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
        pClone->m_Size = 99;
    }
    EXPECT_EQ(pPrototype->m_Size, 7);
    EXPECT_EQ(pPrototype->m_pAttachedTo, nullptr);

    pDefinition->DrawGeneratorsForEditor(nullptr, 1);
    EXPECT_EQ(pPrototype->m_EditorDraws, 1);
    pDefinition->DrawGeneratorsForEditor(nullptr, 0);
    EXPECT_EQ(pPrototype->m_EditorDraws, 1);
}
