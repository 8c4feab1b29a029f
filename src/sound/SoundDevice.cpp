// CSoundDevice: the one sound output device.
#include "sound/SoundDevice.h"

// STAND-IN: no device exists until the sound layer is built.
CSoundDevice* CSoundDevice::GetHardwareDevice()
{
    return nullptr;
}

// STAND-IN: nothing plays yet.
int CSoundDevice::StopAllSounds()
{
    return 1;
}
