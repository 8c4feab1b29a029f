// Tests of the image scroll bar, image button and image check box: the picture shown in each state, clicks and
// notifications through the screen window, the scroll bar's picture layout, arrows, thumb tiling and drag.
#include "shell/windows/JImageControls.h"

#include "WindowTreeFixture.h"

#include <list>

namespace
{
// 5-6-5 values of the pictures' colours.
enum : u16
{
    kRed = 0xF800,
    kGreen = 0x07E0,
    kBlue = 0x001F,
    kWhite = 0xFFFF,
    kYellow = 0xFFE0,
    kCyan = 0x07FF,
    kMagenta = 0xF81F,
};

class ImageControls : public WindowTree
{
protected:
    void SetUp() override
    {
        WindowTree::SetUp();
        m_pParent = new (__FILE__, __LINE__) CNotified("P", &m_Log);
        m_pScreen->AddChild(Sized(m_pParent, 0, 0, 200, 150), 0, nullptr, 0, 0, 0);
    }
    // A picture of one colour; pictures live as long as the test.
    CFrame* Picture(int w, int h, u8 r, u8 g, u8 b)
    {
        m_Pictures.emplace_back();
        CFrame* pFrame = &m_Pictures.back();
        pFrame->Create(w, h, 16);
        pFrame->FillRect(CRect(0, 0, w, h), CColor(r, g, b, 255));
        return pFrame;
    }
    void Draw()
    {
        m_Frame.FillRect(CRect(0, 0, 200, 150), CColor(0, 0, 0, 255));
        m_pScreen->Draw(&m_Frame);
    }
    void Add(CJWindow* pControl, int x, int y)
    {
        m_pParent->AddChild(pControl, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
        pControl->SetPosition(x, y);
    }
    CNotified* m_pParent = nullptr;
    std::list<CFrame> m_Pictures;
};
} // namespace

TEST_F(ImageControls, AnImageButtonShowsThePictureOfItsStateAndNotifiesItsParent)
{
    CJImageButton* pButton = new (__FILE__, __LINE__) CJImageButton(nullptr, "B", nullptr);
    EXPECT_EQ(pButton->GetWidth(), 0);
    pButton->SetImage3(Picture(10, 8, 255, 0, 0));     // normal
    pButton->SetImage1(Picture(10, 8, 0, 255, 0));     // hover
    pButton->SetImage0(Picture(12, 10, 0, 0, 255));    // pushed
    pButton->SetImage2(Picture(10, 8, 255, 255, 255)); // disabled
    EXPECT_EQ(pButton->GetWidth(), 12);
    EXPECT_EQ(pButton->GetHeight(), 10);
    Add(pButton, 20, 20);

    // Smaller pictures are centred: the normal one covers (21, 21) but not (20, 20).
    Draw();
    EXPECT_EQ(pButton->GetImageState(), CJImageButton::kNormal);
    EXPECT_EQ(Pixel(21, 21), kRed);
    EXPECT_EQ(Pixel(20, 20), 0);
    MoveTo(25, 25);
    Draw();
    EXPECT_EQ(Pixel(25, 25), kGreen);
    Press(25, 25);
    Draw();
    EXPECT_EQ(Pixel(20, 20), kBlue);
    Release(25, 25);
    EXPECT_EQ(m_Log, std::vector<std::string>{"P:notify B 0"});
    Draw(); // the click flashes the pushed picture once
    EXPECT_EQ(Pixel(25, 25), kBlue);
    Draw();
    EXPECT_EQ(Pixel(25, 25), kGreen);

    // A button that is on shows the pushed picture, hovered or not.
    pButton->SetState(1);
    Draw();
    EXPECT_EQ(Pixel(25, 25), kBlue);
    MoveTo(100, 100);
    Draw();
    EXPECT_EQ(Pixel(25, 25), kBlue);
    pButton->SetState(0);

    // Disabled through its parent as well as by itself.
    m_pParent->SetEnabled(false);
    Draw();
    EXPECT_EQ(Pixel(25, 25), kWhite);
    m_pParent->SetEnabled(true);

    // A state without its picture shows the normal one.
    pButton->SetImage1(nullptr);
    MoveTo(25, 25);
    Draw();
    EXPECT_EQ(Pixel(25, 25), kRed);
}

TEST_F(ImageControls, AnImageCheckBoxDrawsItsBoxMarkAndLabelPicturesAndToggles)
{
    CJImageCheckBox* pBox = new (__FILE__, __LINE__) CJImageCheckBox(nullptr, "C", nullptr);
    pBox->SetUpBoxImage(Picture(10, 10, 255, 0, 0));
    pBox->SetHoverBoxImage(Picture(10, 10, 0, 255, 0));
    pBox->SetDownBoxImage(Picture(10, 10, 0, 0, 255));
    pBox->SetCheckMarkImage(Picture(4, 4, 255, 255, 0));
    pBox->SetSpareBoxImage(Picture(14, 12, 0, 255, 255)); // counts for the size only
    pBox->SetLabelOffImage(Picture(30, 3, 255, 255, 255));
    pBox->SetLabelOnImage(Picture(30, 3, 255, 0, 255));
    EXPECT_EQ(pBox->GetBoxSize(), 14u);
    EXPECT_EQ(pBox->GetHeight(), 12);
    EXPECT_EQ(pBox->GetWidth(), 15); // the box, no caption without a font, and one pixel
    pBox->SetWidth(40);
    Add(pBox, 20, 20);

    Draw();
    EXPECT_EQ(Pixel(25, 25), kRed);
    EXPECT_EQ(Pixel(35, 20), kWhite); // the label right of the box
    MoveTo(25, 25);
    Draw();
    EXPECT_EQ(Pixel(25, 25), kGreen);
    Press(25, 25);
    Draw();
    EXPECT_EQ(Pixel(25, 25), kBlue);
    Release(25, 25);
    EXPECT_EQ(pBox->GetState(), 1);
    EXPECT_EQ(m_Log, std::vector<std::string>{"P:notify C 0"});
    Draw();
    EXPECT_EQ(Pixel(21, 21), kYellow); // the mark over the down box
    EXPECT_EQ(Pixel(28, 28), kBlue);
    EXPECT_EQ(Pixel(35, 20), kMagenta);

    // Without an up-box picture the box is the plain one, not the down box's picture.
    pBox->SetState(0);
    pBox->SetUpBoxImage(nullptr);
    MoveTo(100, 100);
    Draw();
    EXPECT_NE(Pixel(28, 28), kBlue);
    EXPECT_NE(Pixel(28, 28), kRed);
}

TEST_F(ImageControls, AnImageScrollBarLaysOutItsArrowPicturesAndTilesItsThumb)
{
    CJImageScrollBar* pBar = new (__FILE__, __LINE__) CJImageScrollBar(m_pParent, 1);
    Add(pBar, 0, 0);
    pBar->SetFirstArrowImages(Picture(15, 20, 255, 0, 0), Picture(15, 20, 0, 255, 0));
    pBar->SetSecondArrowImages(Picture(15, 12, 0, 0, 255), nullptr);
    CFrame* pThumb = Picture(15, 4, 255, 255, 0);
    pThumb->FillRect(CRect(0, 0, 15, 1), CColor(255, 0, 255, 255));
    pBar->SetThumbImage(pThumb);
    pBar->SetTroughOutline(CColor(0, 255, 255, 255));
    pBar->SetSize(15, 132); // pictures take effect at the next layout
    EXPECT_EQ(pBar->GetFirstArrowRect(), CRect(0, 0, 15, 20));
    EXPECT_EQ(pBar->GetSecondArrowRect(), CRect(0, 120, 15, 132));
    EXPECT_EQ(pBar->GetTroughRect(), CRect(0, 20, 15, 120));
    pBar->SetRange(0.0f, 100.0f);

    Draw();
    EXPECT_EQ(Pixel(7, 5), kRed);
    EXPECT_EQ(Pixel(7, 125), kBlue);
    const CRect Thumb = pBar->GetThumbRect();
    EXPECT_EQ(Thumb.top, 20);
    EXPECT_EQ(Pixel(7, Thumb.top), kMagenta); // tiled: every fourth row starts the picture again
    EXPECT_EQ(Pixel(7, Thumb.top + 1), kYellow);
    EXPECT_EQ(Pixel(7, Thumb.top + 4), kMagenta);
    EXPECT_EQ(Pixel(0, 100), kCyan); // the outline, and nothing inside the trough
    EXPECT_EQ(Pixel(7, 100), 0);

    // The pressed picture while the arrow is held; a missing pressed picture keeps the normal one.
    Press(7, 125);
    Draw();
    EXPECT_EQ(Pixel(7, 125), kBlue);
    Release(7, 125);
    EXPECT_EQ(pBar->GetPosition(), 1.0f);
    Press(7, 5);
    Draw();
    EXPECT_EQ(Pixel(7, 5), kGreen);
    Release(7, 5);
    EXPECT_EQ(pBar->GetPosition(), 0.0f);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"P:notify ~CJScrollBar 1", "P:notify ~CJScrollBar 1"}));

    // Dragging the thumb moves the position along.
    const int y = pBar->GetThumbRect().top + 1;
    Press(7, y);
    MoveTo(7, y + 20);
    Release(7, y + 20);
    EXPECT_GT(pBar->GetPosition(), 0.0f);
    EXPECT_NEAR(pBar->GetThumbRect().top - Thumb.top, 20, 1);
}

