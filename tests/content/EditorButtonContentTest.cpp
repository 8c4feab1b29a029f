// Tests of the packed style sheets as the level editor's kind buttons show them: every sheet with a picture of its
// own in play has an editor button picture.
#include "blit/BlitType.h"
#include "game/BrickStyleSheet.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "MountedContent.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class EditorButtonContent : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        if (HasFatalFailure()) return;
        g_SequenceList.Init("Sequences", "Resources", 0);
        CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    }
    void TearDown() override
    {
        CBrickStyleSheetArray::Instance()->RemoveAll();
        g_SequenceList.RemoveAll();
        MountedContent::TearDown();
    }
};
} // namespace

TEST_F(EditorButtonContent, EverySheetWithAPrimarySequenceHasAnEditorButtonPicture)
{
    CBrickStyleSheetArray* pSheets = CBrickStyleSheetArray::Instance();
    ASSERT_GT(pSheets->GetNumItems(), 10u);
    unsigned NumWithPictures = 0;
    for (unsigned i = 1; i < pSheets->GetNumItems(); ++i)
    {
        CBrickStyleSheet* pSheet = pSheets->GetItem(static_cast<int>(i));
        ASSERT_NE(pSheet, nullptr) << pSheets->GetItemName(static_cast<int>(i));
        CSequence* pPrimary = pSheet->GetPrimarySequence();
        if (!pPrimary || !pPrimary->GetFrame(0)) continue;
        ++NumWithPictures;
        EXPECT_NE(pSheet->GetEditorButtonFrame(), nullptr) << pSheets->GetItemName(static_cast<int>(i));
    }
    EXPECT_GT(NumWithPictures, 10u);
}
