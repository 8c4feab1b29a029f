// The pieces around play as the build packed them: the start-up picture and its overlay text, the splash's overlay
// text, the score board's picture, the changed-value effect and the fonts the game asks for by name.
#include "blit/BlitNormal.h"
#include "editors/TextSubstitutionList.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/FrameOverlayOptions.h"
#include "frames/Sequence.h"
#include "MountedContent.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class FrontEnd2Content : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        if (HasFatalFailure()) return;
        g_FrameList.Init("Frames", "Resources", 0);
        g_SequenceList.Init("Sequences", "Resources", 0);
        g_FontList.Init("Fonts", "Resources|Fonts", 0);
        g_FrameOverlayOptionsList.Init("Frame Overlay Options", "Resources", 0);
    }
    void TearDown() override
    {
        g_FrameOverlayOptionsList.RemoveAll();
        g_FontList.RemoveAll();
        g_SequenceList.RemoveAll();
        g_FrameList.RemoveAll();
        MountedContent::TearDown();
    }
};

int CountChangedPixels(CFrame& A, CFrame& B)
{
    int Changed = 0;
    for (int y = 0; y < static_cast<int>(A.GetHeight()); ++y)
        Changed += std::memcmp(A.GetBufferForRead() + A.GetRowTable()[y] * 2,
                               B.GetBufferForRead() + B.GetRowTable()[y] * 2, A.GetWidth() * 2) != 0;
    return Changed;
}
} // namespace

TEST_F(FrontEnd2Content, StartUpPicturesCarryTheirOverlayTexts)
{
    for (const char* Name : {"CompanyLogo", "Splash"})
    {
        SCOPED_TRACE(Name);
        CFrame* pPicture = g_FrameList.GetItem(g_FrameList.FindNoFail(Name, -1));
        ASSERT_NE(pPicture, nullptr);
        CFrameOverlayOptions* pOptions = g_FrameOverlayOptionsList.GetItem(g_FrameOverlayOptionsList.Find(Name, -1));
        ASSERT_NE(pOptions, nullptr);
        ASSERT_EQ(pOptions->m_ListOfOverlays.GetNumItems(), 1u);
        CFrame Copy;
        Copy.Create(static_cast<int>(pPicture->GetWidth()), static_cast<int>(pPicture->GetHeight()), 16);
        Copy.BlitClipped(pPicture, 0, 0, &GetBlitNormal());
        CFrame Before;
        Before.Create(static_cast<int>(Copy.GetWidth()), static_cast<int>(Copy.GetHeight()), 16);
        Before.BlitClipped(&Copy, 0, 0, &GetBlitNormal());
        CTextSubstitutionList Substitutions;
        Substitutions.Add("%s[version]", "1.0");
        pOptions->DrawOverlays(&Copy, &Substitutions);
        EXPECT_GT(CountChangedPixels(Before, Copy), 5);
    }
}

TEST_F(FrontEnd2Content, ScoreBoardPiecesAreThere)
{
    CFrame* pPanel = g_FrameList.GetItem(g_FrameList.FindNoFail("Advertisement", -1));
    ASSERT_NE(pPanel, nullptr);
    EXPECT_EQ(pPanel->GetWidth(), 144u);
    EXPECT_EQ(pPanel->GetHeight(), 146u);
    CSequence* pEffect = g_SequenceList.GetItem(g_SequenceList.FindNoFail("Number Changed", -1));
    ASSERT_NE(pEffect, nullptr);
    EXPECT_GE(pEffect->GetTotalFrames(), 3u);
    for (const char* Font : {"Big White", "Highlighted Numbers"})
        EXPECT_GE(g_FontList.Find(Font, -1), 0) << Font;
}
