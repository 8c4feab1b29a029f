// The game's controls: "Shoot" and "Timeout" for each of the three player slots.
#pragma once

class CConfigControl;

enum
{
    kControlShoot = 0,
    kControlTimeout = 1
};

// A new control set for player slot 0, 1 or 2 with the game's two controls and the slot's default bindings
// (key codes are PC scan codes).
CConfigControl* CreateTavolinControls(int PlayerSlot);