TEST_F(ImageControls, AnImageScrollBarWithoutArrowPicturesKeepsThePlainLayout)
{
    CJImageScrollBar Bar(nullptr, 0);
    Bar.SetSecondArrowImages(Picture(30, 15, 0, 0, 255), nullptr);
    Bar.SetSize(200, 15);
    EXPECT_EQ(Bar.GetFirstArrowRect(), CRect(0, 0, 15, 15));
    EXPECT_EQ(Bar.GetSecondArrowRect(), CRect(185, 0, 200, 15));
    EXPECT_EQ(Bar.GetTroughRect(), CRect(15, 0, 185, 15));
}

TEST_F(ImageControls, PicturesWithAHotSpotAreDrawnWholeAtTheirPlace)
{
    // Pictures from sprite sheets carry offsets about a hot spot; the controls place them by their top-left corner.
    CFrame* pNormal = Picture(10, 8, 255, 0, 0);
    pNormal->FillRect(CRect(0, 0, 1, 8), CColor(0, 255, 0, 255)); // the first column marks the left edge
    pNormal->SetOffset(-5, -4);
    CJImageButton* pButton = new (__FILE__, __LINE__) CJImageButton(nullptr, "B", nullptr);
    pButton->SetImage3(pNormal);
    Add(pButton, 20, 20);
    CFrame* pUp = Picture(6, 6, 0, 0, 255);
    pUp->SetOffset(-3, -3);
    CJImageCheckBox* pBox = new (__FILE__, __LINE__) CJImageCheckBox(nullptr, "C", nullptr);
    pBox->SetUpBoxImage(pUp);
    Add(pBox, 60, 20);
    CJImageScrollBar* pBar = new (__FILE__, __LINE__) CJImageScrollBar(m_pParent, 1);
    Add(pBar, 100, 20);
    CFrame* pArrow = Picture(15, 10, 255, 255, 0);
    pArrow->SetOffset(-7, -5);
    pBar->SetFirstArrowImages(pArrow, nullptr);
    pBar->SetSecondArrowImages(pArrow, nullptr);
    CFrame* pThumb = Picture(15, 4, 255, 255, 0);
    pThumb->FillRect(CRect(0, 0, 15, 1), CColor(255, 0, 255, 255));
    pThumb->SetOffset(-7, -2);
    pBar->SetThumbImage(pThumb);
    pBar->SetSize(15, 100);

    Draw();
    EXPECT_EQ(Pixel(107, 20 + pBar->GetThumbRect().top), kMagenta) << "the thumb picture starts at the thumb's top";
    EXPECT_EQ(Pixel(20, 20), kGreen);
    EXPECT_EQ(Pixel(29, 27), kRed);
    EXPECT_EQ(Pixel(60, 20), kBlue);
    EXPECT_EQ(Pixel(65, 25), kBlue);
    EXPECT_EQ(Pixel(100, 20), kYellow);
    EXPECT_EQ(Pixel(114, 29), kYellow);
}
