// CBrickPlugInChangeSelfAfterDelay: turns its brick, after a number of updates, into a brick of another style sheet
// in the same place.
#pragma once

#include "game/BrickPlugIn.h"

// Added by a destroyed change-area brick to each brick it changes; not meant to be placed by hand. The new brick
// keeps the old one's name, position and remaining plug-ins (copies, started afresh at its first update).
class CBrickPlugInChangeSelfAfterDelay : public CBrickPlugIn
{
    DECLARE_CLASS_INFO(CBrickPlugInChangeSelfAfterDelay)
    static void DeclareProperties();

public:
    CBrickPlugInChangeSelfAfterDelay();
    ~CBrickPlugInChangeSelfAfterDelay() override;

    // A new plug-in (owned by the caller) that changes its brick to the style sheet StyleSheetIndex after Seconds x
    // 60 updates, rounded half away from zero; a negative or undefined delay changes at the first update.
    static CBrickPlugInChangeSelfAfterDelay* Create(float Seconds, int StyleSheetIndex);

    void Update(CBrickPlugInUpdateContext* pContext) override;
    // Once the count is 0: sets the stop word, takes itself out of the container holding it, replaces the brick
    // and deletes itself. Nothing of the old brick may be touched after it returns.
    void PostUpdate(CBrickPlugInPostUpdateContext* pContext) override;

    // Puts a new brick of the style sheet in pBrick's place in its sprite list and deletes the old sprite (and with
    // it the old brick). False, with nothing changed, when no such brick can be made or the old one is in no list.
    static bool ReplaceBrickWithStyle(CBrickBase* pBrick, int StyleSheetIndex);

    u32 m_UpdatesUntilChange = 10;
    s32 m_ChangeToBrickStyle = 0;
};
