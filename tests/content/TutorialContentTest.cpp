// The tutorial and player content as the build packed it: the pages the game names with a picture each, the
// placeholder first page, the display options with their theme and sounds, and the ships a player may choose.
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "frontend/PlayerEditWindow.h"
#include "frontend/Tutorial.h"
#include "MountedContent.h"
#include "object/ObjectArray.h"
#include "shell/windows/SkinTheme.h"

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
        const int Index = pPages->Find(Name, -1);
        ASSERT_GT(Index, 0) << Name;
        CTutorial* pPage = pPages->GetItem(Index);
        ASSERT_NE(pPage, nullptr) << Name;
        EXPECT_TRUE(pPage->m_Text.GetEnglish().IsNotEmpty()) << Name;
        ASSERT_GT(pPage->m_Art, 0) << Name;
        CSequence* pArt = g_SequenceList.GetItem(pPage->m_Art);
        ASSERT_NE(pArt, nullptr) << Name;
        EXPECT_GT(pArt->GetTotalFrames(), 0u) << Name;
    }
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
