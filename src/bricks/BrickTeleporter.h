// CBrickTeleporter: the teleporter brick.
#pragma once

#include "bricks/BrickBase.h"

// STAND-IN: the teleporter is Bricks 3's (its style sheet's "Type" and group, carrying balls from entry to exit, its
// firing sequence). Until then a teleporter brick only tells whether it is an exit and counts its firings: what the
// main menu's ball launch asks of it.
class CBrickTeleporter : public CBrickBase
{
public:
    // A random exit among the teleporters of the playfield's brick list (picked by the game's generator over the
    // candidates in list order); null when there is none.
    static CBrickTeleporter* PickRandomExit();
    static void PlayFireAnimation(CBrickTeleporter* pBrick);

    bool m_bExit = true;
    int m_NumFirings = 0;
};
