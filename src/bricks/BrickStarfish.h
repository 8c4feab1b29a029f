// The star fish hand-over: a star fish for the ball nearest a point.
#pragma once

class CFPoint;

// STAND-IN: the star fish bricks and ball plug-in are Bricks 3's; until then no ball takes a star fish and this
// answers false, so a ship keeps its pending star fish.
// With a point, the ball without a star fish nearest it; without one, the last such ball. True when a ball received
// a new star fish.
bool GiveStarfishToNearestBall(const CFPoint* pPoint);
