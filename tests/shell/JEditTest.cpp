// Tests of the edit field: typing under its input rules, the selection and caret keys, the clipboard with Ctrl,
// the range check's roll-back, the password display and scrolling.
#include "shell/windows/JEdit.h"

#include "WindowTreeFixture.h"
#include "blit/BlitTrans.h"
#include "platform/Clipboard.h"
#include "shell/windows/JButton.h"

namespace
{
class Edits : public WindowTree
{
protected:
    CJEdit* AddEdit(const char* Text)
    {
        m_pParent = new (__FILE__, __LINE__) CChangeCounter("P", &m_Log);
        m_pScreen->AddChild(Sized(m_pParent, 0, 0, 200, 150), 0, nullptr, 0, 0, 0);
        CJEdit* pEdit = new (__FILE__, __LINE__) CJEdit(m_pParent, CJString(Text));
        m_pParent->AddChild(pEdit, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
        pEdit->SetPositionAndSize(10, 10, 60, 20);
        pEdit->SetFocus(true);
        return pEdit;
    }
    void Key(int Code) { m_pEdit->OnKeyDown(Code); }
    void Keys(const char* Text)
    {
        for (const char* p = Text; *p; ++p)
            Key(*p);
    }
    std::string Text() { return m_pEdit->GetTextChars(); }
    CErrorCount m_Sounds;
    CChangeCounter* m_pParent = nullptr;
    CJEdit* m_pEdit = nullptr;
};
} // namespace

TEST_F(Edits, TheMaximumLengthLimitsTypingAndPastingAlike)
{
    m_pEdit = AddEdit("abc");
    m_pEdit->m_MaxLength = 3;
    m_pEdit->SetCaret(3, 1);
    Key('d');
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(m_Sounds.m_Errors, 1);
    m_pEdit->SetText(CJString("ab"));
    m_pEdit->SetCaret(2, 1);
    m_pEdit->InsertText(CJString("wxyz")); // only what still fits goes in
    EXPECT_EQ(Text(), "abw");
    EXPECT_EQ(m_Sounds.m_Errors, 2);
    EXPECT_EQ(m_pEdit->GetCaret(), 3u);

    // Pasting over a selection counts the length without it.
    m_pEdit->m_MaxLength = 4;
    m_pEdit->SetText(CJString("abc"));
    m_pEdit->SetCaret(1, 1);
    m_pEdit->SetCaret(2, 2);
    m_pEdit->InsertText(CJString("wxyz"));
    EXPECT_EQ(Text(), "awxc");
    EXPECT_EQ(m_Sounds.m_Errors, 3);
    EXPECT_EQ(m_pEdit->GetCaret(), 3u);
}

TEST_F(Edits, APasteInOverwriteModeReplacesTheCharactersItCovers)
{
    m_pEdit = AddEdit("abcd");
    m_pEdit->m_MaxLength = 5;
    CJEdit::SetInsertMode(false);
    m_pEdit->SetCaret(1, 1);
    m_pEdit->InsertText(CJString("XY"));
    EXPECT_EQ(Text(), "aXYd");
    EXPECT_EQ(m_pEdit->GetCaret(), 3u);
    // Running past the end it grows the text, up to the maximum.
    m_pEdit->InsertText(CJString("12345"));
    EXPECT_EQ(Text(), "aXY12");
    EXPECT_EQ(m_Sounds.m_Errors, 1);
    // A selection is replaced, not the characters after it.
    m_pEdit->SetCaret(0, 1);
    m_pEdit->SetCaret(1, 2);
    m_pEdit->InsertText(CJString("Q"));
    CJEdit::SetInsertMode(true);
    EXPECT_EQ(Text(), "QXY12");
}

TEST_F(Edits, RefusedCharactersAreDroppedWithOneErrorSound)
{
    m_pEdit = AddEdit("");
    m_pEdit->SetExcludedCharacters("\\:*?");
    m_pEdit->InsertText(CJString("a*?b"));
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(m_Sounds.m_Errors, 1);
    EXPECT_EQ(m_pParent->m_Changes, 1);
    Key(':');
    EXPECT_EQ(Text(), "ab");
    m_pEdit->m_NumbersOnly = true;
    m_pEdit->m_UpperCase = 1;
    Keys("x-1.5");
    EXPECT_EQ(Text(), "ab-1.5");
    EXPECT_EQ(m_Sounds.m_Errors, 3);
}

TEST_F(Edits, AValueOutOfRangeIsRolledBackWithTheWholeTextSelected)
{
    m_pEdit = AddEdit("");
    m_pEdit->m_RangeMin = 1.0f;
    m_pEdit->m_RangeMax = 10.0f;
    Keys("10");
    EXPECT_EQ(Text(), "10");
    EXPECT_EQ(m_pParent->m_Changes, 2);
    Key('0');
    EXPECT_EQ(Text(), "10");
    EXPECT_EQ(m_Sounds.m_Errors, 1);
    EXPECT_EQ(m_pParent->m_Changes, 2);
    EXPECT_EQ(m_pEdit->GetAnchor(), 0u);
    EXPECT_EQ(m_pEdit->GetSelectionEnd(), 2u);
}

TEST_F(Edits, ShiftArrowsSelectAndBackspaceRemovesTheSelectionOrTheCharacterBefore)
{
    m_pEdit = AddEdit("hello");
    Key(5); // Home
    SDL_SetModState(KMOD_LSHIFT);
    Key(12);
    Key(12);
    Key(12);
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(m_pEdit->GetAnchor(), 0u);
    EXPECT_EQ(m_pEdit->GetSelectionEnd(), 3u);
    Key('J');
    EXPECT_EQ(Text(), "Jlo");
    EXPECT_EQ(m_pEdit->GetCaret(), 1u);

    // At the start Backspace does nothing, even with a selection reaching from there.
    m_pEdit->SetCaret(2, 1);
    m_pEdit->SetCaret(0, 2);
    Key(8);
    EXPECT_EQ(Text(), "Jlo");
    m_pEdit->SetCaret(3, 1);
    Key(8);
    EXPECT_EQ(Text(), "Jl");
    m_pEdit->SetCaret(0, 1);
    m_pEdit->SetCaret(2, 2);
    Key(8);
    EXPECT_EQ(Text(), "");

    // Overwrite mode replaces the character under the caret; Insert toggles it back.
    m_pEdit->SetText(CJString("abc"));
    m_pEdit->SetCaret(1, 1);
    Key(16);
    EXPECT_FALSE(CJEdit::IsInsertMode());
    Key('X');
    Key(16);
    EXPECT_EQ(Text(), "aXc");
}

TEST_F(Edits, CtrlCopiesThePasswordsRealTextAndPastesAndSelectsAll)
{
    m_pEdit = AddEdit("secret");
    m_pEdit->m_Password = 1;
    EXPECT_STREQ(m_pEdit->GetDisplayText().GetpChars(), "******");
    SDL_SetModState(KMOD_LCTRL);
    Key('a');
    Key('c');
    SDL_SetModState(KMOD_NONE);
    CJString Clip;
    ASSERT_TRUE(CClipboard::Instance()->GetText(&Clip));
    EXPECT_STREQ(Clip.GetpChars(), "secret");
    m_pEdit->SetCaret(6, 1);
    SDL_SetModState(KMOD_LCTRL);
    Key('v');
    Key('a');
    Key('x');
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(Text(), "");
    ASSERT_TRUE(CClipboard::Instance()->GetText(&Clip));
    EXPECT_STREQ(Clip.GetpChars(), "secretsecret");

    // A field that is not editable still selects all and copies with Ctrl, but takes nothing.
    m_pEdit->m_Editable = 0;
    m_pEdit->InsertText(CJString("zz"));
    EXPECT_EQ(Text(), "");
    m_pEdit->SetText(CJString("read only"));
    m_pEdit->SetCaret(0, 1);
    SDL_SetModState(KMOD_LCTRL);
    Key('a');
    Key('c');
    Key('x');
    Key('v');
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(Text(), "read only");
    ASSERT_TRUE(CClipboard::Instance()->GetText(&Clip));
    EXPECT_STREQ(Clip.GetpChars(), "read only");

    // Ctrl with any other letter types nothing and leaves the key to the windows around the field.
    m_pEdit->m_Editable = 1;
    SDL_SetModState(KMOD_LCTRL);
    EXPECT_EQ(m_pEdit->OnKeyDown('s'), 0);
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(Text(), "read only");
}

TEST_F(Edits, AnAmpersandInTheFirstTextStaysACharacter)
{
    m_pEdit = AddEdit("R&D");
    EXPECT_EQ(Text(), "R&D");
}

TEST_F(Edits, LongTextScrollsToTheCaretAndBackWhenItFitsAgain)
{
    if (!UseFont(12.0f)) GTEST_SKIP() << "no DejaVu Sans";
    m_pEdit = AddEdit("");
    Keys("a rather long text for a small field");
    m_pScreen->Draw(&m_Frame);
    EXPECT_GT(m_pEdit->GetScroll(), 0);
    for (int i = 0; i < 40; ++i)
        Key(8);
    m_pScreen->Draw(&m_Frame);
    EXPECT_EQ(m_pEdit->GetScroll(), 0);
    // A disabled field out of view leaves the blend levels as they were.
    m_pEdit->SetEnabled(false);
    m_pEdit->SetPosition(500, 500);
    m_pScreen->Draw(&m_Frame);
    EXPECT_FLOAT_EQ(GetBlitTrans().GetBlendLevel(), 1.0f);
}

TEST_F(Edits, TheFocusedFieldGetsCtrlWithTheClipboardLettersBeforeTheShortcuts)
{
    m_pEdit = AddEdit("hello");
    CJButton* pCancel = new (__FILE__, __LINE__) CJButton(m_pParent, "&Cancel", nullptr);
    pCancel->SetCommand(new (__FILE__, __LINE__) CLogCommand(&m_Log, "cancel"));
    m_pParent->AddChild(pCancel, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    pCancel->SetPositionAndSize(100, 10, 60, 20);
    m_pParent->ActivateChild(m_pEdit);
    ASSERT_TRUE(m_pEdit->HasFocus());
    SDL_SetModState(KMOD_LCTRL);
    Type('a');
    Type('c');
    SDL_SetModState(KMOD_NONE);
    CJString Clip;
    ASSERT_TRUE(CClipboard::Instance()->GetText(&Clip));
    EXPECT_STREQ(Clip.GetpChars(), "hello");
    EXPECT_TRUE(m_Log.empty());

    // Without the focus in a field, Ctrl+C is the button's shortcut as before.
    m_pParent->ActivateChild(pCancel);
    SDL_SetModState(KMOD_LCTRL);
    Type('c');
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(m_Log, std::vector<std::string>{"cancel"});
}
