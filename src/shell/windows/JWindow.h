// CJWindow: the base of every window, control, menu and editor of the window toolkit: the window tree with its
// z-order, geometry and placement, input routing, drawing of children, scrolling and per-window settings.
#pragma once

#include "foundation/JString.h"
#include "foundation/Point.h"
#include "foundation/PooledClassBase.h"
#include "foundation/Rect.h"
#include "foundation/Types.h"
#include "frames/Color.h"

class CFont;
class CFrame;
class CFrameInterface;
class COffsetClippedProxyFrame;
class CCodeTableList;
class CObjectFileArray;
class CSequence;
class CSequenceList;
class CSkinTheme;
class CJScrollBar;
class CScreenWindow;
struct SWindowPieceKey;

// Scroll offset, virtual size and scroll bars of a window whose content is larger than itself.
struct CJWindowScrollInfo
{
    int m_ScrollX = 0;
    int m_ScrollY = 0;
    int m_VirtualWidth = 0;
    int m_VirtualHeight = 0;
    int m_ScrollBarsEnabled = 0;
    CJScrollBar* m_pVerticalScrollBar = nullptr;
    CJScrollBar* m_pHorizontalScrollBar = nullptr;
};

// Windows own their children (destroyed with them). Input operations answer non-zero when they handled the event;
// mouse points are in screen coordinates, drawing in the window's content coordinates. Main thread only.
class CJWindow : public CPooledClassBase
{
public:
    static constexpr int kDefault = -1000;    // "the parent's default" margin or position
    static constexpr int kScrollBarSize = 15; // thickness of a scroll bar
    static constexpr int kNumCursors = 23;

    // Add and placement flags.
    enum
    {
        kFlagNoGrow = 1,       // the parent does not grow to fit
        kFlagPixels = 2,       // margins in pixels, not in spacing units
        kFlagGrowNoMargin = 4, // the parent grows to the child's edge without a margin
        kFlagClamp = 8,        // kPlaceAt keeps the window inside the parent
    };

    // Placements of AddChild, AddChildInFront and Place: where the window goes in its parent. x and y are margins,
    // in spacing units or in pixels with kFlagPixels; kDefault takes the parent's border margin at its edges and
    // corners and its gap beside another window. The "Reference" placements measure from the reference window
    // passed, the "Previous" ones from the sibling added just before this window (the reference is not read).
    // Codes above kPlaceCentredOnPrevious move nothing.
    enum
    {
        kPlaceKeep = 0,           // the window keeps its own rectangle
        kPlaceTopLeft = 1,        // top-left of the parent's client area
        kPlaceTopRight = 2,       // top-right of the parent's client area
        kPlaceTopRightCorner = 3, // top-right from the parent's top edge, over a title bar
        kPlaceBottomRight = 4,    // bottom-right corner
        kPlaceAt = 5,             // at (x, y) in the client area (kFlagClamp keeps it inside)
        kPlaceCentred = 6,        // centred in the parent's visible area
        // Below, left edges aligned; without a previous sibling, kPlaceBelowPrevious is kPlaceTopLeft.
        kPlaceBelowReference = 7,
        kPlaceBelowPrevious = 8,
        // Below, right edges aligned, with no default horizontal margin.
        kPlaceBelowReferenceRightAligned = 9,
        kPlaceBelowPreviousRightAligned = 10,
        // Below, centred in the parent's visible width.
        kPlaceCentredBelowReference = 11,
        kPlaceCentredBelowPrevious = 12,
        // To the right, tops aligned.
        kPlaceRightOfReference = 13,
        kPlaceRightOfPrevious = 14,
        // To the right, centred vertically on it.
        kPlaceRightOfReferenceCentred = 15,
        kPlaceRightOfPreviousCentred = 16,
        // To the right, bottoms aligned.
        kPlaceRightOfReferenceBottomAligned = 17,
        kPlaceRightOfPreviousBottomAligned = 18,
        kPlaceAlongRightEdge = 19, // as tall as the parent, just outside its right edge (a scroll bar)
        // To the left, tops aligned.
        kPlaceLeftOfReference = 20,
        kPlaceLeftOfPrevious = 21,
        kPlaceAtPointer = 22,  // at the mouse pointer, kept on the screen (a pop-up menu)
        kPlaceBottomLeft = 23, // bottom-left corner
        // Above, centred on it.
        kPlaceAboveReference = 24,
        kPlaceAbovePrevious = 25,
        // Centred on it.
        kPlaceCentredOnReference = 26,
        kPlaceCentredOnPrevious = 27,
    };

