// CEditorTool: the base of level-editor tools, which take the editor's mouse, keys, clipboard and drawing first.
#pragma once

#include "shell/windows/JWindow.h"

class CBrickLayoutEditorWindow;

// Built with the editor window as parent (theme and font) but never added to its children: the editor forwards
// events and drawing to its active tool itself and deletes the tool itself. SetFocus(true/false) switches it on/off.
class CEditorTool : public CJWindow
{
public:
    // Needs an open editor window.
    CEditorTool();
    ~CEditorTool() override = default;
    // The editor's selection has changed.
    virtual void OnSelectionChanged() {}
    // Whether Cut, Copy, Paste and Clear go to the tool.
    virtual bool WantsClipboardCommands() { return false; }

protected:
    CBrickLayoutEditorWindow* m_pEditorWindow;
};
