// Developer tweak options: global check boxes that register themselves in one list and keep their value in the
// options file.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"

class CCommand;
class CJButton;
class CJCheckBox;
class CJComboBox;
class CJStatic;
class CJWindow;
class CVirtualArray;

// An option shows its controls in a developer window and answers that window's child notifications.
class CTinkerOption
{
public:
    // Appends the option to the list; the category is "Default" unless given.
    CTinkerOption();
    explicit CTinkerOption(const char* Category);
    // Leaves the list.
    virtual ~CTinkerOption();
    CTinkerOption(const CTinkerOption&) = delete;
    CTinkerOption& operator=(const CTinkerOption&) = delete;

    // Adds the option's controls to Parent, below its last child, left-aligned.
    virtual void CreateControls(CJWindow* pParent) = 0;
    virtual void LoadValue() = 0;
    // True when the notification came from one of this option's controls and was handled.
    virtual bool OnChildNotify(CJWindow* pChild, int Code) = 0;
    const CJString& GetCategory() const { return m_Category; }

private:
    CJString m_Category;
};

// A check box whose value, when it has a key, is the integer of that name in the section "Options" of the options
// file.
class CTinkerCheckBox : public CTinkerOption
{
public:
    CTinkerCheckBox(const char* Label, const char* Key, int Value);
    CTinkerCheckBox(const char* Label, const char* Key, const char* Category, int Value);

    void CreateControls(CJWindow* pParent) override;
    void LoadValue() override;
    bool OnChildNotify(CJWindow* pChild, int Code) override;
    virtual int GetValue() const { return m_Value; }
    virtual void SetValue(int Value) { m_Value = Value; }
    // Nothing without a key.
    virtual void SaveValue();
    const char* GetLabel() const { return m_pLabel; }
    CJCheckBox* GetCheckBox() const { return m_pCheckBox; }

private:
    const char* m_pLabel;
    const char* m_pKey;
    int m_Value;
    CJCheckBox* m_pCheckBox = nullptr; // the last one created; owned by its window
};

// A button that runs a command (none: it does nothing).
class CTinkerActionButton : public CTinkerOption
{
public:
    CTinkerActionButton(const char* Label, CCommand* pAction);
    CTinkerActionButton(const char* Label, const char* Category, CCommand* pAction);

    void CreateControls(CJWindow* pParent) override;
    void LoadValue() override {}
    bool OnChildNotify(CJWindow* pChild, int Code) override;
    void Execute();
    CJButton* GetButton() const { return m_pButton; }

private:
    const char* m_pLabel;
    CCommand* m_pAction;
    CJButton* m_pButton = nullptr;
};

// A labelled choice among Choices; the value is the chosen index, stored like a check box's.
class CTinkerComboBox : public CTinkerOption
{
public:
    CTinkerComboBox(const char* Label, const char* Key, CVirtualArray* pChoices, int Value);
    CTinkerComboBox(const char* Label, const char* Key, const char* Category, CVirtualArray* pChoices, int Value);

    void CreateControls(CJWindow* pParent) override;
    void LoadValue() override;
    bool OnChildNotify(CJWindow* pChild, int Code) override;
    int GetValue() const { return m_Value; }
    void SetValue(int Value) { m_Value = Value; }
    void SaveValue();
    CJComboBox* GetComboBox() const { return m_pComboBox; }

private:
    const char* m_pLabel;
    const char* m_pKey;
    int m_Value;
    CJComboBox* m_pComboBox = nullptr;
    CJStatic* m_pLabelWindow = nullptr;
    CVirtualArray* m_pChoices;
};

typedef CArrayPOD<CTinkerOption*> CTinkerOptionList;

// Every option in construction order; the options are not owned.
CTinkerOptionList& GetTinkerOptionList();
void AddTinkerOption(CTinkerOptionList& List, CTinkerOption* pOption);
void LoadTinkerOptions(CTinkerOptionList& List);
// Every option's controls, in list order.
void CreateTinkerControls(CTinkerOptionList& List, CJWindow* pParent);
// Offers the notification to each option in order; false when none handled it.
bool DispatchTinkerNotify(CTinkerOptionList& List, CJWindow* pChild, int Code);
