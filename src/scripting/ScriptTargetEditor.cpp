// The target-name editor and the layer-part picker.
#include "scripting/ScriptTargetEditor.h"

#include "bricks/BrickBase.h"
#include "editors/ObjectEditor.h"
#include "files/LocalizedText.h"
#include "game/Playfield.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "object/Command.h"
#include "scripting/ScriptTarget.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/JStatic.h"

namespace
{
// Edits a target name as text or by selecting bricks in the level editor. The property editor adds
// a pick button and a quantity button to the inherited text field. The pick button opens a window
// that hides the object editor and keeps its own text and the level editor's selection in step.
// Accepting copies that text into the property editor's field and sends the field's change code,
// so typed and picked names are stored by the same branch of OnCommand. Editor and picker point at
// each other and either may go first; ForgetPicker and Detach cut the links.
CLocalizedString s_QuantityFormat("(Qty %d)");
CLocalizedString s_PickerTitle("Select Layer Part");
CLocalizedString s_PickCaption("Pick");
CLocalizedString s_OkCaption("OK");

void AddToPage(CJWindow* pPage, CJWindow* pControl, int Placement)
{
    pPage->AddChild(pControl, Placement, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
}

// The quantity button leaves the object editor and selects the named bricks; both wait until the button's own
// handler (inside the object editor) has returned.
class CSelectNamedBricksCommand : public CCommand
{
public:
    // The name is held in the command itself, because Execute closes the object editor from whose
    // property it was read.
    explicit CSelectNamedBricksCommand(const CJString& Name) : m_Name(Name) {}
    void Execute() override
    {
        CloseObjectEditorWindow();
        if (!g_pBrickLayoutEditorWindow) return;
        CArrayPOD<CBrickBase*> Bricks;
        // Searching here and not at the click means that no brick pointers are held while the
        // command waits.
        FindBricksNamed(m_Name, Bricks);
        g_pBrickLayoutEditorWindow->SetSelection(Bricks);
    }

private:
    CJString m_Name;
};
} // namespace

// Without a playfield the array is left as it was passed in, so callers hand over an empty one and
// read it as no match.
void FindBricksNamed(const CJString& Name, CArrayPOD<CBrickBase*>& Bricks)
{
    if (CPlayfield* pPlayfield = GetPlayfield()) pPlayfield->FindBricksByName(Name, Bricks);
}

// Does its own search, so the number is that of the moment of the call: three bricks with the name
// give "(Qty 3)".
CJString MakeQuantityText(const CJString& Name)
{
    CArrayPOD<CBrickBase*> Bricks;
    FindBricksNamed(Name, Bricks);
    CJString Text(s_QuantityFormat.GetString());
    Text.SubstituteInt(static_cast<int>(Bricks.GetNumItems()), 0, 0);
    return Text;
}

void CScriptTargetProperty::CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty,
                                         const char* Label)
{
    pEditor->AddPropertyEditor(JNEW CScriptTargetPropertyEditor(this, pOwnerProperty, pEditor, pObject), Label);
}

// ---------------------------------------------------------------------------------------------------------------
// CScriptTargetPropertyEditor

CScriptTargetPropertyEditor::CScriptTargetPropertyEditor(CJStringProperty* pProperty, CProperty* pOwnerProperty,
                                                         CObjectEditor* pObjectEditor, CObject* pObject)
    : CTextPropertyEditor<CJStringProperty>(pProperty, pOwnerProperty, pObjectEditor, pObject)
{
}

CScriptTargetPropertyEditor::~CScriptTargetPropertyEditor()
{
    if (CJPickLayerPartWindow* pPicker = m_pPicker)
    {
        // Both sides are unlinked before the picker finishes: Detach drops its pointer to this
        // editor, so no ForgetPicker call comes back into a half-destroyed object.
        m_pPicker = nullptr;
        pPicker->Detach();
    }
}

void CScriptTargetPropertyEditor::CreateControls(bool bEnabled)
{
    CTextPropertyEditor<CJStringProperty>::CreateControls(bEnabled);
    CJWindow* pPage = GetPageWindow();
    // Without a page both button pointers stay null; UpdateQuantity tests for that, and OnCommand
    // turns away null senders.
    if (!pPage) return;
    m_pPickButton = JNEW CJButton(pPage, s_PickCaption.GetString(), nullptr);
    AddToPage(pPage, m_pPickButton, 14);
    // Picking works on the level editor's bricks: without it the button could do nothing.
    m_pPickButton->SetEnabled(bEnabled && g_pBrickLayoutEditorWindow);
    m_pQuantityButton = JNEW CJButton(pPage, MakeQuantityText(CJString("")), nullptr);
    AddToPage(pPage, m_pQuantityButton, 14);
    // Replaces the starting caption with the count for the stored name, so it has to run after the
    // button exists.
    UpdateQuantity();
}

