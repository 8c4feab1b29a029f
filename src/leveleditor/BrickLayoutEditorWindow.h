// CBrickLayoutEditorWindow: the level editor over the playfield (the round's own bricks, their selection and
// editing, menus and keys, test play and saving on close); its commands and the engine's drawing hooks.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/Point.h"
#include "leveleditor/SelectedBricks.h"
#include "object/Command.h"
#include "shell/windows/JWindow.h"

class CBrickBase;
class CBrickPolygonEditor;
class CBrickLayout;
class CEditorTool;
class CJBrickToolPalette;
class CRoundSetEditorWindow;
class CSprite;

// A member function taking one value, with the value stored in the command and an optional enable test.
template <class T, class Value> class CObjectFunctionLParamCommand : public CCommand
{
public:
    typedef void (T::*ExecuteFunction)(Value);
    typedef bool (T::*EnableFunction)();
    CObjectFunctionLParamCommand(T* pObject, ExecuteFunction pExecute, Value Argument, EnableFunction pEnable = nullptr)
        : m_pObject(pObject), m_pExecute(pExecute), m_Argument(Argument), m_pEnable(pEnable)
    {
    }
    void Execute() override { (m_pObject->*m_pExecute)(m_Argument); }
    bool IsEnabled() override { return m_pEnable ? (m_pObject->*m_pEnable)() : true; }
    bool HasEnableTest() override { return m_pEnable != nullptr; }

private:
    T* m_pObject;
    ExecuteFunction m_pExecute;
    Value m_Argument;
    EnableFunction m_pEnable;
};

// A plain function taking one value stored in the command.
template <class Value> class CFunctionLParamCommand : public CCommand
{
public:
    typedef void (*ExecuteFunction)(Value);
    CFunctionLParamCommand(ExecuteFunction pExecute, Value Argument) : m_pExecute(pExecute), m_Argument(Argument) {}
    void Execute() override { m_pExecute(m_Argument); }

private:
    ExecuteFunction m_pExecute;
    Value m_Argument;
};

// The one level editor. It never owns bricks: the round does, and the playfield's brick sprites carry them while the
// editor is open. Every way of closing it empties the selection first. Main thread only.
class CBrickLayoutEditorWindow : public CJWindow
{
public:
    // Brick positions are the top-left of the cell; the sprite (and the visible centre) lies this much further.
    static constexpr int kBrickOffsetX = 34;
    static constexpr int kBrickOffsetY = 23;
    static constexpr int kDragThresholdSquared = 25;
    static constexpr int kPlacedSnapDistance = 20;
    static constexpr float kMinPlacedDistance = 5.0f;

    CBrickLayoutEditorWindow();
    ~CBrickLayoutEditorWindow() override;

