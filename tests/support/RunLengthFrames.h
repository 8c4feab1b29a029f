// Builds run-length frames for tests and benchmarks: 16- and 24-bit frames with opaque runs, translucent runs and
// their alpha plane, and 8-bit frames with colour-0 planes by opacity.
#pragma once

#include "foundation/Types.h"

#include <vector>

class CFrame;

// Pixels of alpha 255 go to the opaque runs, alpha 1..254 to the translucent runs; alpha 0 (or, without alphas,
// pixel value 0) is a hole. Repeated values become fill runs, others copy runs; MaxRun caps the drawn runs (1..63).
void MakeRunLength16(CFrame& Frame, int Width, int Height, const std::vector<u16>& Pixels,
                     const std::vector<u8>* pAlphas = nullptr, int MaxRun = 63);
// The same for 24-bit pixels (0xRRGGBB, stored blue, green, red).
void MakeRunLength24(CFrame& Frame, int Width, int Height, const std::vector<u32>& Pixels,
                     const std::vector<u8>* pAlphas = nullptr, int MaxRun = 63);
// 8-bit colour-0 planes: index 0 is a hole, any other index goes to the plane of its slot (0 main, 1 to 4 the 80,
// 60, 40 and 20 % planes).
void MakeRunLengthPlanes8(CFrame& Frame, int Width, int Height, const std::vector<u8>& Pixels,
                          const std::vector<u8>& Slots, int MaxRun = 63);
