// CObjectEditor: the editor window of one object's properties.
#pragma once

class CObject;

// STAND-IN: the object editor is not built; only the call that owners of sub-objects make when they delete one,
// which does nothing while there is no editor history to forget.
class CObjectEditor
{
public:
    // The open editors forget pObject in their back-history.
    static void ForgetHistoryObject(const CObject* pObject) { (void)pObject; }
};