    void Update(float Seconds) override;
    void Draw(CFrameInterface* pFrame) override;
    int OnMouseDoubleClick(int Button, const CPoint& Point, int* pPassOn) override;
    int OnMouseDown(int Button, const CPoint& Point) override;
    int OnMouseUp(int Button, const CPoint& Point) override;
    int OnMouseMove(const CPoint& Point, CPoint* pDelta, CSequence** ppCursor) override;
    int OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor) override;
    void OnMouseDragEnd(const CPoint& Point) override;
    void OnCaptureLost(u32) override {}
    int OnMouseWheel(int Delta, const CPoint& Point) override;
    int OnKeyDown(int Key) override;
    void OnChildNotify(CJWindow*, int) override {}
    int Cut(int Act) override;
    int Copy(int Act) override;
    int Paste(int Act) override;
    int Clear(int Act) override;
    CSequence* GetCursor(const CPoint& Point) override;
    int ShowToolTip(const CPoint& Point) override;

    // ---- Selection ----------------------------------------------------------------------------------------------
    void SelectBrick(CBrickBase* pBrick, bool bAdd);
    void DeselectBrick(CBrickBase* pBrick);
    void SetSelection(const CArrayPOD<CBrickBase*>& Bricks);
    bool IsSelected(const CBrickBase* pBrick) const { return m_SelectedBricks.Contains(pBrick); }
    CBrickBase* GetFirstSelectedBrick() const;
    CBrickBase* GetSingleSelectedBrick() const;
    void OnSelectionChanged();
    // Re-lays the round's own bricks on the playfield; empties the selection unless bKeepSelection.
    void RebuildBricks(bool bKeepSelection);
    const CSelectedBricks& GetSelection() const { return m_SelectedBricks; }
    CBrickBase* GetPrimaryBrick() const { return m_pPrimaryBrick; }

    // ---- Hit tests ----------------------------------------------------------------------------------------------
    CBrickBase* FindBrickAt(const CPoint& Point) const;
    float GetDistanceToNearestBrick(const CBrickBase* pBrick) const;

    // ---- Editing ------------------------------------------------------------------------------------------------
    void MoveSelection(int dx, int dy);
    // Negative SnapDistance: the palette's.
    void MoveSelectionWithSnap(int dx, int dy, int SnapDistance);
    CBrickBase* CreateBrickAtMouse();
    void DeleteSelectedBricks();
    void DeleteSelection();
    void PasteBricks();
    void AlignLeft();
    void AlignRight();
    void AlignCenterHorizontally();
    void AlignTop();
    void AlignBottom();
    void AlignCenterVertically();
    void SpaceEvenly();
    void BringForward();
    void BringToFront();
    void SendToBack();
    void SendBackward();
    void SelectAllWithSameName();
    void SelectAllWithSameBrickStyle();
    void SelectAllWithSameBrickType();
    void SelectAllWithSamePlugIns();
    void SelectAllWithReferencesToThis();
    void AutoselectStarfishType();
    void SetStarfishTypeFromImage(const CObject* pObject);
    void PasteReplacementPlugIn();
    void RemoveAllPlugIns();
    void SetSpawnedByBrickLayer(bool bFlag);
    // Step +1 or -1; the brick's own index when nothing else fits.
    int GetNextStyleSheet(const CBrickBase* pBrick, int Step) const;
    bool AreSelectedBricksSameClass() const;
    bool IsSnapActive() const;
    int GetSnapDistance() const;
    void NameBrickUniquely(CBrickBase* pBrick);

    // ---- Enable tests -------------------------------------------------------------------------------------------
    bool HasSelection() { return m_SelectedBricks.GetNumBricks() > 0; }
    bool HasEditableSelection() { return m_bRoundEditable && HasSelection(); }
    bool CanAlign() { return m_bRoundEditable && m_SelectedBricks.GetNumBricks() >= 2; }
    bool CanPasteReplacementPlugIn();

    // ---- Commands -----------------------------------------------------------------------------------------------
    void SelectRoundSet();
    void EditRoundSet();
    void TestPlayRound(bool bWithMarkers);
    void Exit();
    void EditBrickProperties();
    void RefreshObjectEditor();
    void ShowQuickStart();
    void OpenEditorDocumentation();
    void SetActiveTool(CEditorTool* pTool);
    void ClearActiveTool() { SetActiveTool(nullptr); }
    CEditorTool* GetActiveTool() const { return m_pActiveTool; }
    // The brick polygon tool, owned by the window.
    CBrickPolygonEditor* GetPolygonEditor() const { return m_pPolygonEditor; }

    // ---- Pick mode (the script-target pickers) ------------------------------------------------------------------
    void BeginPickMode(CJWindow* pPickWindow);
    void EndPickMode();

    CJBrickToolPalette* GetPalette() const { return m_pPalette; }
    bool IsRoundEditable() const { return m_bRoundEditable; }
    bool IsShowCannotModifyPending() const { return m_bShowCannotModify; }
    const CPoint& GetSnapRemainder() const { return m_SnapRemainder; }
    // Where the rubber band being drawn began; (-1, -1) when none is.
    const CPoint& GetRubberBandStart() const { return m_RubberBandStart; }
    void SetSnapRemainder(const CPoint& Remainder) { m_SnapRemainder = Remainder; }
    // The round shown: the playfield's current layout.
    static CBrickLayout* GetRound();
    // Empties the selection without telling anyone: what every close does first.
    void EmptySelectionForClose() { m_SelectedBricks.RemoveAll(); }
    // Writes the round when it changed since it was opened or last saved (bClosing first keeps its bricks inside
    // the play area), then the set when the round list open in front changed its rounds (CRoundSetEditorWindow::
    // SaveSet): every way out of the editor or the program asks here. False when a write failed; bShowFailure then
    // says on screen which round or set and file.
    bool SaveRound(bool bClosing, bool bShowFailure);
    // The shown round alone, as SaveRound writes it.
    bool SaveShownRound(bool bClosing, bool bShowFailure);
    // The round list open in front of the editor, or null.
    CRoundSetEditorWindow* GetRoundSetWindow() const;
    // The round opened is still the one shown and differs from what was read or last saved.
    bool IsRoundChanged() const;
    // The round the editor opened on, to compare with.
    const CBrickLayout* GetOpenedRound() const { return m_pOpenedRound; }

