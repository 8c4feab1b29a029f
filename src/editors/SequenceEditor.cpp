// CSequenceEditor: the preview's controls and what they do; the sequence sheet's "File" menu.
#include "editors/SequenceEditor.h"

#include "editors/PropertyPane.h"
#include "editors/SequenceBrowserItem.h"
#include "editors/WindowedBrowsableImage.h"
#include "frames/Sequence.h"
#include "object/Command.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JMenu.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JStatic.h"

// Gives a sequence's sheet an animated preview with its switches, and a menu entry that exports
// the frames. AddCustomEditors registers the editor and the menu; CreateControls later builds the
// controls and the browser item, and OnCommand turns notifications from those controls into calls
// on the item. The item holds the playing state, the position and the marker switches, so the
// buttons have to be kept in step with it. The export works on the sequence directly and does not
// touch the preview.
void CSequenceEditor::CreateControls(CPropertyPane* pPage, CJWindow* pLastLabel, CObject* pObject, CObject*)
{
    auto* pSequence = static_cast<CSequence*>(pObject);
    auto* pLabel = JNEW CJStatic(pPage, "Preview:");
    pLabel->SetJustification(2);
    // With no label to sit below, the row starts at the top left of the page.
    if (pLastLabel)
    {
        pLabel->SetWidth(pLastLabel->GetWidth());
        pPage->AddChild(pLabel, CJWindow::kPlaceBelowReference, pLastLabel, CJWindow::kDefault, CJWindow::kDefault, 0);
    }
    else
        pPage->AddChild(pLabel, CJWindow::kPlaceTopLeft, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    m_pShowHotSpot = JNEW CJCheckBox(pPage, "Show Hot Spot", nullptr);
    pPage->AddChild(m_pShowHotSpot, CJWindow::kPlaceRightOfPrevious, nullptr, CJWindow::kDefault, CJWindow::kDefault,
                    0);
    // Without coordinates the box is not made and its pointer stays null, which OnCommand allows
    // for.
    if (GetSequenceOfCoordinates(pSequence))
    {
        m_pShowCoordinates = JNEW CJCheckBox(pPage, "Show Coordinates", nullptr);
        pPage->AddChild(m_pShowCoordinates, CJWindow::kPlaceRightOfPrevious, nullptr, CJWindow::kDefault,
                        CJWindow::kDefault, 0);
    }
    m_pPlay = JNEW CJRadioButton(pPage, "\u25BA", nullptr);
    // Matches the item, which starts out playing.
    m_pPlay->SetState(1);
    // Opens a second row under the check box. The next three buttons are each placed right of the
    // previous control, so the order of the AddChild calls is their order on the page.
    pPage->AddChild(m_pPlay, CJWindow::kPlaceBelowReference, m_pShowHotSpot, CJWindow::kDefault, CJWindow::kDefault, 0);
    m_pPause = JNEW CJRadioButton(pPage, "||", m_pPlay);
    pPage->AddChild(m_pPause, CJWindow::kPlaceRightOfPrevious, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    m_pPrevious = JNEW CJButton(pPage, "|<", nullptr);
    pPage->AddChild(m_pPrevious, CJWindow::kPlaceRightOfPrevious, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    m_pNext = JNEW CJButton(pPage, ">|", nullptr);
    pPage->AddChild(m_pNext, CJWindow::kPlaceRightOfPrevious, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    m_pPreview = JNEW CWindowedBrowsableImage(pPage);
    // The cast holds because this overload of the factory makes a CSequenceBrowserItem and returns
    // it as its base class.
    m_pItem = static_cast<CSequenceBrowserItem*>(CreateSequenceBrowserItem(pSequence));
    m_pPreview->SetImage(m_pItem);
    pPage->AddChild(m_pPreview, CJWindow::kPlaceBelowReference, m_pPlay, CJWindow::kDefault, CJWindow::kDefault, 0);
}

int CSequenceEditor::OnCommand(CJWindow* pSender, int Code)
{
    // Only code 0 is acted on. The item is null until CreateControls has run.
    if (Code != 0 || !pSender || !m_pItem) return 0;
    if (pSender == m_pShowHotSpot)
        m_pItem->SetShowHotSpot(m_pShowHotSpot->GetState() != 0);
    else if (m_pShowCoordinates && pSender == m_pShowCoordinates)
        m_pItem->SetShowCoordinates(m_pShowCoordinates->GetState() != 0);
    else if (pSender == m_pPlay)
        m_pItem->Play();
    else if (pSender == m_pPause)
        m_pItem->Pause();
    else if (pSender == m_pPrevious || pSender == m_pNext)
    {
        // Stepping stops the animation first, or the next Update would carry the playhead on from
        // the chosen frame.
        m_pItem->Pause();
        // The step buttons are not part of the play and pause pair, so both of those are set by
        // hand to show the paused state.
        m_pPause->SetState(1);
        m_pPlay->SetState(0);
        if (pSender == m_pPrevious)
            m_pItem->StepBack();
        else
            m_pItem->StepForward();
    }
    else
        return 0;
    return 1;
}

void AddSequenceEditors(CObjectEditor* pEditor, CSequence* pSequence)
{
    pEditor->AddCustomEditor(JNEW CSequenceEditor);
    CJMenuBar* pBar = pEditor->GetMenuBar();
    // A sheet without a menu bar still gets the preview, but no export entry.
    if (!pBar) return;
    CJTextMenuItem* pFile = JNEW CJTextMenuItem(pBar, "File", nullptr, 0);
    pBar->AddItem(pFile);
    CJPullDownMenu* pFileMenu = JNEW CJPullDownMenu(pBar);
    // The command is bound to this one sequence, which must still exist when the entry is chosen.
    pFileMenu->AddItem(JNEW CJTextMenuItem(
        pFileMenu, "Save As AVI", JNEW CObjectFunctionCommand<CSequence>(pSequence, &CSequence::ExportAsAVI), 0));
    pFile->SetSubMenu(pFileMenu, 0);
}

// The sequence's editor face: a sequence is edited with the sequence editor and its "File" menu.
void CSequence::AddCustomEditors(CObjectEditor* pEditor)
{
    // The base class adds its editors first, so the sequence's own come after them.
    CObject::AddCustomEditors(pEditor);
    AddSequenceEditors(pEditor, this);
}

// Writes the frames as images, then tells the user where they went.
void CSequence::ExportAsAVI()
{
    // The writing comes before the name is looked up, so a failing GetFolderAndName costs only the
    // message, not the images.
    const CJString ImageFolder = WriteFramesAsImages();
    CJString Folder, Name;
    // An empty folder name leaves nothing to report, so the method ends without a message.
    if (ImageFolder.IsEmpty() || !GetFolderAndName(&Folder, &Name)) return;
    // No converter is run and no command file is written: the numbered images are the export, and the box names
    // their folder.
    CJString Message;
    Message.Format("The frames of \"%s\" were written as numbered images to the folder \"%s\" of the user data "
                   "folder.",
                   Name.GetpChars(), ImageFolder.GetpChars());
    // Without a screen window the export ends silently, with the images already written.
    if (CScreenWindow* pScreen = CScreenWindow::Instance()) pScreen->ShowMessageBox(CJString("Save As AVI"), Message);
}
