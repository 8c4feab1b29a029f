// Tests of the check box and the radio and toggle-radio buttons: clicks through the screen window, groups, the bound
// value, sizing, sounds and faded drawing.
#include "shell/windows/JCheckBox.h"

#include "WindowTreeFixture.h"
#include "blit/BlitBlackBias.h"
#include "blit/BlitTrans.h"

namespace
{
// Logs every interface sound and every notification that reaches the parent.
class CSoundLog : public CGamePlugIn
{
public:
    explicit CSoundLog(std::vector<std::string>* pLog) : m_pLog(pLog) {}
    bool HandleMessage(CMessage* pMessage) override
    {
        // The type is checked first because the static_cast below does no check of its own at run
        // time; other messages are reported as not handled.
        if (pMessage->GetType() != CPlaySoundMessage::s_Type) return false;
        m_pLog->push_back(std::string("sound ") + static_cast<CPlaySoundMessage*>(pMessage)->m_SoundName.GetpChars());
        return true;
    }
    // Points at the fixture's own log, so sounds and notifications land in one list and their
    // order can be compared.
    std::vector<std::string>* m_pLog;
};

// The parent sits at the screen's origin, so positions given to Add are also the screen
// coordinates that ClickAt takes.
class OnOff : public WindowTree
{
protected:
    void SetUp() override
    {
        WindowTree::SetUp();
        m_pParent = new (__FILE__, __LINE__) CNotified("P", &m_Log);
        m_pScreen->AddChild(Sized(m_pParent, 0, 0, 190, 140), 0, nullptr, 0, 0, 0);
    }
    // Sets the size after construction, so each button is 20 by 10 whatever its caption: one added
    // at (30, 0) is hit by a click at (35, 5).
    template <class T> T* Add(T* pButton, int x, int y)
    {
        m_pParent->AddChild(pButton, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
        pButton->SetPositionAndSize(x, y, 20, 10);
        return pButton;
    }
    void ClickAt(int x, int y)
    {
        Press(x, y);
        Release(x, y);
    }
    CNotified* m_pParent = nullptr;
};
} // namespace

TEST_F(OnOff, GroupedRadioButtonsSwitchOnOnlyAndToggleRadioButtonsAlsoOff)
{
    CSoundLog Sounds(&m_Log);
    CJRadioButton* A = Add(new (__FILE__, __LINE__) CJRadioButton(nullptr, "A", nullptr), 0, 0);
    // Passing A as the mate puts B in A's group.
    CJRadioButton* B = Add(new (__FILE__, __LINE__) CJRadioButton(nullptr, "B", A), 30, 0);
    ClickAt(35, 5);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"sound UI/Button Switch.wav", "P:notify B 0"}));
    EXPECT_EQ(B->GetState(), 1);
    m_Log.clear();
    ClickAt(35, 5); // on and grouped: nothing at all
    EXPECT_TRUE(m_Log.empty());
    // Activate returns 0 when the click is refused, as for a grouped button that is already on,
    // and 1 when it goes through.
    EXPECT_EQ(B->Activate(), 0);
    EXPECT_EQ(A->Activate(), 1);
    // A weighs 2 and B weighs 1, so 2 means that A alone is on; a plain sum could not tell which.
    EXPECT_EQ(A->GetState() * 2 + B->GetState(), 2);
    EXPECT_TRUE(A->IsTabStop());
    EXPECT_FALSE(B->IsTabStop());

    m_Log.clear();
    CJToggleRadioButton* C = Add(new (__FILE__, __LINE__) CJToggleRadioButton(nullptr, CJString("C"), nullptr), 0, 30);
    CJToggleRadioButton* D = Add(new (__FILE__, __LINE__) CJToggleRadioButton(nullptr, CJString("D"), C), 30, 30);
    ClickAt(5, 35);
    ClickAt(35, 35);
    EXPECT_EQ(C->GetState() * 2 + D->GetState(), 1);
    ClickAt(35, 35); // off again, even in a group
    EXPECT_EQ(C->GetState() + D->GetState(), 0);
    EXPECT_FALSE(C->IsTabStop());
    EXPECT_FALSE(D->IsTabStop());
    // Three clicks since the log was cleared, each giving one sound and one notification.
    EXPECT_EQ(m_Log.size(), 6u);
}

