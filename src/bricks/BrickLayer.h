// CBrickLayer: the machine that lays a round's bricks on screen and then puts the ball in play.
#pragma once

#include "object/Object.h"

class CBrickLayout;
class CFrameInterface;

// STAND-IN: the laying machines are Bricks 1's (the gantry and the arms). This one builds the layout with hidden
// bricks, and on its first update after Start (or on Skip) shows them all and hands over to the playfield's
// StartBallInPlay. It is the class of the general object "Brick Layer" until then.
class CBrickLayer : public CObject
{
    DECLARE_CLASS_INFO(CBrickLayer)
    static void DeclareProperties() {}

public:
    CBrickLayer() = default;

    virtual void Start(CBrickLayout* pLayout);
    virtual void Update();
    virtual bool IsActive() { return m_bActive; }
    // Finishes the laying at once.
    virtual void Skip();
    virtual void Draw(CFrameInterface*) {}

protected:
    // Shows every brick sprite of the playfield.
    static void RevealAllBricks();

    bool m_bActive = false;
};
