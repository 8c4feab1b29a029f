// Tests of the score board's picture panel: fitting pictures, the strip transition, the numbered pictures and an
// empty rotation.
#include "game/ScoreboardAdvertisement.h"

#include "FrontEndTestSupport.h"
#include "blit/BlitNormal.h"
#include "files/File.h"
#include "frames/Color.h"
#include "frames/Frame.h"
#include "frames/JPEGFileIO.h"
#include "game/ProductInfo.h"
#include "platform/HalSettings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class ScoreboardAdvertisementTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        if (IsSkipped()) return;
        std::filesystem::create_directories(PathOf("App"));
        ASSERT_TRUE(m_Screen.Create(144, 146, 16));
    }
    // The panel drawn at (0, 0) of a white screen.
    void DrawPanel(CScoreboardAdvertisement& Panel)
    {
        m_Screen.Fill(CColor(255, 255, 255, 255));
        Panel.SetPosition(CPoint(0, 0));
        Panel.Draw(&m_Screen);
    }
    CFrame* Solid(int Width, int Height, const CColor& Colour)
    {
        CFrame* pFrame = JNEW CFrame;
        pFrame->Create(Width, Height, 16);
        pFrame->Fill(Colour);
        return pFrame;
    }

    CFrame m_Screen;
};

TEST_F(ScoreboardAdvertisementTest, WidePictureShowsItsMiddleOnBlack)
{
    CScoreboardAdvertisement Panel(PathOf("App").c_str());
    ASSERT_EQ(Panel.GetNumPictures(), 0u);
    // Red rising with the column, so that the columns shown can be told apart.
    CFrame Picture;
    Picture.Create(200, 100, 16);
    for (int x = 0; x < 200; ++x)
        Picture.FillRect(CRect(x, 0, x + 1, 100), CColor(static_cast<u32>(x), 255, 0, 255));
    Panel.AddPicture(&Picture);
    DrawPanel(Panel);
    for (int y : {0, 22, 123, 145})
        EXPECT_EQ(Pixel16(m_Screen, 70, y), 0u) << y;
    EXPECT_GT(Green16(m_Screen, 70, 23), 200);
    EXPECT_GT(Green16(m_Screen, 70, 122), 200);
    // Columns 28 to 171 of the picture.
    EXPECT_NEAR(Red16(m_Screen, 0, 50), 28, 8);
    EXPECT_NEAR(Red16(m_Screen, 143, 50), 171, 8);
}

TEST_F(ScoreboardAdvertisementTest, StripsTurnOneAfterTheOther)
{
    CScoreboardAdvertisement Panel(PathOf("App").c_str());
    CFrame* pRed = Solid(144, 146, CColor(255, 0, 0, 255));
    CFrame* pGreen = Solid(144, 146, CColor(0, 255, 0, 255));
    Panel.AddPicture(pRed);
    Panel.AddPicture(pGreen);
    delete pRed;
    delete pGreen;
    Panel.NextPicture();
    ASSERT_EQ(Panel.GetCurrent(), 1);
    // (x, red, green) at 0.2 s: strip 0 split at 18, strip 1 at 46, strip 2 not turning yet.
    struct SPixel
    {
        int x, Red, Green;
    };
    Panel.Update(0.2f);
    DrawPanel(Panel);
    for (const SPixel& P : {SPixel{5, 187, 0}, SPixel{20, 0, 68}, SPixel{30, 229, 0}, SPixel{47, 0, 25},
                            SPixel{60, 255, 0}, SPixel{140, 255, 0}})
    {
        EXPECT_NEAR(Red16(m_Screen, P.x, 70), P.Red, 10) << "0.2 s, x " << P.x;
        EXPECT_NEAR(Green16(m_Screen, P.x, 70), P.Green, 10) << "0.2 s, x " << P.x;
    }
    // At 1.0 s: strip 0 done, strip 5 half turned (split at 132).
    Panel.Update(0.8f);
    DrawPanel(Panel);
    for (const SPixel& P : {SPixel{5, 0, 255}, SPixel{125, 127, 0}, SPixel{138, 0, 127}})
    {
        EXPECT_NEAR(Red16(m_Screen, P.x, 70), P.Red, 10) << "1.0 s, x " << P.x;
        EXPECT_NEAR(Green16(m_Screen, P.x, 70), P.Green, 10) << "1.0 s, x " << P.x;
    }
    Panel.Update(0.5f);
    EXPECT_EQ(Panel.GetTransition(), 0.0f);
    DrawPanel(Panel);
    EXPECT_GT(Green16(m_Screen, 140, 70), 240);
}

// The panel kept between pictures, drawn again only where Update says it changed, looks at every step as the panel
// drawn whole: through a rotation at ten seconds and the whole transition after it.
TEST_F(ScoreboardAdvertisementTest, WhatUpdateReportsIsAllThatChanges)
{
    CScoreboardAdvertisement Panel(PathOf("App").c_str());
    CFrame* pRed = Solid(144, 146, CColor(255, 0, 0, 255));
    CFrame Ramp;
    Ramp.Create(144, 146, 16);
    for (int x = 0; x < 144; ++x)
        Ramp.FillRect(CRect(x, 0, x + 1, 146), CColor(0, static_cast<u32>(x + 100), static_cast<u32>(x), 255));
    Panel.AddPicture(pRed);
    Panel.AddPicture(&Ramp);
    delete pRed;
    DrawPanel(Panel);
    CFrame Kept;
    ASSERT_TRUE(Kept.Create(144, 146, 16));
    Kept.BlitClipped(&m_Screen, 0, 0, &GetBlitNormal());
    int Changes = 0, Partial = 0;
    for (int Step = 1; Step <= 60 * 12; ++Step)
    {
        CRect Changed = Panel.Update(1.0f / 60.0f);
        DrawPanel(Panel);
        if (Changed.left < Changed.right)
        {
            ++Changes;
            Partial += Changed.Width() < 144;
            CRect Source = Changed;
            Kept.Blit(&m_Screen, &Source, &Changed, &GetBlitNormal());
        }
        int Differing = 0;
        for (int y = 0; y < 146; y += 5)
            for (int x = 0; x < 144; ++x)
                Differing += Pixel16(Kept, x, y) != Pixel16(m_Screen, x, y);
        ASSERT_EQ(Differing, 0) << "step " << Step;
    }
    EXPECT_EQ(Panel.GetCurrent(), 1);
    // The transition takes a second and a half: about ninety pictures, most of them of a part of the panel.
    EXPECT_GT(Changes, 80);
    EXPECT_GT(Partial, Changes / 2);
}