    explicit CJWindow(CJWindow* pParent);
    CJWindow(CJWindow* pParent, const CJString& Text);
    CJWindow(CJWindow* pParent, const char* Text);
    ~CJWindow() override;
    CJWindow(const CJWindow&) = delete;
    CJWindow& operator=(const CJWindow&) = delete;

    // Theme.
    virtual void SetSkinTheme(CSkinTheme* pTheme) { m_pSkinTheme = pTheme; }
    virtual CSkinTheme* GetSkinTheme() { return m_pSkinTheme; }

    // Lifetime.
    virtual void Update(float Seconds);
    virtual void Draw(CFrameInterface* pFrame);
    virtual void ReservedHookA(CFrameInterface*) {}
    virtual int IsGreyed() { return 0; }
    virtual void RequestClose() { m_CloseRequested = 1; }
    virtual bool Close();
    virtual void Destroy();
    virtual bool CloseChildren();
    virtual void DrawFocusFrame(CFrameInterface* pFrame, const CColor& Colour);

    // Input.
    virtual int OnMouseDoubleClick(int Button, const CPoint& Point, int* pPassOn);
    virtual int OnMouseDown(int Button, const CPoint& Point);
    virtual int OnMouseUp(int Button, const CPoint& Point);
    virtual int OnMouseRepeat(int Button, const CPoint& Point) { return OnMouseDown(Button, Point); }
    virtual int OnMouseMove(const CPoint& Point, CPoint* pDelta, CSequence** ppCursor);
    virtual int OnMouseDrag(const CPoint&, CPoint*, u32, CSequence**) { return 0; }
    virtual void OnMouseDragEnd(const CPoint&) {}
    virtual void OnCaptureLost(u32) {}
    virtual int DispatchToAllChildren(int A, int B);
    virtual int OnMouseWheel(int Delta, const CPoint& Point);
    virtual int OnKeyDown(int Key);
    virtual int OnShortcutKey(int Key);
    virtual int Activate() { return 0; }
    virtual void SetFocus(bool Focus);
    virtual void OnShow(bool) {}
    virtual void OnChildNotify(CJWindow* pFrom, int Code);
    virtual int Cut(int Act);
    virtual int Copy(int Act);
    virtual int Paste(int Act);
    virtual int Clear(int Act);
    virtual void Show(bool bShow, int Activate);
    virtual bool IsShown() { return m_Shown; }
    virtual bool IsVisible();
    virtual void UpdateCommandState();
    virtual bool IsActive();

    // Tree.
    virtual void AddChild(CJWindow* pChild, int Placement, CJWindow* pReference, int x, int y, int Flags);
    virtual void AddChildInFront(CJWindow* pChild, int Placement, CJWindow* pReference, int x, int y, int Flags);
    virtual void RemoveChild(CJWindow* pChild);
    virtual void ActivateChild(CJWindow* pChild);
    virtual void SendChildToBack(CJWindow* pChild);
    virtual CJWindow* GetNextTabStop();
    virtual CJWindow* GetPrevTabStop();
    virtual void NotifyParent(int Code);
    virtual int IsScreenWindow() { return 0; }

    // Text and shortcuts.
    virtual void SetShortcutKey(char Key);
    virtual int SetShortcutFromChar(char Character);
    virtual void SetShortcutKeyWithLabel(int Key);
    virtual int GetShortcutKey() { return static_cast<unsigned char>(m_ShortcutKey); }
    virtual void ClearShortcut();
    virtual void SetText(const CJString& Text);
    virtual const char* GetTextChars() { return m_Text.GetpChars(); }
    virtual const CJString& GetText() { return m_Text; }
    virtual CFont* GetFont() { return m_pFont; }
    virtual void SetFont(CFont* pFont) { m_pFont = pFont; }
    virtual int GetTextAsInt() { return m_Text.GetInt(); }
    virtual float GetTextAsFloat() { return m_Text.GetFloat(); }
    virtual void SetTextFromInt(int Value);
    virtual void SetTextFromFloat(float Value);

