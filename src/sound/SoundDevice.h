// CSoundDevice: the one sound output device.
#pragma once

// STAND-IN: the sound layer is not built yet. This holds only what the quit sequence asks of the device: stopping
// every playing sound. There is no device until the sound layer makes one.
class CSoundDevice
{
public:
    // The device, or null while none exists.
    static CSoundDevice* GetHardwareDevice();
    // Stops every playing sound; returns 1.
    int StopAllSounds();
};