// Where the panel says it covers, nothing under it shows (the game then leaves out what lies under the panel while it
// turns): drawn over black and over white, at every step of a transition, the panel's pixels are the same.
TEST_F(ScoreboardAdvertisementTest, WhatItCoversShowsNothingUnderIt)
{
    CScoreboardAdvertisement Panel(PathOf("App").c_str());
    Panel.SetPosition(CPoint(0, 0));
    const CRect Whole(0, 0, 144, 146);
    EXPECT_FALSE(Panel.Covers(Whole)) << "no picture: nothing is drawn";
    // A small picture is centred on black; both count.
    CFrame* pRed = Solid(100, 50, CColor(255, 0, 0, 255));
    CFrame* pBlue = Solid(144, 146, CColor(0, 0, 255, 255));
    Panel.AddPicture(pRed);
    Panel.AddPicture(pBlue);
    delete pRed;
    delete pBlue;
    EXPECT_TRUE(Panel.Covers(Whole));
    EXPECT_TRUE(Panel.Covers(CRect(24, 0, 72, 146)));
    EXPECT_FALSE(Panel.Covers(CRect(0, 0, 145, 146)));
    EXPECT_FALSE(Panel.Covers(CRect(-1, 10, 20, 20)));
    CFrame OverWhite;
    ASSERT_TRUE(OverWhite.Create(144, 146, 16));
    Panel.NextPicture();
    for (int Step = 0; Step <= 95; ++Step)
    {
        if (Step > 0) Panel.Update(1.0f / 60.0f);
        m_Screen.Fill(CColor(0, 0, 0, 255));
        Panel.Draw(&m_Screen);
        OverWhite.Fill(CColor(255, 255, 255, 255));
        Panel.Draw(&OverWhite);
        int Differing = 0;
        for (int y = 0; y < 146; ++y)
            for (int x = 0; x < 144; ++x)
                Differing += Pixel16(OverWhite, x, y) != Pixel16(m_Screen, x, y);
        ASSERT_EQ(Differing, 0) << "step " << Step;
    }
}

TEST_F(ScoreboardAdvertisementTest, NumberedPicturesStopAtTheFirstGapAndStayInTheFolder)
{
    CFrame Picture;
    Picture.Create(50, 50, 24);
    Picture.Fill(CColor(0, 0, 255, 255));
    for (const char* Name : {"one.jpg", "THREE.JPG", "ChannelB.jpg"})
        ASSERT_TRUE(WriteJPEGFile(&Picture, PathOf(std::string("App/") + Name).c_str(), 90,
                                  CFile::modeCreate | CFile::modeWrite | CFile::modeAbsolutePath, 1));
    ASSERT_TRUE(WriteJPEGFile(&Picture, PathOf("outside.jpg").c_str(), 90,
                              CFile::modeCreate | CFile::modeWrite | CFile::modeAbsolutePath, 1));
    COptionsFile& Channel = GetChannelOptions();
    Channel.WriteString("Additional Advertisement 1", "ONE.jpg");
    Channel.WriteString("Additional Advertisement 3", "three.jpg");
    CScoreboardAdvertisement Panel(PathOf("App").c_str());
    // "ChannelB.jpg" and number 1.
    EXPECT_EQ(Panel.GetNumPictures(), 2u);

    // Names that leave the folder are refused.
    for (const char* Name : {"../outside.jpg", "", "..", "App/one.jpg", "one.jpg\n"})
        EXPECT_FALSE(Panel.LoadPicture(Name)) << Name;
    const std::string Absolute = PathOf("outside.jpg");
    EXPECT_FALSE(Panel.LoadPicture(Absolute.c_str()));
    EXPECT_EQ(Panel.GetNumPictures(), 2u);
    Channel.WriteString("Additional Advertisement 1", "");
    Channel.WriteString("Additional Advertisement 3", "");
}

TEST_F(ScoreboardAdvertisementTest, NoPictureAtAllIsSafe)
{
    CScoreboardAdvertisement Panel(PathOf("App").c_str());
    ASSERT_EQ(Panel.GetNumPictures(), 0u);
    for (int i = 0; i < 700; ++i)
        Panel.Update(1.0f / 60.0f);
    Panel.NextPicture();
    DrawPanel(Panel);
    EXPECT_EQ(Green16(m_Screen, 70, 70), 255);
    // Pictures that come later start the rotation.
    CFrame* pRed = Solid(144, 146, CColor(255, 0, 0, 255));
    Panel.AddPicture(pRed);
    delete pRed;
    Panel.NextPicture();
    Panel.Update(2.0f);
    DrawPanel(Panel);
    EXPECT_GT(Red16(m_Screen, 70, 70), 240);
    EXPECT_EQ(Green16(m_Screen, 70, 70), 0);
}
} // namespace
