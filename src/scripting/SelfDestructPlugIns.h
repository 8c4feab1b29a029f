// The self-destruct plug-ins: destroy the brick (with everything its destruction does), destroy it once it has been
// carried off the screen, or delete it without any of that.
#pragma once

#include "game/BrickPlugIn.h"

// Tries to destroy its brick at every update; a kind that refuses destruction hears "BrickDestroyed" each time.
class CBrickPlugInDestroySelf : public CBrickPlugIn
{
    DECLARE_CLASS_INFO(CBrickPlugInDestroySelf)
    static void DeclareProperties();

public:
    void Update(CBrickPlugInUpdateContext* pContext) override;
};

// Destroys its brick once the brick's collision box lies wholly one pixel beyond the play area.
class CBrickPlugInDestroySelfIfOffScreen : public CBrickPlugIn
{
    DECLARE_CLASS_INFO(CBrickPlugInDestroySelfIfOffScreen)
    static void DeclareProperties();

public:
    void Update(CBrickPlugInUpdateContext* pContext) override;
};

// Marks its brick's sprite dead: the brick goes without points, power-up, messages or statistics.
class CBrickPlugInDeleteSelf : public CBrickPlugIn
{
    DECLARE_CLASS_INFO(CBrickPlugInDeleteSelf)
    static void DeclareProperties();

public:
    void Update(CBrickPlugInUpdateContext* pContext) override;
};