TEST_F(OnOff, ACheckBoxStartsFromItsBoundValueAndWritesEveryClickIntoIt)
{
    CSoundLog Sounds(&m_Log);
    // The box writes through this address on clicks, so the variable must outlive the last one.
    int Bound = 1;
    CJCheckBox* pBox = Add(new (__FILE__, __LINE__) CJCheckBox(nullptr, CJString("X"), &Bound, nullptr), 10, 10);
    EXPECT_EQ(pBox->GetState(), 1);
    ClickAt(12, 12);
    EXPECT_EQ(Bound, 0);
    EXPECT_EQ(pBox->GetState(), 0);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"sound UI/Button Switch.wav", "P:notify X 0"}));
    ClickAt(12, 12);
    EXPECT_EQ(Bound, 1);
    Bound = 0; // read only at construction
    // The second click left the box on, and clearing the variable from outside does not switch it
    // off.
    EXPECT_EQ(pBox->GetState(), 1);
}

TEST_F(OnOff, ACheckBoxFitsItsCaptionAndDrawsFadedWithoutLosingTheBlendLevels)
{
    if (!UseFont(12.0f)) GTEST_SKIP() << "no DejaVu Sans";
    // Never added to the window tree, so the test deletes it itself below.
    CJCheckBox* pEmpty = new (__FILE__, __LINE__) CJCheckBox(m_pParent, "", nullptr);
    const int Box = m_pFont->GetHeight() + 2;
    EXPECT_EQ(static_cast<int>(pEmpty->GetBoxSize()), Box);
    // An empty caption still gets the width of three letters X beside the box.
    EXPECT_EQ(pEmpty->GetWidth(), m_pFont->GetTextWidth("XXX") + Box + 1);
    EXPECT_EQ(pEmpty->GetHeight(), std::max(Box, m_pFont->GetLineHeight() + 2));
    pEmpty->SetText(CJString("Longer caption"));
    EXPECT_EQ(pEmpty->GetWidth(), m_pFont->GetTextWidth("Longer caption") + Box + 1);
    delete pEmpty;

    // An on box draws its cross in the background colour; a disabled one restores the blend levels it lowered.
    CJCheckBox* pBox = new (__FILE__, __LINE__) CJCheckBox(m_pParent, "On", nullptr);
    m_pParent->AddChild(pBox, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow | CJWindow::kFlagPixels);
    pBox->SetPosition(20, 20);
    pBox->SetBackgroundColor(0, 0, 255);
    pBox->SetState(1);
    m_Frame.FillRect(CRect(0, 0, 200, 150), CColor(0, 0, 0, 255));
    m_pScreen->Draw(&m_Frame);
    const int Middle = Box / 2;
    // 0x001F is full blue in 5-6-5 pixels, the background colour set above.
    EXPECT_EQ(Pixel(20 + Middle, 20 + Middle), 0x001F);
    // A level other than 1.0 shows that drawing puts back the level it found, not a fixed one.
    GetBlitTrans().SetBlendLevel(0.9f);
    pBox->SetEnabled(false);
    m_pScreen->Draw(&m_Frame);
    EXPECT_FLOAT_EQ(GetBlitTrans().GetBlendLevel(), 0.9f);
    // The level is not the box's own, so it is reset before the drawing below.
    GetBlitTrans().SetBlendLevel(1.0f);

    // Given an image, the box is the button skin's to draw: the picture, no cross of its own.
    CFrame Image;
    Image.Create(2 * Box, 2 * Box, 16);
    Image.FillRect(CRect(0, 0, 2 * Box, 2 * Box), CColor(255, 0, 0, 255));
    // Enabled again so that the picture is drawn unfaded and its exact colour can be expected.
    pBox->SetEnabled(true);
    pBox->SetImage(&Image, 0, 0);
    m_Frame.FillRect(CRect(0, 0, 200, 150), CColor(0, 0, 0, 255));
    m_pScreen->Draw(&m_Frame);
    // 0xF800 is full red; a cross in the background colour would leave 0x001F here.
    EXPECT_EQ(Pixel(20 + Middle, 20 + Middle), 0xF800);
}
