// CSkinTheme and the skins: the theme every window holds, which sets a new window's font, colours and spacing,
// supplies the panel texture and creates the per-window objects that draw buttons, static texts and frame windows.
#pragma once

#include "foundation/PooledClassBase.h"
#include "object/Object.h"
#include "object/ObjectArray.h"

class CFont;
class CFrame;
class CFrameInterface;
class CJButton;
class CJFrameWindow;
class CJWindow;
class CMessage;

// A skin belongs to the one window it was made for; that window deletes it.
class CWindowSkin : public CPooledClassBase
{
public:
    explicit CWindowSkin(CJWindow* pWindow) : m_pWindow(pWindow) {}
    // 0: not handled.
    virtual int OnMessage(CMessage*) { return 0; }
    CJWindow* GetWindow() const { return m_pWindow; }

protected:
    CJWindow* m_pWindow; // not owned
};

class CButtonSkin : public CWindowSkin
{
public:
    // A template so that this header needs no button class: the concrete skin, which sees it, instantiates it.
    template <class TButton> explicit CButtonSkin(TButton* pButton) : CWindowSkin(pButton), m_pButton(pButton) {}
    virtual void Draw(CFrameInterface* pDest) = 0;
    virtual void AutoSize() = 0;
    CJButton* GetButton() const { return m_pButton; }

protected:
    CJButton* m_pButton;
};

class CStaticTextSkin : public CWindowSkin
{
public:
    explicit CStaticTextSkin(CJWindow* pWindow) : CWindowSkin(pWindow) {}
};

class CFrameWindowSkin : public CWindowSkin
{
public:
    template <class TFrameWindow>
    explicit CFrameWindowSkin(TFrameWindow* pWindow) : CWindowSkin(pWindow), m_pFrameWindow(pWindow)
    {
    }
    virtual void DrawBackground(CFrameInterface* pDest) = 0;
    virtual void DrawDecoration(CFrameInterface* pDest) = 0;
    // The frame window's own font.
    virtual CFont* GetTitleFont();
    virtual int GetTitleBarHeight() = 0;
    CJFrameWindow* GetFrameWindow() const { return m_pFrameWindow; }

protected:
    CJFrameWindow* m_pFrameWindow;
};

// Shared: windows hold plain pointers; the skin-theme list owns its themes.
class CSkinTheme : public CObject
{
    DECLARE_CLASS_INFO(CSkinTheme)
    static void DeclareProperties() {}

public:
    // Called by the window's construction after its default colours are set.
    virtual void ApplyToWindow(CJWindow* pWindow, CJWindow* pParent) = 0;
    // The texture tiled behind windows; null lets the window use the shared textures.
    virtual CFrame* GetBackgroundFrame(CJWindow*) { return nullptr; }
    virtual CButtonSkin* CreateButtonSkin(CJButton* pButton) = 0;
    virtual CStaticTextSkin* CreateStaticTextSkin(CJWindow* pWindow) = 0;
    virtual CFrameWindowSkin* CreateFrameWindowSkin(CJFrameWindow* pWindow) = 0;
};

class CSkinThemeFileExtension
{
public:
    static const char* GetFileExtension() { return "JWindowSkin"; }
    static const char* GetCacheExtension() { return ""; }
};

// Every theme object file of the "JWindowSkin" asset folder. The game calls Init("Skin Themes", "Resources", 0).
// The image browser shows a theme as a live sample (CSkinThemeBrowserItem).
class CSkinThemeList : public CObjectArrayTemplate<CSkinTheme, CSkinThemeFileExtension>
{
public:
    FileListFunction GetListFunction() override;
};

CSkinThemeList* GetSkinThemeList();
