// Tests of the label and the static box: self-sizing, multi-line and wrapped text, clipped-text tips, the shortcut
// hand-on and the box's fit to its parent.
#include "shell/windows/JStatic.h"

#include "WindowTreeFixture.h"

namespace
{
// Compares labels with the font's own metrics instead of fixed pixel counts, which is why the
// tests that measure text skip when the font cannot be loaded. The order of changes matters: a
// one-line label keeps the widest size its earlier texts gave it, and a box takes its width from
// its parent's size at that moment.
class Statics : public WindowTree
{
protected:
    CJStatic* Label(const char* Text)
    {
        CJStatic* pLabel = new (__FILE__, __LINE__) CJStatic(m_pScreen, Text);
        m_pScreen->AddChild(pLabel, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow | CJWindow::kFlagPixels);
        return pLabel;
    }
};
} // namespace

TEST_F(Statics, ALabelGrowsToItsTextAndNeverShrinksOnOneLine)
{
    if (!UseFont(12.0f)) GTEST_SKIP() << "no DejaVu Sans";
    CJStatic* pLabel = Label("i");
    const int Inset = pLabel->GetTextInset();
    const int LineHeight = m_pFont->GetLineHeight();
    EXPECT_EQ(pLabel->GetWidth(), m_pFont->GetTextWidth("XXX") + 2 * Inset); // the empty text came first
    EXPECT_EQ(pLabel->GetHeight(), LineHeight + 2 * Inset + 2);
    pLabel->SetText("A much longer caption");
    const int Wide = m_pFont->GetTextWidth("A much longer caption") + 2 * Inset;
    EXPECT_EQ(pLabel->GetWidth(), Wide);
    pLabel->SetText("Short");
    EXPECT_EQ(pLabel->GetWidth(), Wide);
    EXPECT_FALSE(pLabel->IsMultiLine());

    const CJString TwoLines("First line\nThe second, longer line");
    pLabel->SetText(TwoLines);
    EXPECT_TRUE(pLabel->IsMultiLine());
    EXPECT_EQ(pLabel->GetWidth(), static_cast<int>(m_pFont->GetMaxLineWidth(TwoLines)) + 2 * Inset + 2);
    // Each of the two lines adds twice the font height / 5 to its line height; the inset and the
    // two extra pixels are counted once for the whole label.
    EXPECT_EQ(pLabel->GetHeight(), 2 * (LineHeight + 2 * (m_pFont->GetHeight() / 5)) + 2 * Inset + 2);

    // Wrapped to a width, and stopped at a maximum height.
    pLabel->SetText("one two three four five six seven eight nine ten");
    pLabel->SetWordWrap(60, -1);
    EXPECT_LE(pLabel->GetWidth(), 60);
    const int Tall = pLabel->GetHeight();
    EXPECT_GT(Tall, 2 * LineHeight);
    // The text needs more than two line heights, as just checked, so a maximum of one line height
    // really cuts it.
    pLabel->SetWordWrap(60, LineHeight);
    EXPECT_EQ(pLabel->GetHeight(), LineHeight);
}

TEST_F(Statics, AClippedLabelShowsItsWholeTextOverItself)
{
    if (!UseFont(12.0f)) GTEST_SKIP() << "no DejaVu Sans";
    CJStatic* pLabel = Label("A caption too wide");
    // With self-sizing on, the label would grow to its caption and nothing would be clipped.
    pLabel->m_AutoSize = 0;
    pLabel->SetPosition(10, 20);
    pLabel->SetWidth(30);
    pLabel->SetToolTip(CJString("More"), 1, 0);
    EXPECT_EQ(pLabel->ShowToolTip(CPoint(15, 25)), 1);
    EXPECT_STREQ(m_pScreen->GetToolTipText().GetpChars(), "A caption too wide\nMore");
    CRect r;
    ASSERT_TRUE(m_pScreen->GetToolTipRect(&r));
    // The tip has a one-pixel border, so its text starts at r.top + 1, the row where the label
    // draws its own text.
    EXPECT_EQ(r.top + 1, 20 + pLabel->GetTextInset() + 1);

    // Wide enough and without a tool-tip text: no tip of its own.
    pLabel->SetWidth(190);
    pLabel->SetToolTip(CJString(), 1, 0);
    m_pScreen->ClearToolTip();
    EXPECT_EQ(pLabel->ShowToolTip(CPoint(15, 25)), 0);
    EXPECT_TRUE(m_pScreen->GetToolTipText().IsEmpty());
}

TEST_F(Statics, ALabelHandsItsShortcutOnlyToATabStopThatTakesNone)
{
    CJStatic* pLabel = Label("&Name");
    CProbe* pField = Probe("field");
    m_pScreen->AddChild(pField, 0, nullptr, 0, 0, 0);
    ASSERT_EQ(pLabel->GetNextSibling(), pField);
    pField->SetTabStop(true);
    pField->m_WantsKey = 0;
    EXPECT_EQ(pLabel->WantsShortcutKey(), 1);
    pField->m_WantsKey = 1;
    EXPECT_EQ(pLabel->WantsShortcutKey(), 0);
    pField->Destroy();
    // With the field destroyed, B becomes the first label's next sibling; B itself has none after
    // it.
    CJStatic* pNext = Label("B");
    EXPECT_EQ(pLabel->WantsShortcutKey(), 0); // a label is no tab stop
    EXPECT_EQ(pNext->WantsShortcutKey(), 0);
}

TEST_F(Statics, ABoxFollowsItsParentAndAOnePixelBoxIsALine)
{
    CProbe* pParent = Probe("P");
    m_pScreen->AddChild(Sized(pParent, 0, 0, 200, 100), 0, nullptr, 0, 0, 0);
    // Width 0 makes the box span its parent less one pixel on each side: 200 gives left 1 and
    // width 198.
    CJStaticBox* pBox = new (__FILE__, __LINE__) CJStaticBox(pParent, 0, 30);
    EXPECT_EQ(pBox->GetRect().left, 1);
    EXPECT_EQ(pBox->GetWidth(), 198);
    pParent->AddChild(pBox, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    pParent->SetSize(150, 100);
    // The horizontal part of the rectangle is replaced by the fit to the parent, now 150 - 2 = 148
    // wide; the height is kept, 35 - 5 = 30.
    pBox->SetRect(CRect(5, 5, 50, 35));
    EXPECT_EQ(pBox->GetRect().left, 1);
    EXPECT_EQ(pBox->GetWidth(), 148);
    EXPECT_EQ(pBox->GetHeight(), 30);

    // A width other than 0 is kept, so the line runs from column 10 to 109 and, one pixel high,
    // leaves row 61 black.
    CJStaticBox* pLine = new (__FILE__, __LINE__) CJStaticBox(pParent, 100, 1);
    pParent->AddChild(pLine, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    pLine->SetPosition(10, 60);
    pLine->SetFocusColor(0, 0, 255);
    m_Frame.FillRect(CRect(0, 0, 200, 150), CColor(0, 0, 0, 255));
    m_pScreen->Draw(&m_Frame);
    EXPECT_EQ(Pixel(10, 60), 0x001F);
    EXPECT_EQ(Pixel(109, 60), 0x001F);
    EXPECT_EQ(Pixel(10, 61), 0);
}
