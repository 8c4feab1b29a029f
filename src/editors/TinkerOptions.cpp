// Developer tweak options and their list.
#include "editors/TinkerOptions.h"

#include "foundation/Debug.h"
#include "object/Command.h"
#include "platform/HalSettings.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JComboBox.h"
#include "shell/windows/JStatic.h"

namespace
{
// Below the previous child (the first one at the top left), left-aligned, default margins.
constexpr int kPlaceBelowPrevious = 8;
// Needs a reference window in AddChild, which the placement above does without.
constexpr int kPlaceRightOfReference = 15;

int ReadStoredInt(const char* pKey, int Default)
{
    const COptionsFile& Options = GetOptionsFile();
    return HalReadIniInt(Options.GetFile(), Options.GetSection(), pKey, Default);
}

void WriteStoredInt(const char* pKey, int Value)
{
    const COptionsFile& Options = GetOptionsFile();
    HalWriteIniInt(Options.GetFile(), Options.GetSection(), pKey, Value);
}
} // namespace

CTinkerOption::CTinkerOption() : CTinkerOption("Default") {}

// Registers the option in the shared list by itself. Only the pointer is stored, because the
// derived part is not built yet and a virtual call from here would not reach it.
CTinkerOption::CTinkerOption(const char* Category) : m_Category(Category)
{
    AddTinkerOption(GetTinkerOptionList(), this);
}

// Takes the option out of the list so that later loops do not call a destroyed object. The search
// stops at the match, since the constructor adds each option once.
CTinkerOption::~CTinkerOption()
{
    CTinkerOptionList& List = GetTinkerOptionList();
    for (u32 i = 0; i < List.GetNumItems(); ++i)
        if (List[i] == this)
        {
            List.RemoveAt(i);
            break;
        }
}

// Without a category the base constructor files the option under "Default".
CTinkerCheckBox::CTinkerCheckBox(const char* Label, const char* Key, int Value)
    : m_pLabel(Label), m_pKey(Key), m_Value(Value)
{
}

CTinkerCheckBox::CTinkerCheckBox(const char* Label, const char* Key, const char* Category, int Value)
    : CTinkerOption(Category), m_pLabel(Label), m_pKey(Key), m_Value(Value)
{
}