    // Colours (alpha 255).
    virtual void SetBaseColor(int Red, int Green, int Blue) { m_BaseColor = Opaque(Red, Green, Blue); }
    virtual void SetBaseColor(const CColor& Colour) { m_BaseColor = Colour; }
    virtual const CColor& GetBaseColor() { return m_BaseColor; }
    virtual void SetBackgroundColor(int Red, int Green, int Blue) { m_BackgroundColor = Opaque(Red, Green, Blue); }
    virtual void SetTextColor(const CColor& Colour) { m_TextColor = Colour; }
    virtual const CColor& GetTextColor() { return m_TextColor; }
    virtual void SetFocusColor(int Red, int Green, int Blue) { m_FocusColor = Opaque(Red, Green, Blue); }
    virtual void SetSelectionColor(int Red, int Green, int Blue) { m_SelectionColor = Opaque(Red, Green, Blue); }
    virtual void SetFrameColor(int Red, int Green, int Blue) { m_FrameColor = Opaque(Red, Green, Blue); }

    // Geometry.
    virtual void SetRect(const CRect& Rect);
    virtual const CRect& GetRect() { return m_Rect; }
    virtual void SetSize(int Width, int Height);
    virtual int GetClientTop() { return 0; }
    virtual int GetClientLeft() { return 0; }
    virtual void Place(int Placement, CJWindow* pReference, int x, int y, int Flags);
    virtual void GrowToFitChild(CJWindow* pChild, int Margin);
    virtual bool IsRectTaken(const CRect& Absolute, CJWindow* pExcept);
    virtual bool HasChildren() { return m_pFrontChild != nullptr; }
    virtual void ClearMenuHistory() {}
    virtual void PropagateToShownChildren();

    // Settings, cursor, tips, drawing.
    virtual void LoadSettings(const char* Section, int WithSize);
    virtual void SaveSettings(const char* Section, int WithSize);
    virtual CSequence* GetCursor(const CPoint& Point);
    virtual int ShowToolTip(const CPoint& Point);
    virtual CFrame* GetWindowTexture();
    virtual int WantsShortcutKey() { return 0; }
    virtual int IsMenuWindow() { return 0; }
    virtual void DrawText(CFrameInterface* pFrame, int x, int y, int Justification);
    // Everything CJWindow::DrawText's calls follow from.
    void AddTextKey(SWindowPieceKey& Key, int x, int y, int Justification);
    virtual void UpdateScrollBars();
    virtual int ReservedQueryA() { return 0; }
    virtual int ReservedQueryB() { return 0; }
    virtual int ReservedQueryC() { return 0; }

    // Geometry helpers (all end in SetRect).
    void SetPosition(int x, int y);
    void SetX(int x) { SetPosition(x, m_Rect.top); }
    void SetY(int y) { SetPosition(m_Rect.left, y); }
    void SetWidth(int Width) { SetSize(Width, m_Rect.Height()); }
    void SetHeight(int Height) { SetSize(m_Rect.Width(), Height); }
    void SetPositionAndSize(int x, int y, int Width, int Height);
    void CenterHorizontally();
    void AlignRight();
    int GetWidth() const { return m_Rect.Width(); }
    int GetHeight() const { return m_Rect.Height(); }
    const CRect& GetAbsoluteRect() const { return m_AbsoluteRect; }
    const CRect& GetVisibleRect() const { return m_VisibleRect; }
    const CRect& GetClipRect() const { return m_ClipRect; }
    int GetContentWidth() const { return m_ContentWidth; }
    int GetContentHeight() const { return m_ContentHeight; }
    int GetScrollX() const { return m_pScrollInfo ? m_pScrollInfo->m_ScrollX : 0; }
    int GetScrollY() const { return m_pScrollInfo ? m_pScrollInfo->m_ScrollY : 0; }

