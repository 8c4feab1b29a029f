// CFrameOverlayOptions: what the slide show draws over the frame of the same name; and the global list of them,
// one object file "<name>.FOO" each below "Resources".
#pragma once

#include "object/ObjectArray.h"

// STAND-IN: only the data half of the options: the preview frame ("Frame To Preview On", a choice of the global
// frame list) and the member of the text font, whose property waits for the font list. The overlays themselves
// ("Text Overlays", objects of the overlay classes), drawing them and the options' browser item come with the
// editors; until then an options file's other lines are skipped on reading and the file is never written back.
class CFrameOverlayOptions : public CObject
{
    DECLARE_CLASS_INFO(CFrameOverlayOptions)
    static void DeclareProperties();

public:
    CFrameOverlayOptions();
    ~CFrameOverlayOptions() override;

    // The list's file conventions.
    static const char* GetFileExtension() { return "FOO"; }
    static const char* GetCacheExtension() { return "property"; }

    // The font of text overlays whose own font is the first one (an index of the font list).
    s32 m_TextFont = 0;
    // The frame the image browser previews the overlays on (0: the frame named like the options, else the first).
    s32 m_FrameToPreviewOn = 0;
};

class CFrameOverlayOptionsList : public CObjectArrayTemplate<CFrameOverlayOptions, CFrameOverlayOptions>
{
public:
    // The options of the item; -1 and indexes past the end answer the first options, an empty list null.
    CFrameOverlayOptions* GetItem(int Index);
    // Reads the item's file without writing it back: the overlay lines this stand-in does not hold must stay in it.
    CObject* CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot) override;
};

// Initialised by the application base as "Frame Overlay Options" over "Resources", right after the frame list.
extern CFrameOverlayOptionsList g_FrameOverlayOptionsList;
