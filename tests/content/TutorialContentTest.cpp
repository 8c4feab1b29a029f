// The tutorial and player content as the build packed it: the pages the game names with a picture each, the pages
// the bricks, rings and power-ups name, the placeholder first page, the display options with their theme and
// sounds, and the ships a player may choose.
#include "bricks/BrickCoin.h"
#include "game/BrickStyleSheet.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "frontend/PlayerEditWindow.h"
#include "frontend/Tutorial.h"
#include "game/PowerUpBase.h"
#include "MountedContent.h"
#include "object/ObjectArray.h"
#include "shell/windows/SkinTheme.h"
#include "sprites/ParticleGenerator.h"

#include <gtest/gtest.h>

namespace
{
class TutorialContent : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        if (HasFatalFailure()) return;
        setenv("ALSOFT_DRIVERS", "null", 0);
        ASSERT_TRUE(CSoundDevice::GetHardwareDevice()->Init());
        g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
        g_SequenceList.Init("Sequences", "Resources", 0);
        GetSkinThemeList()->Init("Skin Themes", "Resources", 0);
        CGeneralObjectArray::Instance()->Init("General Objects", "Resources", 0);
        GetTutorialArray()->Init(nullptr, "Resources", 0);
    }
    // The page at Index exists, is not the placeholder, and has a text and a picture.
    static void ExpectPage(int Index)
    {
        CTutorialArray* pPages = GetTutorialArray();
        ASSERT_GT(Index, 0) << "no page";
        ASSERT_LT(static_cast<u32>(Index), pPages->GetNumItems());
        CTutorial* pPage = pPages->GetItem(Index);
        ASSERT_NE(pPage, nullptr);
        EXPECT_TRUE(pPage->m_Text.GetEnglish().IsNotEmpty()) << pPages->GetItemName(Index);
        ASSERT_GT(pPage->m_Art, 0) << pPages->GetItemName(Index);
        CSequence* pArt = g_SequenceList.GetItem(pPage->m_Art);
        ASSERT_NE(pArt, nullptr) << pPages->GetItemName(Index);
        EXPECT_GT(pArt->GetTotalFrames(), 0u) << pPages->GetItemName(Index);
    }
    void TearDown() override
    {
        GetTutorialArray()->RemoveAll();
        CGeneralObjectArray::Instance()->RemoveAll();
        GetSkinThemeList()->RemoveAll();
        g_SequenceList.RemoveAll();
        MountedContent::TearDown();
    }
};
} // namespace

TEST_F(TutorialContent, EveryNamedPageHasTextAndAPictureAndThePlaceholderComesFirst)
{
    CTutorialArray* pPages = GetTutorialArray();
    ASSERT_GT(pPages->GetNumItems(), 1u);
    EXPECT_STREQ(pPages->GetItemName(0), "Tutorial/!None");
    for (const char* Name :
         {"Editor", "Editor Cannot Modify", "Starfish", "Suggest Easier Setting", "Suggest Harder Setting"})
    {
        SCOPED_TRACE(Name);
        ExpectPage(pPages->Find(Name, -1));
    }
}

TEST_F(TutorialContent, TheEditorPageTellsWhereThePaletteIsAndWhichButtonPlaces)
{
    CTutorial* pPage = GetTutorialArray()->GetItem(GetTutorialArray()->Find("Editor", -1));
    ASSERT_NE(pPage, nullptr);
    const CJString& Text = pPage->m_Text.GetEnglish();
    EXPECT_GE(Text.FindStringNoCase(CJString("on the right")), 0) << Text.GetpChars();
    EXPECT_GE(Text.FindStringNoCase(CJString("right mouse button")), 0) << Text.GetpChars();
    EXPECT_LT(Text.FindStringNoCase(CJString("on the left")), 0) << Text.GetpChars();
}

// Every situation the game raises a page for from its data has one: the first brick broken, the armour hit, all
// rings of a round, rings buying a ball, every power-up caught.
TEST_F(TutorialContent, EverySituationTheContentRaisesAPageForHasOne)
{
    g_ParticleGeneratorInfoList.Init("Particle Generators", "Resources", 0);
    CBrickStyleSheetArray* pSheets = CBrickStyleSheetArray::Instance();
    pSheets->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    CPowerUpTypeArray* pTypes = CPowerUpTypeArray::Instance();
    pTypes->InitTypes("PowerUp", "Resources/Power Ups");
    const struct
    {
        const char* Sheet;
        bool bHit; // the page shows at the first hit, else when the first one breaks
    } kBricks[] = {
        {"Normal", false}, {"Normal Red", false}, {"Common/Normal Gold", false}, {"Nearly Indestructible", true}};
    for (const auto& Brick : kBricks)
    {
        SCOPED_TRACE(Brick.Sheet);
        CBrickStyleSheet* pSheet = pSheets->GetItem(pSheets->Find(Brick.Sheet, -1));
        ASSERT_NE(pSheet, nullptr);
        ExpectPage(Brick.bHit ? pSheet->m_HitTutorial : pSheet->m_DestroyedTutorial);
    }
    auto* pCoin = dynamic_cast<CBrickStyleSheetCoin*>(pSheets->GetItem(pSheets->Find("Coin", -1)));
    ASSERT_NE(pCoin, nullptr);
    {
        SCOPED_TRACE("all rings");
        ExpectPage(pCoin->m_GotAllCoinsOnLevelTutorial);
    }
    {
        SCOPED_TRACE("extra ball");
        ExpectPage(pCoin->m_EarnedExtraLifeTutorial);
    }
    ASSERT_GT(pTypes->GetNumItems(), 1u);
    for (unsigned i = 1; i < pTypes->GetNumItems(); ++i)
    {
        SCOPED_TRACE(pTypes->GetItemName(static_cast<int>(i)));
        CPowerUpBase* pType = pTypes->GetItem(static_cast<int>(i));
        ASSERT_NE(pType, nullptr);
        ExpectPage(pType->m_Tutorial);
    }
    pTypes->RemoveAll();
    pSheets->RemoveAll();
    g_ParticleGeneratorInfoList.RemoveAll();
}

TEST_F(TutorialContent, DisplayOptionsNameTheThemeAndTwoSounds)
{
    CTutorialDisplayOptions* pOptions = GetTutorialDisplayOptions();
    ASSERT_NE(pOptions, nullptr);
    EXPECT_EQ(pOptions->m_SkinTheme, GetSkinThemeList()->Find("Tavolin", -1));
    EXPECT_GT(pOptions->m_OpenSound, 0);
    EXPECT_GT(pOptions->m_CloseSound, 0);
    EXPECT_NE(pOptions->m_OpenSound, pOptions->m_CloseSound);
}

TEST_F(TutorialContent, TwoShipsAreSelectable)
{
    int Selectable = 0;
    for (unsigned i = 0; i < g_SequenceList.GetNumItems(); ++i)
        if (IsSelectableShipName(g_SequenceList.GetItemName(static_cast<int>(i))))
        {
            ++Selectable;
            EXPECT_GT(g_SequenceList.GetItem(static_cast<int>(i))->GetTotalFrames(), 0u);
        }
    EXPECT_EQ(Selectable, 2);
}