    // Tree helpers.
    CJWindow* GetParent() const { return m_pParent; }
    CJWindow* GetFrontChild() const { return m_pFrontChild; }
    CJWindow* GetBackChild() const { return m_pBackChild; }
    CJWindow* GetNextSibling() const { return m_pNextSibling; }
    CJWindow* GetPrevSibling() const { return m_pPrevSibling; }
    CJWindow* GetRootWindow();
    CScreenWindow* GetScreenWindow();
    CJWindow* FindChild(const char* Text);
    CJWindow* FindChild(const CJString& Text);
    CJWindow* FindChildAt(const CPoint& Point);
    void AddSiblingInFront(CJWindow* pWindow, int Placement);
    void AddModalSiblingInFront(CJWindow* pWindow, int Placement);
    void AddSiblingBehindModals(CJWindow* pWindow, int Placement);
    // A modal message box, centred: in the root window when InThisWindow is 0, else in this window's parent (this
    // window when it has none).
    void ShowMessageBox(CJWindow* pConstructorParent, const CJString& Title, const CJString& Text, int InThisWindow);
    void ShowMessageBox(const CJString& Title, const CJString& Text);

    // State.
    void SetEnabled(bool bEnabled) { m_Enabled = bEnabled; }
    bool IsEnabled() const { return m_Enabled; }
    bool IsEnabledInParent() const { return m_Enabled && (!m_pParent || m_pParent->m_Enabled); }
    void SetModal(bool bModal) { m_Modal = bModal; }
    bool IsModal() const { return m_Modal; }
    void SetTransparent(int Transparent);
    int GetTransparent() const { return m_Transparent; }
    float GetOpacity() const { return m_Opacity; }
    void SetOpacity(float Opacity) { m_Opacity = Opacity; }
    float GetEffectiveOpacity() const { return m_pParent ? m_Opacity * m_pParent->GetEffectiveOpacity() : m_Opacity; }
    int GetDrawLayer() const { return m_DrawLayer; }
    void SetDrawLayer(int Layer) { m_DrawLayer = Layer; }
    void SetTabStop(bool bTabStop) { m_TabStop = bTabStop; }
    bool IsTabStop() const { return m_TabStop; }
    void SetOutline(bool bOutline) { m_Outline = bOutline; }
    void SetToolTipOwner(int Owner) { m_ToolTipOwner = Owner; }
    void SetShortcutActivatesSelf(bool bSelf) { m_ShortcutActivatesSelf = bSelf; }
    void SetTracksMouseWhileDisabled(bool bTracks) { m_TracksMouseWhileDisabled = bTracks; }
    void SetInterpretMarkers(int Interpret) { m_InterpretMarkers = Interpret; }
    void SetDefaultAddFlags(int Flags) { m_DefaultAddFlags = Flags; }
    int GetDefaultAddFlags() const { return m_DefaultAddFlags; }
    int GetBorderMargin() const { return m_BorderMargin; }
    int GetGap() const { return m_Gap; }
    void SetBorderMargin(int Margin) { m_BorderMargin = static_cast<s8>(Margin); }
    void SetGap(int Gap) { m_Gap = static_cast<s8>(Gap); }
    // The default distance between children placed below one another; the gap until set.
    int GetVerticalGap() const { return m_VerticalGap == kGapUnset ? m_Gap : m_VerticalGap; }
    void SetVerticalGap(int Gap) { m_VerticalGap = static_cast<s8>(Gap); }
    int GetTextInset() const { return m_TextInset; }
    int GetUnderlineStart() const { return m_UnderlineStart; }
    int GetUnderlineLength() const { return m_UnderlineLength; }
    u32 GetCapturedButtons() const { return m_CapturedButtons; }
    bool IsCloseRequested() const { return m_CloseRequested != 0; }
    // The section LoadSettings named, null before it ran.
    const CJString* GetSettingsSection() const { return m_HasSettingsSection ? &m_SettingsSection : nullptr; }

    // Text helpers.
    void SetText(const char* Text) { SetText(CJString(Text)); }
    void SetCaption(const CJString& Text) { SetText(Text); }
    // The text shown as written from now on, as text from data needs (a player's, a round's or a file's name): a '&'
    // in it is drawn and marks no access letter, whatever later sets the window's text. The program's own captions
    // keep their markers.
    void SetTextAsWritten(const CJString& Text);
    void ClearText() { SetText(CJString()); }
    void SetTextFromChar(char Character);

