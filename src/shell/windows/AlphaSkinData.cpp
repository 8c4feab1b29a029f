// The alpha skin data, its properties and its font accessors.
#include "shell/windows/AlphaSkinData.h"

#include "frames/ColorProperty.h"
#include "frames/FontList.h"
#include "object/ClassInfo.h"
#include "properties/ChoiceProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PropertyTypes.h"
#include "shell/windows/JWindow.h"
#include "shell/windows/SkinBorder.h"

// Holds a window skin as a set of editable properties: fonts, colours, spacings and the borders of
// windows, list boxes and buttons. DeclareProperties ties each property name to the offset of the
// member that stores its value and gives the defaults, while the constructor and destructor set up
// and tear down those values. Fonts are kept as indices into g_FontList and looked up on each
// call, so the accessors can fall back from a specific font to the general one and then to the
// windows' default.
IMPLEMENT_CLASS_INFO(CAlphaSkinData, CObject, 0.0f)

namespace
{
// The member at Offset holds a four-byte index into g_FontList, not a font pointer; GetSkinFont
// turns it into a font.
CListProperty* FontChoice(const char* Name, int Offset)
{
    return JNEW CListProperty(Name, Offset, 4, 0, &g_FontList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
}

// Written as three components: the alpha of these colours is not part of the skin.
CColorProperty* Colour(const char* Name, int Offset, u8 Red, u8 Green, u8 Blue)
{
    return JNEW CColorProperty(Name, Offset, sizeof(CColor), 0, EDIT_MODE_EDITABLE, Red, Green, Blue, 255);
}

CIntProperty* Integer(const char* Name, const char* Units, int Offset, int Default)
{
    return JNEW CIntProperty(Name, Units, Offset, 4, 0, EDIT_MODE_EDITABLE, Default, nullptr, 0, 0);
}

// The member holds a pointer to a border object, hence the pointer's size. pDefaultClass may be
// null, which names no default class.
CPObjectProperty* Border(const char* Name, int Offset, CClassInfo* pDefaultClass)
{
    return JNEW CPObjectProperty(Name, Offset, sizeof(CSkinBorder*), 0, CSkinBorder::SGetClassInfo(),
                                 EDIT_MODE_EDITABLE, pDefaultClass);
}
} // namespace

CFont* GetSkinFont(int Index)
{
    // Index 0 means no font chosen. The sign is tested before the cast, so a negative index is
    // refused too: with 5 fonts in the list, 1 to 4 are looked up, while -1, 0 and 5 give null.
    if (Index <= 0 || static_cast<unsigned>(Index) >= g_FontList.GetNumItems()) return nullptr;
    return g_FontList.GetItem(Index);
}

void CAlphaSkinData::DeclareProperties()
{
    using C = CAlphaSkinData;
    ADD_PROPERTY(C, FontChoice("General Font", JMEMBER_OFFSET(C, m_GeneralFont)));
    ADD_PROPERTY(C,
                 Colour("Shortcut Key Highlight Color", JMEMBER_OFFSET(C, m_ShortcutKeyHighlightColor), 63, 154, 255));
    ADD_PROPERTY(C, Colour("Background Color", JMEMBER_OFFSET(C, m_BackgroundColor), 0, 0, 0));
    ADD_PROPERTY(C, Colour("Select Color", JMEMBER_OFFSET(C, m_SelectColor), 101, 91, 85));
    ADD_PROPERTY(C, FontChoice("Static Text Control", JMEMBER_OFFSET(C, m_StaticTextFont)));
    ADD_PROPERTY(C, FontChoice("Window/Window Heading Font", JMEMBER_OFFSET(C, m_WindowHeadingFont)));
    ADD_PROPERTY(C, Integer("Window/Window Heading Offset", nullptr, JMEMBER_OFFSET(C, m_WindowHeadingOffset), 0));
    ADD_PROPERTY(C, Integer("Window/Window Contents Offset When Title Present", "Pixels",
                            JMEMBER_OFFSET(C, m_WindowContentsOffsetWhenTitlePresent), -1));
    ADD_PROPERTY(C, Integer("Window/Space Between Controls", "Pixels", JMEMBER_OFFSET(C, m_SpaceBetweenControls), 8));
    ADD_PROPERTY(C, Integer("Window/Margin", "Pixels", JMEMBER_OFFSET(C, m_Margin), 8));
    ADD_PROPERTY(C,
                 Border("Window/Window Border", JMEMBER_OFFSET(C, m_pWindowBorder), CAlphaSkinBorder::SGetClassInfo()));
    ADD_PROPERTY(
        C, Border("ListBox/ListBox Border", JMEMBER_OFFSET(C, m_pListBoxBorder), CClassicSkinBorder::SGetClassInfo()));
    ADD_PROPERTY(
        C, Border("Button/Button Border", JMEMBER_OFFSET(C, m_pButtonBorder), CClassicSkinBorder::SGetClassInfo()));
    ADD_PROPERTY(C, Border("Button/Pressed Button Border", JMEMBER_OFFSET(C, m_pPressedButtonBorder), nullptr));
    ADD_PROPERTY(C, Border("Button/Hover Button Border", JMEMBER_OFFSET(C, m_pHoverButtonBorder), nullptr));
    ADD_PROPERTY(C, Integer("Button/Space Around Text", "Dialog Pixels", JMEMBER_OFFSET(C, m_SpaceAroundText), 2));
    // Declared four bytes wide like the integers, so the member must keep that size.
    ADD_PROPERTY(C, JNEW CBoolProperty("Button/Apply Button Text Offset When Pressed",
                                       JMEMBER_OFFSET(C, m_bApplyButtonTextOffsetWhenPressed), 4, 0, EDIT_MODE_EDITABLE,
                                       1));
}

CAlphaSkinData::CAlphaSkinData()
{
    InitializeProperties();
}

CAlphaSkinData::~CAlphaSkinData()
{
    // The border pointers are not deleted here by hand; clean-up is left to the properties.
    DestroyProperties();
}

CFont* CAlphaSkinData::GetGeneralFont()
{
    if (CFont* pFont = GetSkinFont(m_GeneralFont)) return pFont;
    return CJWindow::GetDefaultFont();
}

CFont* CAlphaSkinData::GetStaticTextFont()
{
    // With m_StaticTextFont 0 and m_GeneralFont 3, the result is font 3, provided the list holds
    // at least four.
    if (CFont* pFont = GetSkinFont(m_StaticTextFont)) return pFont;
    return GetGeneralFont();
}

CFont* CAlphaSkinData::GetWindowHeadingFont()
{
    if (CFont* pFont = GetSkinFont(m_WindowHeadingFont)) return pFont;
    return GetGeneralFont();
}
