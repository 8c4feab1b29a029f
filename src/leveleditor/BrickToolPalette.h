// CJBrickToolPalette: the level editor's floating palette: menu bar, round navigation, round name, background,
// selection count, tool and snap switches, the round check's two lines and one button per brick kind.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/VirtualArray.h"
#include "shell/windows/JToolPalette.h"

class CJButton;
class CJCheckBox;
class CJMenuBar;
class CJPopUpMenu;
class CJRadioButton;
class CJStatic;

// Each round gets its own editor; the round's number, the navigation buttons and the round's name follow the round
// list's moves and the round's renames at every update.
class CJBrickToolPalette : public CJToolPalette
{
public:
    static constexpr int kSnapDistance = 6;

    explicit CJBrickToolPalette(CJWindow* pEditorWindow);
    ~CJBrickToolPalette() override;

    void Update(float Seconds) override;
    // The palette, then a ring in kChosenKindColor round the chosen kind's button, which a picture alone hardly marks.
    void Draw(CFrameInterface* pFrame) override;
    // Takes no key, so keys go on to the editor and the shortcut keys.
    int OnKeyDown(int) override { return 0; }
    void OnChildNotify(CJWindow* pFrom, int Code) override;

    void BuildMenus();
    void BuildKindList();
    void BuildKindButtons();
    // The errors line goes below the kind buttons and the palette ends below it.
    void PlaceErrorsText();
    // Runs the round check and refreshes the two status lines.
    void UpdateRoundStatus();

    // Menu commands.
    void EditLevelProperties();
    void ShowPowerUpWeights();
    void OpenAssetDependencyBrowser();
    void OpenListBrowser();
    void OpenImageBrowser();
    void SendCut();
    void SendCopy();
    void SendPaste();
    void SendClear();

    // The current brick kind (a style-sheet index); -1 when no kind is offered.
    int GetCurrentStyleSheet() const;
    // Presses the kind button of StyleSheet; false when it is not offered.
    bool SelectKind(int StyleSheet);
    bool IsSnapOn() const { return m_bSnap != 0; }
    void SetSelectedCount(unsigned Count);
    bool CanGoToNextRound() const;

    CJMenuBar* m_pMenuBar = nullptr;
    CJButton* m_pPreviousRoundButton = nullptr;
    CJButton* m_pRoundButton = nullptr;
    CJButton* m_pNextRoundButton = nullptr;
    CJStatic* m_pRoundNameText = nullptr;
    CJStatic* m_pSelectedCountCaption = nullptr;
    CJStatic* m_pSelectedCountText = nullptr;
    CJStatic* m_pRingsText = nullptr;
    CJStatic* m_pErrorsText = nullptr;
    CJCheckBox* m_pPolygonCheckBox = nullptr;
    CJStatic* m_pBackgroundCaption = nullptr;
    CJPopUpMenu* m_pBackgroundMenu = nullptr;
    CJCheckBox* m_pSnapCheckBox = nullptr;
    int m_bSnap = 1;
    int m_SnapDistance = kSnapDistance;
    // The backgrounds' names without their folders, in the list's order.
    CDynamicList m_BackgroundNames;
    CArrayPOD<int> m_OfferedStyleSheets;
    CArrayPOD<CJRadioButton*> m_KindButtons;
    int m_SelectedKind = 0;
    static constexpr u8 kChosenKindColor[3] = {255, 210, 0};
    float m_RoundStatusCountdown = 0.0f;
    // The set's round count when the arrows were last enabled.
    unsigned m_ShownNumRounds = 0;
};

// The order of the offered kinds: "Common" first, then by brick class name, then by index.
int CompareOfferedStyleSheets(int a, int b);
// Opens the style sheet at Index in the object editor as its own root, so edits are saved.
void OpenStyleSheetEditor(unsigned Index);
