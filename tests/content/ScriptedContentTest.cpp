// The packed scripted-round content: the path style sheet with its editor picture.
#include "bricks/BrickPathPolygon.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "sprites/LayeredSprite.h"
#include "MountedContent.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Loads the sequences and the brick style sheets, then follows one sheet from its name to its
// picture, its empty polygons and a brick made from it. Sequences load first because the sheet's
// primary picture is one of them, and the lists are emptied in the opposite order.
class ScriptedContent : public MountedContent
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

TEST_F(ScriptedContent, ThePathStyleSheetMakesPathBricksWithAnEditorPictureAndNoShape)
{
    CBrickStyleSheetArray* pSheets = CBrickStyleSheetArray::Instance();
    const int Index = pSheets->Find("Path", -1);
    // Rejects both -1, the not-found result, and item 0.
    ASSERT_GT(Index, 0);
    auto* pSheet = dynamic_cast<CBrickStyleSheetPathPolygon*>(pSheets->GetItem(Index));
    ASSERT_NE(pSheet, nullptr);
    CSequence* pPicture = pSheet->GetPrimarySequence();
    ASSERT_NE(pPicture, nullptr);
    ASSERT_GE(pPicture->GetTotalFrames(), 1u);
    EXPECT_NE(pSheet->GetEditorButtonFrame(), nullptr);
    EXPECT_EQ(pSheet->m_CollisionPoly.GetNumPoints(), 0u);
    EXPECT_EQ(pSheet->m_GridPolygon.GetNumPoints(), 0u);
    // The test owns the sprite that CreateBrick returns, so the unique_ptr deletes it before
    // TearDown empties the sheets.
    std::unique_ptr<CLayeredSprite> pSprite(pSheets->CreateBrick(Index));
    ASSERT_TRUE(pSprite);
    // The sprite is the layered picture; GetBrick leads from it to the brick whose class is
    // checked.
    EXPECT_TRUE(CBrickBase::GetBrick(pSprite.get())->IsA(CBrickPathPolygon::SGetClassInfo()));
}
