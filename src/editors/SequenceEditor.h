// CSequenceEditor: the object editor's animated preview of a sequence with play, pause, step and marker switches.
#pragma once

#include "editors/ObjectEditor.h"

class CJButton;
class CJCheckBox;
class CJRadioButton;
class CSequence;
class CSequenceBrowserItem;
class CWindowedBrowsableImage;

// On the "Image" page. The page owns the controls and the preview window owns the item.
class CSequenceEditor : public CCustomEditor
{
public:
    CSequenceEditor() : CCustomEditor("Image") {}
    void CreateControls(CPropertyPane* pPage, CJWindow* pLastLabel, CObject* pObject, CObject* pRoot) override;
    int OnCommand(CJWindow* pSender, int Code) override;

    CJCheckBox* m_pShowHotSpot = nullptr;
    CJCheckBox* m_pShowCoordinates = nullptr; // only for sequences with coordinates
    CJRadioButton* m_pPlay = nullptr;
    CJRadioButton* m_pPause = nullptr;
    CJButton* m_pPrevious = nullptr;
    CJButton* m_pNext = nullptr;
    CWindowedBrowsableImage* m_pPreview = nullptr;
    CSequenceBrowserItem* m_pItem = nullptr;
};

// Adds the sequence editor and the "File", "Save As AVI" menu to a sheet on pSequence.
void AddSequenceEditors(CObjectEditor* pEditor, CSequence* pSequence);
