// CJWindowAlphaTheme: the skinned look drawn from a CAlphaSkinData (textures, alpha-shaped corners, highlight strips,
// decals, colours, fonts and spacing), and its button, static-text and frame-window skins.
#pragma once

#include "shell/windows/SkinTheme.h"

class CAlphaSkinData;
class CRect;
class CSkinBorder;

class CJWindowAlphaTheme : public CSkinTheme
{
    DECLARE_CLASS_INFO(CJWindowAlphaTheme)
    static void DeclareProperties();

public:
    CJWindowAlphaTheme();
    ~CJWindowAlphaTheme() override;

    void ApplyToWindow(CJWindow* pWindow, CJWindow* pParent) override;
    // The window border's background texture.
    CFrame* GetBackgroundFrame(CJWindow* pWindow) override;
    CButtonSkin* CreateButtonSkin(CJButton* pButton) override;
    CStaticTextSkin* CreateStaticTextSkin(CJWindow* pWindow) override;
    CFrameWindowSkin* CreateFrameWindowSkin(CJFrameWindow* pWindow) override;

    // Null only when an object file set "Options" to none; then the theme leaves windows as they are.
    CAlphaSkinData* GetOptions() const { return m_pOptions; }

    // Paints pBorder over Rect of pWindow (window coordinates): the background part, then the window's reserved
    // hook, and the decoration part, each when asked. bHasTitle picks the special top right highlight. A missing
    // border draws nothing.
    static void DrawBorder(CJWindow* pWindow, CFrameInterface* pDest, const CRect& Rect, CSkinBorder* pBorder,
                           bool bBackground, bool bHasTitle, bool bDecoration);

    CAlphaSkinData* m_pOptions = nullptr; // owned ("Options")
};

// Draws the button's border (pressed and hover borders when the skin has them), its images and its caption.
class CJWindowAlphaButtonSkin : public CButtonSkin
{
public:
    CJWindowAlphaButtonSkin(CJWindowAlphaTheme* pTheme, CJButton* pButton);
    // "Remove Button Border": from then on only images and caption, and the button and its children transparent.
    int OnMessage(CMessage* pMessage) override;
    void Draw(CFrameInterface* pDest) override;
    void AutoSize() override;

    CJWindowAlphaTheme* m_pTheme; // not owned
    int m_BorderRemoved = 0;
};

// Gives a static text the skin's static-text font.
class CJWindowAlphaStaticTextSkin : public CStaticTextSkin
{
public:
    CJWindowAlphaStaticTextSkin(CJWindowAlphaTheme* pTheme, CJWindow* pWindow);

    CJWindowAlphaTheme* m_pTheme; // not owned
};

// Draws a frame window's panel, its decoration and its title in the heading font.
class CJWindowAlphaFrameWindowSkin : public CFrameWindowSkin
{
public:
    CJWindowAlphaFrameWindowSkin(CJWindowAlphaTheme* pTheme, CJFrameWindow* pWindow);
    void DrawBackground(CFrameInterface* pDest) override;
    void DrawDecoration(CFrameInterface* pDest) override;
    CFont* GetTitleFont() override;
    int GetTitleBarHeight() override;

    CJWindowAlphaTheme* m_pTheme; // not owned
};
