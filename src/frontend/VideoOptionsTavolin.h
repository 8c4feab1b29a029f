// CVideoOptionsTavolin: the engine's video options with the game's background detail and full-screen choices.
#pragma once

#include "editors/VideoOptions.h"

class CJCheckBox;
class CJPopUpMenu;
class CDynamicList;

// The background choice's index is the game's background detail level (0 none, 1 still, 2 animated).
class CVideoOptionsTavolin : public CVideoOptions
{
public:
    explicit CVideoOptionsTavolin(CJWindow* pParent);
    ~CVideoOptionsTavolin() override;
    void OnChildNotify(CJWindow* pFrom, int Code) override;
    // The full-screen box follows the screen's mode, which Alt+Return changes while the dialog is open.
    void Update(float Seconds) override;

    CJPopUpMenu* GetBackgroundChoice() const { return m_pBackgroundChoice; }
    CJCheckBox* GetFullScreenBox() const { return m_pFullScreen; }
    // The three entries, shared by every dialog and filled once.
    static CDynamicList& GetBackgroundList();

private:
    CJStatic* m_pBackgroundLabel = nullptr;
    CJPopUpMenu* m_pBackgroundChoice = nullptr;
    CJCheckBox* m_pFullScreen = nullptr;
};
