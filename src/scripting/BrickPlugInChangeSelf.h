// CBrickPlugInChangeSelfAfterDelay: the plug-in that replaces its brick by a brick of another style sheet.
#pragma once

#include "scripting/BrickPlugIn.h"

// Counts down whole updates, then, at its first post-update with the count at 0, puts a new brick of the style
// sheet in its brick's place in the playfield's brick list (same position), deletes the old brick with its sprite
// and itself, and sets the stop word.
// STAND-IN: the least the bricks need of the change-self plug-in (Scripting 2 builds the whole of it: its
// properties, its editor and the copying of the old brick's plug-ins).
class CBrickPlugInChangeSelfAfterDelay : public CBrickPlugIn
{
    DECLARE_CLASS_INFO(CBrickPlugInChangeSelfAfterDelay)
    static void DeclareProperties() {}

public:
    // A countdown of Seconds x 60 updates, rounded half away from zero (a negative or huge value clamps).
    static CBrickPlugInChangeSelfAfterDelay* Create(float Seconds, int StyleSheetIndex);

    void Update(CBrickPlugInUpdateContext* pContext) override;
    void PostUpdate(CBrickPlugInPostUpdateContext* pContext) override;

    s32 m_StyleSheetIndex = 0;
    u32 m_UpdatesLeft = 0;
};
