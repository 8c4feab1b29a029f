// Developer tweak options and their list.
#include "editors/TinkerOptions.h"

#include "platform/HalSettings.h"

CTinkerOption::CTinkerOption() : CTinkerOption("Default") {}

CTinkerOption::CTinkerOption(const char* Category) : m_Category(Category)
{
    AddTinkerOption(GetTinkerOptionList(), this);
}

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

CTinkerCheckBox::CTinkerCheckBox(const char* Label, const char* Key, int Value)
    : m_pLabel(Label), m_pKey(Key), m_Value(Value)
{
}

CTinkerCheckBox::CTinkerCheckBox(const char* Label, const char* Key, const char* Category, int Value)
    : CTinkerOption(Category), m_pLabel(Label), m_pKey(Key), m_Value(Value)
{
}

void CTinkerCheckBox::LoadValue()
{
    if (!m_pKey) return;
    const COptionsFile& Options = GetOptionsFile();
    m_Value = HalReadIniInt(Options.GetFile(), Options.GetSection(), m_pKey, m_Value) != 0;
}

void CTinkerCheckBox::SaveValue()
{
    if (!m_pKey) return;
    const COptionsFile& Options = GetOptionsFile();
    HalWriteIniInt(Options.GetFile(), Options.GetSection(), m_pKey, m_Value);
}

CTinkerOptionList& GetTinkerOptionList()
{
    static CTinkerOptionList s_List;
    return s_List;
}

void AddTinkerOption(CTinkerOptionList& List, CTinkerOption* pOption)
{
    List.Add(pOption);
}

void LoadTinkerOptions(CTinkerOptionList& List)
{
    for (u32 i = 0; i < List.GetNumItems(); ++i)
        List[i]->LoadValue();
}
