// The game's control sets and their default bindings.
#include "game/TavolinControls.h"

#include "files/LocalizedText.h"
#include "foundation/Debug.h"
#include "frontend/ConfigControl.h"

namespace
{
// Builds a player slot's control set: two one-shot controls are declared first, then bound to keys
// and buttons chosen by slot, and finally stored as defaults before saved bindings are loaded.
CLocalizedString g_ShootText("Shoot");
CLocalizedString g_TimeoutText("Timeout");
CLocalizedString g_GeneralText("General");
} // namespace

CConfigControl* CreateTavolinControls(int PlayerSlot)
{
    CConfigControl* pSet = JNEW CConfigControl(1, PlayerSlot, -1, 2);
    pSet->SetControl(kControlShoot, g_GeneralText.GetpChars(), g_ShootText.GetpChars(), CONTROL_ONE_SHOT, 250, 0, 0);
    pSet->SetControl(kControlTimeout, g_GeneralText.GetpChars(), g_TimeoutText.GetpChars(), CONTROL_ONE_SHOT, 250, 0,
                     0);
    switch (PlayerSlot)
    {
    case 0:
        pSet->SetBinding(kControlShoot, 0x39, 0, 1, 1);   // Space, joystick 1, left mouse button
        pSet->SetBinding(kControlTimeout, 0x01, 0, 2, 2); // Escape, joystick 2, right mouse button
        break;
    case 1:
        pSet->SetBinding(kControlShoot, 0x4C, 0, 1, 0); // keypad 5
        break;
    // Takes slot 2 and any other value. As in slot 1, Timeout gets no binding here.
    default:
        pSet->SetBinding(kControlShoot, 0x1D, 0, 1, 0); // left Control
        break;
    }
    // Defaults are stored while the set holds just the bindings above, before loading can change
    // them.
    pSet->StoreDefaults();
    pSet->LoadBindings(nullptr);
    return pSet;
}