    // Input helpers.
    bool HasFocus() const { return m_HasFocus; }
    void ReleaseCapture();
    bool GetDragDelta(const CPoint& Point, const CPoint& MoveDelta, CPoint* pOutDelta, int ThresholdSquared);
    bool FocusNextTabStop();
    bool FocusPrevTabStop();
    void ActivateFirstTabStop();
    // Gives each child that wants a key and has none the first letter of its text no sibling uses yet. A caption that
    // marks its own underline ("Edit Round (&F6&)": the name of a key, not a letter) is left as it marked it.
    void AssignShortcutKeys();
    bool IsShortcutTaken(int Key);
    void StartMouseRepeat(int DelayMs, int IntervalMs);
    int IsMouseRepeating();
    void SetToolTip(int Floating, const CJString& Text, int x, int y);
    void SetToolTip(int Floating, int HighlightStart, const CJString& Text, int x, int y, int HighlightLength);
    static CSequence* GetCursorImage(int Index);
    // The name is looked up in pSequenceList (the global sequence list when null); a missing name is reported by
    // the list and leaves the cursor as it was.
    static void SetCursorImage(int Index, const char* Name, CSequenceList* pSequenceList);
    static void SetCursorImage(int Index, CSequence* pSequence);
    static bool AreFocusFramesVisible() { return s_FocusFramesVisible != 0; }
    static void SetFocusFramesVisible(int Visible) { s_FocusFramesVisible = Visible; }

    // Drawing helpers.
    void DrawChildren(CFrameInterface* pFrame, int Layer);
    static void SetWindowTextureSource(CObjectFileArray* pIconList, CObjectFileArray* pTextureList);
    static CObjectFileArray* GetIconSource() { return s_pIconSource; }
    static CObjectFileArray* GetTextureSource() { return s_pTextureSource; }
    static bool IsDefaultDrawOrder() { return true; }
    void LayOutRow(CJWindow* pFirst, CJWindow* pLast, int LeftOffset, bool bAlignToBottom, bool bEqualizeWidths,
                   int Gap);
    static void EqualizeWidths(CJWindow* pFirst, CJWindow* pLast, int Alignment);
    void StretchRowToWidth(CJWindow* pLast, int Width);
    void FitWidthToText(const char* Text);
    void SetDefaultTextInset(int Factor);
    int GetClientWidth();
    int GetClientHeight();
    bool ClipToVisible(int dx, int dy, CRect* pOut);
    // The spacing unit: a fifth of the font's letter height (0 without a font).
    int GetSpacingUnit();

    // Scrolling.
    CJWindowScrollInfo* GetScrollInfo();
    void ReleaseScrollInfoIfUnused(CJWindowScrollInfo** ppInfo);
    void SetVirtualSize(int Width, int Height);
    void SetScrollPosition(int x, int y);
    void SetScrollX(int x);
    void SetScrollY(int y);
    void ScrollRectIntoView(const CRect& Rect);
    void ScrollToPoint(int x, int y) { ScrollRectIntoView(CRect(x, y, x, y)); }
    void ScrollToPoint(const CPoint& Point) { ScrollToPoint(Point.x, Point.y); }
    void EnableScrollBars(bool bOn);
    CJScrollBar* GetVerticalScrollBar() const { return m_pScrollInfo ? m_pScrollInfo->m_pVerticalScrollBar : nullptr; }
    CJScrollBar* GetHorizontalScrollBar() const
    {
        return m_pScrollInfo ? m_pScrollInfo->m_pHorizontalScrollBar : nullptr;
    }

    // Class-wide settings.
    // The font's own default (CFont::GetDefaultFont), so that a freed font is never left as the default.
    static void SetDefaultFont(CFont* pFont);
    static CFont* GetDefaultFont();
    static void SetDefaultSkinTheme(CSkinTheme* pTheme) { s_pDefaultTheme = pTheme; }
    // The default theme, creating the classic theme on first need.
    static CSkinTheme* GetDefaultSkinTheme();
    static void SetWindowSettingsFile(const char* FileName);
    static const char* GetWindowSettingsFile();

