// The star fish hand-over.
#include "bricks/BrickStarfish.h"

bool GiveStarfishToNearestBall(const CFPoint*)
{
    return false;
}