void CTinkerCheckBox::CreateControls(CJWindow* pParent)
{
    m_pCheckBox = JNEW CJCheckBox(pParent, m_pLabel, nullptr);
    pParent->AddChild(m_pCheckBox, kPlaceBelowPrevious, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    // Shows m_Value as it is now, so stored values have to be loaded before the controls are
    // created.
    m_pCheckBox->SetState(m_Value != 0);
}

void CTinkerCheckBox::LoadValue()
{
    // The current value is the fallback, so a missing key changes nothing but the form: any
    // nonzero number becomes 1. An option with a null key is neither read nor written.
    if (m_pKey) m_Value = ReadStoredInt(m_pKey, m_Value) != 0;
}

bool CTinkerCheckBox::OnChildNotify(CJWindow* pChild, int Code)
{
    if (Code != 0 || !m_pCheckBox || pChild != m_pCheckBox) return false;
    // The value is set before SaveValue, which writes m_Value.
    SetValue(m_pCheckBox->GetState() ? 1 : 0);
    SaveValue();
    return true;
}

void CTinkerCheckBox::SaveValue()
{
    if (m_pKey) WriteStoredInt(m_pKey, m_Value);
}

CTinkerActionButton::CTinkerActionButton(const char* Label, CCommand* pAction) : m_pLabel(Label), m_pAction(pAction) {}

CTinkerActionButton::CTinkerActionButton(const char* Label, const char* Category, CCommand* pAction)
    : CTinkerOption(Category), m_pLabel(Label), m_pAction(pAction)
{
}

void CTinkerActionButton::CreateControls(CJWindow* pParent)
{
    m_pButton = JNEW CJButton(pParent, m_pLabel, nullptr);
    pParent->AddChild(m_pButton, kPlaceBelowPrevious, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
}

// True tells DispatchTinkerNotify that the click was handled, even when there is no action to run.
bool CTinkerActionButton::OnChildNotify(CJWindow* pChild, int Code)
{
    if (Code != 0 || !m_pButton || pChild != m_pButton) return false;
    Execute();
    return true;
}

void CTinkerActionButton::Execute()
{
    // A button may have no command; pressing it then does nothing.
    if (m_pAction) m_pAction->Execute();
}

CTinkerComboBox::CTinkerComboBox(const char* Label, const char* Key, CVirtualArray* pChoices, int Value)
    : m_pLabel(Label), m_pKey(Key), m_Value(Value), m_pChoices(pChoices)
{
}

CTinkerComboBox::CTinkerComboBox(const char* Label, const char* Key, const char* Category, CVirtualArray* pChoices,
                                 int Value)
    : CTinkerOption(Category), m_pLabel(Label), m_pKey(Key), m_Value(Value), m_pChoices(pChoices)
{
}

// The label is added first because the combo box is placed to the right of it.
void CTinkerComboBox::CreateControls(CJWindow* pParent)
{
    m_pLabelWindow = JNEW CJStatic(pParent, m_pLabel);
    pParent->AddChild(m_pLabelWindow, kPlaceBelowPrevious, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    m_pComboBox = JNEW CJComboBox(pParent, m_pChoices, 20, nullptr);
    pParent->AddChild(m_pComboBox, kPlaceRightOfReference, m_pLabelWindow, CJWindow::kDefault, CJWindow::kDefault, 0);
    CJString Text;
    // The box starts with the value as a decimal number, so 3 appears as "3".
    Text.Format("%d", m_Value);
    m_pComboBox->SetText(Text);
}

void CTinkerComboBox::LoadValue()
{
    if (m_pKey) m_Value = ReadStoredInt(m_pKey, m_Value);
}

// The combo box reports a choice with code 0.
bool CTinkerComboBox::OnChildNotify(CJWindow* pChild, int Code)
{
    if (Code != 0 || !m_pComboBox || pChild != m_pComboBox) return false;
    const intptr_t Selected = m_pComboBox->GetSelectedItem();
    // A negative item means there is no usable choice: the old value stays, yet the notification
    // counts as handled.
    if (Selected < 0) return true;
    SetValue(static_cast<int>(Selected));
    SaveValue();
    return true;
}

void CTinkerComboBox::SaveValue()
{
    if (m_pKey) WriteStoredInt(m_pKey, m_Value);
}

// The list is created on first use, so global options in any source file can register during
// start-up whatever the order. It is complete before the first option's constructor ends, so it
// also outlives the global options whose destructors search it.
CTinkerOptionList& GetTinkerOptionList()
{
    static CTinkerOptionList s_List;
    return s_List;
}

void AddTinkerOption(CTinkerOptionList& List, CTinkerOption* pOption)
{
    List.Add(pOption);
}

// Meant to run before CreateTinkerControls, which shows the values loaded here.
void LoadTinkerOptions(CTinkerOptionList& List)
{
    for (u32 i = 0; i < List.GetNumItems(); ++i)
        List[i]->LoadValue();
}

// Each option is placed below the previous child, so the controls appear in the order of
// registration.
void CreateTinkerControls(CTinkerOptionList& List, CJWindow* pParent)
{
    for (u32 i = 0; i < List.GetNumItems(); ++i)
        List[i]->CreateControls(pParent);
}

// Offers the notification to the options in turn and stops at the first that recognises its own
// control. False means that none did.
bool DispatchTinkerNotify(CTinkerOptionList& List, CJWindow* pChild, int Code)
{
    for (u32 i = 0; i < List.GetNumItems(); ++i)
        if (List[i]->OnChildNotify(pChild, Code)) return true;
    return false;
}

namespace
{
// Registered for the developer window; loading messages are inert, so the value changes nothing.
CTinkerCheckBox s_EnableLoadingMessages("Enable Loading Messages", "Enable Loading Messages", "Debug", 0);
} // namespace