// Reads the name from the property, not from the text field, so a changed text must be stored
// before this is called. The button is greyed when there is nothing to select.
void CScriptTargetPropertyEditor::UpdateQuantity()
{
    CJString Name;
    m_pProperty->GetAsString(m_pObject, &Name);
    CArrayPOD<CBrickBase*> Bricks;
    FindBricksNamed(Name, Bricks);
    m_QuantityText = MakeQuantityText(Name);
    if (!m_pQuantityButton) return;
    m_pQuantityButton->SetCaption(m_QuantityText);
    m_pQuantityButton->SetEnabled(Bricks.GetNumItems() != 0);
}

bool CScriptTargetPropertyEditor::OnCommand(CJWindow* pFrom, int Code)
{
    // A null sender would compare equal to a button that was never created.
    if (!pFrom) return false;
    if (pFrom == m_pPickButton && Code == 0)
    {
        // The picker works on the level editor's bricks and lives inside its window.
        if (m_pPicker || !g_pBrickLayoutEditorWindow || !m_pEdit) return true;
        // While m_pPicker is set a further click opens nothing; ForgetPicker clears it and allows
        // the next picker.
        m_pPicker = JNEW CJPickLayerPartWindow(g_pBrickLayoutEditorWindow, m_pObjectEditor, m_pEdit, this);
        g_pBrickLayoutEditorWindow->AddChildInFront(m_pPicker, 0, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        return true;
    }
    if (pFrom == m_pQuantityButton && Code == 0)
    {
        CJString Name;
        m_pProperty->GetAsString(m_pObject, &Name);
        PostEditorCommand(JNEW CSelectNamedBricksCommand(Name));
        return true;
    }
    // Reached by typing and by the picker's Apply, which sends code 1 from this same field.
    if (pFrom == m_pEdit && Code == 1)
    {
        // A name is the designer's own text: it carries no placeholders to check.
        const int OldCheck = g_CheckLocalizationTokens;
        // The switch is global, so its former value is put back straight after the store and other
        // text is checked as before.
        g_CheckLocalizationTokens = 0;
        SetValueFromText(m_pEdit->GetTextChars());
        g_CheckLocalizationTokens = OldCheck;
        UpdateQuantity();
        return true;
    }
    return false;
}

// The comparison keeps a call from any other picker from clearing the link to the current one.
void CScriptTargetPropertyEditor::ForgetPicker(CJPickLayerPartWindow* pPicker)
{
    if (m_pPicker == pPicker) m_pPicker = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// CJPickLayerPartWindow

CJPickLayerPartWindow::CJPickLayerPartWindow(CJWindow* pParent, CJWindow* pObjectEditorWindow, CJEdit* pTargetField,
                                             CScriptTargetPropertyEditor* pOwner)
    : CJFrameWindow(pParent, s_PickerTitle.GetString()), m_pObjectEditorWindow(pObjectEditorWindow),
      m_pTargetField(pTargetField), m_pOwner(pOwner)
{
    AddCloseButton();
    AddTransparencyButton();
    if (m_pObjectEditorWindow) m_pObjectEditorWindow->Show(false, 0);
    // From here on the level editor reports to OnChildNotify. m_bSelecting starts out true, so a
    // change of selection reported before the controls exist is ignored and cannot reach a null
    // m_pEdit.
    if (g_pBrickLayoutEditorWindow) g_pBrickLayoutEditorWindow->BeginPickMode(this);

    m_pEdit = JNEW CJEdit(this, CJString("Long long long long long long long long long string"));
    m_pEdit->SetText(m_pTargetField ? m_pTargetField->GetText() : CJString(""));
    AddChild(m_pEdit, 1, nullptr, kDefault, kDefault, 0);
    m_pOkButton = JNEW CJButton(this, s_OkCaption.GetString(), nullptr);
    AddChild(m_pOkButton, 14, nullptr, kDefault, kDefault, 0);
    // Runs before the static control exists, to prepare the text it is created with.
    UpdateQuantity();
    m_pQuantityStatic = JNEW CJStatic(this, m_QuantityText);
    AddChild(m_pQuantityStatic, 14, nullptr, kDefault, kDefault, 0);

    SetPosition(50, 50);
    LoadSettings(nullptr, 0);
    m_bSelecting = false;
    // Opens with the bricks selected that the field already names.
    SelectMatchingBricks();
}

// Covers closing by the close button: nothing is applied, but pick mode ends and the object editor
// is shown again. After OK or Escape this call does nothing.
CJPickLayerPartWindow::~CJPickLayerPartWindow()
{
    Finish();
}

// The pointers are cleared before Finish, which would otherwise show an object editor that is
// closing and call back into its owner's destructor.
void CJPickLayerPartWindow::Detach()
{
    m_pOwner = nullptr;
    m_pTargetField = nullptr;
    m_pObjectEditorWindow = nullptr;
    Finish();
}

void CJPickLayerPartWindow::Finish()
{
    if (m_bFinished) return;
    // Set before the calls below, so that a notification they cause cannot run this a second time.
    m_bFinished = true;
    if (g_pBrickLayoutEditorWindow) g_pBrickLayoutEditorWindow->EndPickMode();
    if (m_pObjectEditorWindow) m_pObjectEditorWindow->Show(true, 0);
    if (m_pOwner) m_pOwner->ForgetPicker(this);
    m_pOwner = nullptr;
    m_pTargetField = nullptr;
    m_pObjectEditorWindow = nullptr;
    RequestClose();
}

// Must come before Finish, which clears m_pTargetField and so leaves nothing to write to.
void CJPickLayerPartWindow::Apply()
{
    if (m_bFinished || !m_pTargetField) return;
    m_pTargetField->SetText(m_pEdit->GetText());
    // Stored exactly as if typed into the field.
    m_pTargetField->NotifyParent(1);
}

int CJPickLayerPartWindow::OnKeyDown(int Key)
{
    // The frame window gets each key first; Return (13) and Escape (27) count here only if it did
    // not use them.
    if (CJFrameWindow::OnKeyDown(Key)) return 1;
    if (Key == 13)
    {
        Apply();
        Finish();
        return 1;
    }
    if (Key == 27)
    {
        Finish();
        return 1;
    }
    return 0;
}

void CJPickLayerPartWindow::OnChildNotify(CJWindow* pFrom, int Code)
{
    // The null test matters when there is no level editor window: a null sender would otherwise
    // pass for it.
    const bool bFromLevelEditor = pFrom && pFrom == g_pBrickLayoutEditorWindow;
    // The window lives on for a while after Finish, so late notices from these three senders are
    // dropped; others still go to the base class.
    if (m_bFinished && (bFromLevelEditor || pFrom == m_pEdit || pFrom == m_pOkButton)) return;
    if (Code == 0 && (bFromLevelEditor || (pFrom && pFrom == m_pOkButton)))
    {
        Apply();
        Finish();
        return;
    }
    if (Code == 1 && bFromLevelEditor)
    {
        // This change was made by SelectMatchingBricks itself; answering it would rewrite the text
        // that caused it.
        if (m_bSelecting) return;
        // Clicking one of three bricks named "Door" puts "Door" in the text, shows a quantity of 3
        // and then selects all three.
        FillFromSelection();
        UpdateQuantity();
        // Several names joined by ", " match no brick as one name: reselecting would throw away the selection the
        // designer is building, so it stays as it is.
        if (m_NumNamesInText <= 1) SelectMatchingBricks();
        return;
    }
    if (Code == 1 && pFrom && pFrom == m_pEdit)
    {
        UpdateQuantity();
        SelectMatchingBricks();
        return;
    }
    CJFrameWindow::OnChildNotify(pFrom, Code);
}

// Joins the distinct names in selection order: bricks "Door", "door" and "Lamp" give "Door, Lamp"
// and a count of 2.
void CJPickLayerPartWindow::FillFromSelection()
{
    CBrickLayoutEditorWindow* pEditor = g_pBrickLayoutEditorWindow;
    if (!pEditor) return;
    const CSelectedBricks& Selection = pEditor->GetSelection();
    CJString Text;
    m_NumNamesInText = 0;
    for (u32 i = 0; i < Selection.GetNumBricks(); ++i)
    {
        CBrickBase* pBrick = Selection.GetBrick(i);
        if (!pBrick) continue;
        // The text can refer to a brick only by name, so an unnamed one is named as soon as it is
        // selected, before the designer accepts.
        if (pBrick->m_Name.IsEmpty()) pEditor->NameBrickUniquely(pBrick);
        if (pBrick->m_Name.IsEmpty()) continue;
        bool bSeen = false;
        // Looks back only at earlier bricks, so the first spelling is kept. Case is ignored, as it
        // is in the lookup by name.
        for (u32 j = 0; j < i && !bSeen; ++j)
            if (const CBrickBase* pEarlier = Selection.GetBrick(j))
                bSeen = pEarlier->m_Name.CompareNoCase(pBrick->m_Name) == 0;
        if (bSeen) continue;
        if (Text.IsNotEmpty()) Text += ", ";
        Text += pBrick->m_Name;
        ++m_NumNamesInText;
    }
    m_pEdit->SetText(Text);
}

void CJPickLayerPartWindow::SelectMatchingBricks()
{
    CBrickLayoutEditorWindow* pEditor = g_pBrickLayoutEditorWindow;
    if (!pEditor || m_bFinished) return;
    CArrayPOD<CBrickBase*> Bricks;
    FindBricksNamed(m_pEdit->GetText(), Bricks);
    // Raised just around SetSelection, so that the notice of this change is not taken for a choice
    // by the designer.
    m_bSelecting = true;
    pEditor->SetSelection(Bricks);
    m_bSelecting = false;
}

void CJPickLayerPartWindow::UpdateQuantity()
{
    // The whole text counts as one name, so "Door, Lamp" finds only bricks bearing exactly that
    // name.
    m_QuantityText = MakeQuantityText(m_pEdit->GetText());
    if (m_pQuantityStatic) m_pQuantityStatic->SetCaption(m_QuantityText);
}
