// Developer tweak options: global check boxes that register themselves in one list and keep their value in the
// options file.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"

// STAND-IN: the controls of an option (CreateControls and OnChildNotify on a developer window) are missing until
// the window toolkit exists; the list, the values and their storage are complete.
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

    virtual void LoadValue() = 0;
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

    void LoadValue() override;
    virtual int GetValue() const { return m_Value; }
    virtual void SetValue(int Value) { m_Value = Value; }
    // Nothing without a key.
    virtual void SaveValue();
    const char* GetLabel() const { return m_pLabel; }

private:
    const char* m_pLabel;
    const char* m_pKey;
    int m_Value;
};

typedef CArrayPOD<CTinkerOption*> CTinkerOptionList;

// Every option in construction order; the options are not owned.
CTinkerOptionList& GetTinkerOptionList();
void AddTinkerOption(CTinkerOptionList& List, CTinkerOption* pOption);
void LoadTinkerOptions(CTinkerOptionList& List);