private:
    bool IsControlHeld() const;
    CJString GetRoundText() const;
    bool IsEditedRoundShown() const;
    bool IsModalWindowInFront();
    // A modal window of the editor's own (the round list) stands in front: the pointer beside it reaches no brick.
    bool HasModalChildInFront();
    void PaintAt(const CPoint& Point);
    void ReplaceBrick(CBrickBase* pOld);
    // Removes the brick from the round's list and answers its old index; -1 when it is not there.
    int TakeOutOfRound(CBrickBase* pBrick);
    void DestroyRemovedBricks();
    // Remembers a pointer position over the play area that no window of the editor covers.
    void NotePointer(const CPoint& Point);
    // Where pasted bricks go: where the pointer last was over the free play area (a paste from the menu comes with the
    // pointer over the palette).
    CPoint GetPastePoint();
    // Moves the bricks together (as little as it takes) so that their cells lie in the play area left of the palette.
    void KeepInsideFreePlayArea(const CArrayPOD<CBrickBase*>& Bricks);

    CJBrickToolPalette* m_pPalette = nullptr;
    CBrickBase* m_pPrimaryBrick = nullptr;
    CSelectedBricks m_SelectedBricks;
    CPoint m_RubberBandStart{-1, -1};
    CPoint m_RubberBandEnd{-1, -1};
    CPoint m_SnapRemainder;
    CPoint m_PastePoint{-1, -1};
    CJWindow* m_pPickWindow = nullptr;
    CEditorTool* m_pActiveTool = nullptr;
    CBrickPolygonEditor* m_pPolygonEditor = nullptr;
    bool m_bRoundEditable = false;
    bool m_bShowCannotModify = false;
    // Bricks taken out of the round, destroyed once the next rebuild has detached them from their sprites.
    CArrayPOD<CBrickBase*> m_RemovedBricks;
    // The round the editor opened on (compared, never followed: its set may be gone) and its text as read or last
    // saved.
    CBrickLayout* m_pOpenedRound = nullptr;
    CJString m_SavedText;
    bool m_bReopenPosted = false;
};

// The one editor window while it exists; set by its constructor, cleared by its destructor.
extern CBrickLayoutEditorWindow* g_pBrickLayoutEditorWindow;
// The editor's tick counter, shared by all editor drawing.
extern u32 g_EditorTickCounter;

// Saves a changed round and the round list's changes to its set, and closes the editor, even when a save fails (the
// program is ending): what could not be written is then kept aside with its whole set (KeepUnsavedRoundSet) and
// stderr says where. False when some of it could be neither saved nor kept aside: those edits are lost. True without
// an editor.
bool CloseLevelEditor();
// A quit asked for saves the edited round and the round list's changes first: false, with the box that says so, when
// they cannot be (the quit is then refused). True without an editor.
bool SaveLevelEditorBeforeQuit();
// Writes pSet (the round set, or the file a round is saved in) to "Unsaved Rounds/<file name> unsaved <date and
// time>.TavolinUV" in the user data folder: beside Rounds/, which may be what cannot be written. A name of its own,
// never one already there (" 2", " 3" ... after the time). The set is written and synced under a temporary name and
// takes that name only once whole, so a kept name is whole or absent. The path written, or empty when that failed too
// (nothing is left in the folder then).
CJString KeepUnsavedRoundSet(CObject* pSet);
// The file pOwner is saved to as a designer finds it: a whole path (the program names files from the user data folder,
// its current folder), shown as text; "(no file)" when it has none.
CJString SavedFileForDisplay(const CObject* pOwner);
// Says on stderr and in a box on the screen where sets kept aside by an earlier run lie, and which set file each
// came from, to be put in place of; nothing when there are none. Each is read first: a file that does not read whole
// is told apart with why, never offered to be put in place of a set. The box names the folder first and lists as many
// files as it can show on the screen, then how many more there are. Called once the main menu shows.
void TellOfUnsavedRoundSets();
// Removes what kept sets whose writing was cut short (a kill) left in that folder, keeping the finished ones. Called at
// start-up, before anything is kept.
void RemoveUnfinishedUnsavedRoundSets();
// Hooks installed at start-up: the engine's "is the editor open", the sprite overlay and the object editors' parent.
void InstallLevelEditorHooks();
// The sprite drawing's hook: the brick's editor overlay, or a plain sprite's collision outline.
void DrawSpriteEditorOverlayForGame(CFrameInterface* pDest, CSprite* pSprite);
// The playfield's hook: the layers of the current round's background whose group equals Group.
void DrawEditorBackgroundLayers(CFrameInterface* pDest, int Group);
// "Level Editor Documentation URL" of the distribution's key store; empty by default.
CJString GetEditorDocumentationAddress();
// OpenLevelEditorAtRound from the game's queue, after the handler asking for it has returned.
void PostOpenLevelEditorAtRound(int Round);
