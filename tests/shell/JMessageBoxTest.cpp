// Tests of the message box: its buttons, Enter and Escape, commands that close it, wrapping and the window base's
// message-box function.
#include "shell/windows/JMessageBox.h"

#include "WindowTreeFixture.h"
#include "object/Command.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JStatic.h"

namespace
{
class CCount : public CCommand
{
public:
    explicit CCount(int* pCount) : m_pCount(pCount) {}
    void Execute() override { ++*m_pCount; }
    int* m_pCount;
};

class MessageBoxes : public WindowTree
{
protected:
    CJMessageBox* Box(bool* pDestroyed)
    {
        CJMessageBox* pBox = new (__FILE__, __LINE__) CJMessageBox("Title", "Some text", m_pScreen);
        CProbe* pWatch = Probe("watch");
        pWatch->m_pDestroyed = pDestroyed;
        pBox->AddChild(pWatch, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
        return pBox;
    }
};
} // namespace

TEST_F(MessageBoxes, EnterEscapeAndAClickPressTheDefaultButtonAndCloseTheBox)
{
    for (int Way = 0; Way < 3; ++Way)
    {
        bool bDestroyed = false;
        CJMessageBox* pBox = Box(&bDestroyed);
        EXPECT_TRUE(pBox->IsModal());
        EXPECT_STREQ(pBox->GetDefaultButton()->GetTextChars(), "OK");
        if (Way < 2)
        {
            pBox->OnKeyDown(Way == 0 ? 13 : 27);
            EXPECT_FALSE(bDestroyed); // deferred to the next update
        }
        else
        {
            // Buttons take their size from their skin; the default theme has none yet.
            pBox->GetDefaultButton()->SetSize(30, 12);
            pBox->GrowToFitChild(pBox->GetDefaultButton(), CJWindow::kDefault);
            const CRect r = pBox->GetDefaultButton()->GetAbsoluteRect();
            Press(r.left + 1, r.top + 1);
            Release(r.left + 1, r.top + 1);
        }
        Step();
        EXPECT_TRUE(bDestroyed) << Way;
    }
}

TEST_F(MessageBoxes, AddedButtonsRunTheirCommandThenClose)
{
    int Runs = 0;
    bool bDestroyed = false;
    CJMessageBox* pBox = Box(&bDestroyed);
    CJButton* pYes = pBox->AddButton("Yes", new (__FILE__, __LINE__) CCount(&Runs));
    EXPECT_EQ(pYes->GetRect().top, pBox->GetDefaultButton()->GetRect().top);
    EXPECT_EQ(pYes->GetWidth(), pBox->GetDefaultButton()->GetWidth());
    pYes->Activate();
    Step();
    EXPECT_EQ(Runs, 1);
    EXPECT_TRUE(bDestroyed);

    // A box that is closing takes no more keys: Enter typed twice in one update runs the command once.
    Runs = 0;
    bDestroyed = false;
    CJMessageBox* pOnce = new (__FILE__, __LINE__) CJMessageBox(m_pScreen, CJString("T"), CJString("x"), m_pScreen,
                                                                "Go", new (__FILE__, __LINE__) CCount(&Runs), true);
    CProbe* pOnceWatch = Probe("once");
    pOnceWatch->m_pDestroyed = &bDestroyed;
    pOnce->AddChild(pOnceWatch, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    KeyboardState::Instance().OnCharacterTyped(13);
    KeyboardState::Instance().OnCharacterTyped(13);
    Step();
    EXPECT_EQ(Runs, 1);
    EXPECT_TRUE(bDestroyed);

    // A default button with a command that does not close keeps the box.
    bDestroyed = false;
    CJMessageBox* pKeep = new (__FILE__, __LINE__) CJMessageBox(m_pScreen, CJString("T"), CJString("x"), m_pScreen,
                                                                "Go", new (__FILE__, __LINE__) CCount(&Runs), false);
    CProbe* pWatch = Probe("w");
    pWatch->m_pDestroyed = &bDestroyed;
    pKeep->AddChild(pWatch, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    pKeep->GetDefaultButton()->Activate();
    Step();
    EXPECT_EQ(Runs, 2);
    EXPECT_FALSE(bDestroyed);
}

TEST_F(MessageBoxes, TheButtonRowHoldsOnlyItsButtonsAndFitsInTheBox)
{
    if (!UseFont(12.0f)) GTEST_SKIP() << "no DejaVu Sans";
    // Placed in the screen, the box's focus moved to its default button, ahead of the text in the child order.
    CJMessageBox* pBox = new (__FILE__, __LINE__) CJMessageBox("T", "Sure?", m_pScreen);
    CJStatic* pText = nullptr;
    for (CJWindow* p = pBox->GetFrontChild(); p && !pText; p = p->GetNextSibling())
        pText = dynamic_cast<CJStatic*>(p);
    ASSERT_NE(pText, nullptr);
    const CRect Text = pText->GetRect();
    const int Centre = pBox->GetRect().left + pBox->GetWidth() / 2;
    CJButton* pDefault = pBox->GetDefaultButton();
    pDefault->SetSize(40, 12);
    CJWindow* pRow[3] = {pDefault, Sized(Probe("a"), 0, 0, 50, 12), Sized(Probe("b"), 0, 0, 30, 12)};
    pBox->AddToButtonRow(pRow[1]);
    pBox->AddToButtonRow(pRow[2]);
    // The text stays where it was; the row is of equal widths, side by side, at the bottom, inside the box.
    EXPECT_EQ(pText->GetRect(), Text);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pRow[i]->GetWidth(), 50) << i;
        EXPECT_EQ(pRow[i]->GetRect().top, pBox->GetHeight() - 12 - pBox->GetBorderMargin()) << i;
        if (i > 0)
        {
            EXPECT_EQ(pRow[i]->GetRect().left, pRow[i - 1]->GetRect().right + pBox->GetGap()) << i;
        }
    }
    EXPECT_GE(pRow[0]->GetRect().left, pBox->GetBorderMargin());
    EXPECT_EQ(pRow[0]->GetRect().left, pBox->GetWidth() - pRow[2]->GetRect().right);
    EXPECT_LE(pRow[2]->GetRect().right, pBox->GetWidth() - pBox->GetBorderMargin());
    EXPECT_NEAR(pBox->GetRect().left + pBox->GetWidth() / 2, Centre, 1);

    // A control that leaves the box leaves its row.
    pRow[1]->Destroy();
    pBox->AddToButtonRow(Sized(Probe("c"), 0, 0, 50, 12));
    EXPECT_EQ(pRow[2]->GetRect().left, pDefault->GetRect().right + pBox->GetGap());
    pBox->Destroy();
}

TEST_F(MessageBoxes, LongTextIsWrappedAndTheFunctionAddsAModalBox)
{
    if (!UseFont(12.0f)) GTEST_SKIP() << "no DejaVu Sans";
    std::string Long;
    while (m_pFont->GetTextWidth(Long.c_str()) <= 600)
        Long += "word ";
    CJMessageBox* pBox = new (__FILE__, __LINE__) CJMessageBox("T", Long.c_str(), m_pScreen);
    CJStatic* pText = nullptr;
    for (CJWindow* p = pBox->GetFrontChild(); p && !pText; p = p->GetNextSibling())
        pText = dynamic_cast<CJStatic*>(p);
    ASSERT_NE(pText, nullptr);
    EXPECT_NE(std::strchr(pText->GetTextChars(), '\n'), nullptr);
    pBox->Destroy();

    CProbe* pHere = Probe("here");
    m_pScreen->AddChild(Sized(pHere, 0, 0, 50, 50), 0, nullptr, 0, 0, 0);
    pHere->ShowMessageBox(CJString("Note"), CJString("Saved."));
    CJWindow* pFront = m_pScreen->GetFrontChild();
    ASSERT_NE(dynamic_cast<CJMessageBox*>(pFront), nullptr);
    EXPECT_TRUE(pFront->IsModal());
}
