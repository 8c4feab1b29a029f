// The preview panels fonts and frames add to their object editor: a chart of a font's characters beside the editor's
// own font, and the edited frame.
#pragma once

#include "editors/ObjectEditor.h"

class CFont;
class CFrame;
class CJPictureWindow;
class CWindowedBrowsableImage;

// Codes 0 to 255, sixteen to a row, each cell showing the edited font's letter above the page font's.
class CFontEditor : public CCustomEditor
{
public:
    explicit CFontEditor(CFont* pFont) : CCustomEditor("Load"), m_pFont(pFont) {}
    ~CFontEditor() override;
    void CreateControls(CPropertyPane* pPage, CJWindow* pLastLabel, CObject* pObject, CObject* pRoot) override;
    int OnCommand(CJWindow*, int) override { return 0; }

    CFont* m_pFont;
    CFont* m_pPageFont = nullptr;
    CJPictureWindow* m_pPreview = nullptr;
    CFrame* m_pChart = nullptr; // owned: the picture window only shows it
};

class CFrameEditor : public CCustomEditor
{
public:
    explicit CFrameEditor(CFrame* pFrame) : CCustomEditor(nullptr), m_pFrame(pFrame) {}
    void CreateControls(CPropertyPane* pPage, CJWindow* pLastLabel, CObject* pObject, CObject* pRoot) override;
    int OnCommand(CJWindow*, int) override { return 0; }

    CFrame* m_pFrame;
    CWindowedBrowsableImage* m_pPreview = nullptr;
};

// The "Preview:" label of both panels, below the page's last name label and as wide (top left without one).
CJStatic* AddPreviewLabel(CPropertyPane* pPage, CJWindow* pLastLabel);
