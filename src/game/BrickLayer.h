// CBrickLayer: the interface of the machines that lay a round's bricks on screen and then put the ball in play; the
// playfield drives it, the machines are brick kinds (bricks/BrickLayerGantry.h).
#pragma once

#include "object/Object.h"

class CBrickLayout;
class CFrameInterface;

// The interface of a laying machine; the general object "Brick Layer" decides which one the game uses. Start builds
// the layout with hidden bricks and begins to lay them; when the machine is done (or skipped) it finishes: every
// hidden brick that a layer lays is shown, the machine stops and the playfield puts the ball in play.
class CBrickLayer : public CObject
{
    DECLARE_CLASS_INFO(CBrickLayer)
    static void DeclareProperties() {}

public:
    virtual void Start(CBrickLayout* pLayout) = 0;
    // One update of 1/60 s.
    virtual void Update() = 0;
    virtual void Draw(CFrameInterface* pFrame) = 0;
    // True from Start until the machine finished.
    virtual bool IsActive() = 0;
    // While active: reveals every brick still to be laid and finishes at once.
    virtual void Skip() = 0;

protected:
    // Shows, in list order, every invisible brick whose "Spawned by Brick Layer" is set.
    static void RevealLaidBricks();
};
