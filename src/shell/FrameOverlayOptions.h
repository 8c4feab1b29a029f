// Frame overlays (a text, a frame or a window drawn on a picture from data) and CFrameOverlayOptions, the named set
// of them drawn over the frame of the same name; and the global list of options, one object file "<name>.FOO" each
// below "Resources".
#pragma once

#include "files/LocalizedText.h"
#include "foundation/ArrayPOD.h"
#include "foundation/Point.h"
#include "object/ObjectArray.h"

class CFrame;
class CFrameOverlayOptions;
class CTextSubstitutionList;

// What every overlay draws with.
struct CFrameOverlayDrawInfo
{
    CFrame* m_pFrame = nullptr;
    CTextSubstitutionList* m_pSubstitutions = nullptr; // may be null
    CFrameOverlayOptions* m_pOptions = nullptr;
};

// The base of the overlays; abstract.
class CFrameOverlayOverlay : public CObject
{
    DECLARE_CLASS_INFO(CFrameOverlayOverlay)
    static void DeclareProperties() {}

public:
    virtual void Draw(const CFrameOverlayDrawInfo& Info) = 0;
};

// A text wrapped to a width and justified, its placeholders replaced.
class CFrameOverlayTextOverlay : public CFrameOverlayOverlay
{
    DECLARE_CLASS_INFO(CFrameOverlayTextOverlay)
    static void DeclareProperties();

public:
    CFrameOverlayTextOverlay();
    ~CFrameOverlayTextOverlay() override;
    void Draw(const CFrameOverlayDrawInfo& Info) override;

    s32 m_TextFont = 0; // 0: the options' font
    CPoint m_TextBoundsLeft;
    u32 m_TextBoundsWidth = 350;
    u32 m_PixelsBetweenLines = 2;
    s32 m_Justification = 0; // 0 left, 1 centre, 2 right
    CEnglishAndLocalizedString m_TextString;
};

// A frame of the frame list pasted with its transparent colour.
class CFrameOverlayFrameOverlay : public CFrameOverlayOverlay
{
    DECLARE_CLASS_INFO(CFrameOverlayFrameOverlay)
    static void DeclareProperties();

public:
    CFrameOverlayFrameOverlay();
    ~CFrameOverlayFrameOverlay() override;
    void Draw(const CFrameOverlayDrawInfo& Info) override;

    s32 m_Image = 0;
    CPoint m_Position;
};

// A window of a skin theme with a title; its size is kept within the picture.
class CFrameOverlayJWindowOverlay : public CFrameOverlayOverlay
{
    DECLARE_CLASS_INFO(CFrameOverlayJWindowOverlay)
    static void DeclareProperties();

public:
    CFrameOverlayJWindowOverlay();
    ~CFrameOverlayJWindowOverlay() override;
    void Draw(const CFrameOverlayDrawInfo& Info) override;

    s32 m_SkinTheme = 0;
    CPoint m_Position;
    CPoint m_Size = CPoint(100, 100);
    CEnglishAndLocalizedString m_Title;
};

class CFrameOverlayOptions : public CObject
{
    DECLARE_CLASS_INFO(CFrameOverlayOptions)
    static void DeclareProperties();

public:
    // More overlays than this in one options file are dropped.
    static constexpr u32 kMaxOverlays = 256;

    CFrameOverlayOptions();
    ~CFrameOverlayOptions() override;

    // The list's file conventions.
    static const char* GetFileExtension() { return "FOO"; }
    static const char* GetCacheExtension() { return "property"; }

    // Draws every overlay in order onto the frame; the substitutions may be null.
    void DrawOverlays(CFrame* pFrame, CTextSubstitutionList* pSubstitutions);

    // The font of text overlays whose own font is the first one (an index of the font list).
    s32 m_TextFont = 0;
    // The frame the image browser previews the overlays on (0: the frame named like the options, else the first).
    s32 m_FrameToPreviewOn = 0;
    // Owned; null entries are skipped.
    CArrayPOD<CFrameOverlayOverlay*> m_ListOfOverlays;
};

class CFrameOverlayOptionsList : public CObjectArrayTemplate<CFrameOverlayOptions, CFrameOverlayOptions>
{
public:
    // The options of the item; -1 and indexes past the end answer the first options, an empty list null.
    CFrameOverlayOptions* GetItem(int Index);
    // The generic reading (objects of other classes are refused), then overlays beyond kMaxOverlays are dropped.
    CObject* CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot) override;
    // The image browser shows options as their preview picture (CFrameOverlayBrowserItem).
    FileListFunction GetListFunction() override;
};

// Initialised by the application base as "Frame Overlay Options" over "Resources", right after the frame list.
extern CFrameOverlayOptionsList g_FrameOverlayOptionsList;
