// CBlitAmplifyLight: the light-brightening blit type ("Blend Amplify Light") and its amplify tables.
#pragma once

#include "blit/BlitType.h"

// Brightens what is already drawn: each 5-bit channel d of the destination becomes min(31, round(d + d s / 31)) for
// the source channel s, so black leaves the destination as it was and white doubles it. Only 16-bit run-length
// sources with an alpha plane are amplified (at level 1.0; their translucent pixels turn white at every level);
// other formats take the plain or blending loops that other blit types use too. 8-bit pairs need the type's own
// 256 x 256 palette table (index = source x 256 + destination) and draw nothing without it.
class CBlitAmplifyLight : public CBlitType
{
public:
    CBlitAmplifyLight();
    ~CBlitAmplifyLight() override = default;
};

// Indexed by destination channel x 32 + source channel (5 bits each); the amplified channel in its 5-6-5 place
// (green keeps only its top five bits, the lowest green bit is 0).
extern u16 g_AmplifyRed565Table[1024];
extern u16 g_AmplifyGreen565Table[1024];
extern u16 g_AmplifyBlue565Table[1024];

// One 5-6-5 destination pixel amplified by a source pixel through the tables.
u32 Amplify565(u32 Dest, u32 Source);

CBlitAmplifyLight& GetBlitAmplifyLight();
