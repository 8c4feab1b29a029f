// OpenConfigControlWindow: the dialog that shows and changes the control bindings.
#pragma once

class CJWindow;

// Opens the dialog over pParent; null when it could not be opened.
CJWindow* OpenConfigControlWindow(CJWindow* pParent);
