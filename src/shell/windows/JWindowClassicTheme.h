// CJWindowClassicTheme: the toolkit's plain theme of bevelled buttons and windows over the shared window textures,
// the default of every window that inherits no theme; its button, static-text and frame-window skins.
#pragma once

#include "shell/windows/SkinTheme.h"

class CJWindowClassicTheme : public CSkinTheme
{
    DECLARE_CLASS_INFO(CJWindowClassicTheme)
    static void DeclareProperties() {}

public:
    // The shared instance that serves as the default theme: made on first use, destroyed at exit.
    static CJWindowClassicTheme* GetDefaultTheme();

    // A window inside another takes its font; colours and spacing keep the window defaults.
    void ApplyToWindow(CJWindow* pWindow, CJWindow* pParent) override;
    CButtonSkin* CreateButtonSkin(CJButton* pButton) override;
    CStaticTextSkin* CreateStaticTextSkin(CJWindow* pWindow) override;
    CFrameWindowSkin* CreateFrameWindowSkin(CJFrameWindow* pWindow) override;
};

// The button over its parent's texture with a bevel, raised or (pushed) sunken; a pushed button's texture, image and
// caption move one pixel right and down.
class CJWindowClassicButtonSkin : public CButtonSkin
{
public:
    CJWindowClassicButtonSkin(CJWindowClassicTheme* pTheme, CJButton* pButton);
    void Draw(CFrameInterface* pDest) override;
    // The caption's width ("XXX" when empty) and the font's line height, plus the text inset and a pixel each side.
    void AutoSize() override;

private:
    // What the face shows, as Draw and DrawFace read it.
    struct SFace
    {
        int w = 0, h = 0, Inset = 0;
        bool bPushed = false, bTile = false, bCaption = false;
        CFrame* pNormal = nullptr;
        CFrame* pPushed = nullptr;
    };
    SFace GetFace() const;
    // The face drawn whole: the parent's texture, the image, the caption and the bevel.
    void DrawFace(CFrameInterface* pDest);

    CJWindowClassicTheme* m_pTheme; // not owned
};

// Static texts draw themselves.
class CJWindowClassicStaticSkin : public CStaticTextSkin
{
public:
    CJWindowClassicStaticSkin(CJWindowClassicTheme* pTheme, CJWindow* pWindow);

private:
    CJWindowClassicTheme* m_pTheme; // not owned
};

// The panel texture, a raised bevel and, for a window with a title, the title band, the title and an etched line.
// Nothing is drawn over the children.
class CJWindowClassicFrameWindowSkin : public CFrameWindowSkin
{
public:
    CJWindowClassicFrameWindowSkin(CJWindowClassicTheme* pTheme, CJFrameWindow* pWindow);
    void DrawBackground(CFrameInterface* pDest) override;
    void DrawDecoration(CFrameInterface*) override {}
    // 0 without a title, else f + 4 x (f / 5) + 2 with f the font height.
    int GetTitleBarHeight() override;

private:
    CJWindowClassicTheme* m_pTheme; // not owned
};