    // A window that offers help text shown in the status window and tips (the screen window keeps the pointers).
    static CColor Opaque(int Red, int Green, int Blue);

protected:
    CRect m_Rect;
    CRect m_VisibleRect;
    CRect m_AbsoluteRect;
    int m_ContentWidth = 0;
    int m_ContentHeight = 0;
    CRect m_ClipRect;
    int m_DefaultAddFlags = 0;
    CSkinTheme* m_pSkinTheme = nullptr;
    CJString m_Text;
    CJString m_SettingsSection; // copied: a later change of the text does not move the settings
    bool m_HasSettingsSection = false;
    int m_SettingsWithSize = 0;
    u8 m_UnderlineStart = 255;
    u8 m_UnderlineLength = 0;
    char m_ShortcutKey = 0;
    bool m_HasFocus = false;
    bool m_TabStop = false;
    int m_ToolTipOwner = 0;
    bool m_ShortcutActivatesSelf = false;
    bool m_Shown = true;
    bool m_Enabled = true;
    bool m_TracksMouseWhileDisabled = false;
    bool m_Outline = false;
    bool m_Modal = false;
    int m_Transparent = 0;
    int m_DrawLayer = 0;
    bool m_FirstDrawn = false;
    u8 m_CapturedButtons = 0;
    float m_Opacity = 1.0f;
    CPoint m_PressPoint;
    int m_DragDistance = 0;
    s8 m_BorderMargin = 0;
    s8 m_Gap = 0;
    static constexpr s8 kGapUnset = -128;
    s8 m_VerticalGap = kGapUnset;
    s8 m_TextInset = 0;
    int m_InterpretMarkers = 1;
    CFont* m_pFont = nullptr;
    CColor m_BaseColor;
    CColor m_BackgroundColor;
    CColor m_TextColor;
    CColor m_FocusColor;
    CColor m_SelectionColor;
    CColor m_FrameColor;
    CJWindow* m_pParent = nullptr;
    CJWindow* m_pFrontChild = nullptr;
    CJWindow* m_pBackChild = nullptr;
    CJWindow* m_pNextSibling = nullptr;
    CJWindow* m_pPrevSibling = nullptr;
    int m_CloseRequested = 0;
    CJWindowScrollInfo* m_pScrollInfo = nullptr;

private:
    void Init(CJWindow* pParent, const CJString* pText);
    int ScaleMargin(int Margin, int Flags);
    static void LoadSharedTextures();

    static CSkinTheme* s_pDefaultTheme;
    static CObjectFileArray* s_pTextureSource;
    static CObjectFileArray* s_pIconSource;
    static int s_FocusFramesVisible;
    static int s_DefaultTextInset;
    static bool s_SharedTexturesLoaded;
    static CSequence* s_CursorTable[kNumCursors];

    friend class CScreenWindow;
};

// Draws a 3D border inside pRect, as thick as the font's spacing unit. Edges: 1 left, 2 top, 4 right, 8 bottom.
void DrawBevel(CFont* pFont, CFrameInterface* pFrame, const CRect* pRect, int Raised, int Edges, int Style);
// Everything that DrawBevel's calls follow from.
void AddBevelKey(SWindowPieceKey& Key, CFont* pFont, const CRect& Rect, int Raised, int Edges, int Style);
// The same border in two given colours, at every depth.
void DrawBevel(CFont* pFont, CFrameInterface* pFrame, const CRect* pRect, int Raised, int Edges, const CColor& Light,
               const CColor& Dark);

// The bevel's tones on 16-, 24- and 32-bit depths (style 0 and the stronger style 1). A control drawn faded lowers
// their alphas while it draws and puts them back.
struct SBevelTones
{
    CColor m_Light, m_LightStrong, m_Dark, m_DarkStrong;
};
SBevelTones& GetBevelTones();
// The bevel's 8-bit remap tables, blending every palette entry toward grey: 0 toward 40, 1 toward 80, 2 toward 200,
// 3 toward 245.
const u8* GetBevelRemap(int Index);
// Builds them again from the game palette; the first window on an 8-bit screen does, and so must a palette change.
void RebuildBevelRemaps();
// Darkens Rect with the toolkit's shared dark shade: black at alpha 128; at 8 bits, the remap toward grey 80.
void DrawDarkShade(CFrameInterface* pFrame, const CRect& Rect);

// The justification codes 0 "Justify Left", 1 "Justify Center", 2 "Justify Right" as a choice list.
extern CCodeTableList g_JustificationCodeTable;

// The shared window textures (null when the texture source has none).
CFrame* GetActiveWindowTexture();
CFrame* GetInactiveWindowTexture();
CFrame* GetWindowTitleTile();
CFrame* GetInactiveWindowTitleTile();
