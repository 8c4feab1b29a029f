// CAlphaSkinData: the options of the alpha theme: the fonts, colours and spacing it gives every window and the
// owned skin borders with which it paints frame windows and buttons.
#pragma once

#include "frames/Color.h"
#include "object/Object.h"

class CFont;
class CSkinBorder;

class CAlphaSkinData : public CObject
{
    DECLARE_CLASS_INFO(CAlphaSkinData)
    static void DeclareProperties();

public:
    CAlphaSkinData();
    ~CAlphaSkinData() override;

    // The "General Font", else the toolkit's default font.
    CFont* GetGeneralFont();
    // The own font when set, else the general font.
    CFont* GetStaticTextFont();
    CFont* GetWindowHeadingFont();

    CSkinBorder* m_pWindowBorder = nullptr; // owned; panel of frame windows and source of the background texture
    s32 m_WindowHeadingOffset = 0;
    // Title-bar height of a frame window with a title; -1 derives it from the heading font.
    s32 m_WindowContentsOffsetWhenTitlePresent = -1;
    s32 m_SpaceBetweenControls = 8;
    s32 m_Margin = 8;
    CSkinBorder* m_pListBoxBorder = nullptr;       // owned; kept with the skin, nothing draws with it yet
    CSkinBorder* m_pButtonBorder = nullptr;        // owned
    CSkinBorder* m_pPressedButtonBorder = nullptr; // owned, may be null
    CSkinBorder* m_pHoverButtonBorder = nullptr;   // owned, may be null
    CColor m_ShortcutKeyHighlightColor{63, 154, 255, 255};
    CColor m_BackgroundColor{0, 0, 0, 255};
    CColor m_SelectColor{101, 91, 85, 255};
    // Between a button's edge and its caption, in fifths of the font height.
    s32 m_SpaceAroundText = 2;
    s32 m_bApplyButtonTextOffsetWhenPressed = 1;
    // Indexes in the global font list; 0 falls back as the accessors say.
    s32 m_GeneralFont = 0;
    s32 m_StaticTextFont = 0;
    s32 m_WindowHeadingFont = 0;
};

// The font a skin member names: null for 0 and for any index the global font list does not hold.
CFont* GetSkinFont(int Index);
