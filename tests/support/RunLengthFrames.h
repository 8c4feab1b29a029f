// Builds 16-bit run-length frames (opaque runs, translucent runs and their alpha plane) for tests and benchmarks.
#pragma once

#include "foundation/Types.h"

#include <vector>

class CFrame;

// Pixels of alpha 255 go to the opaque runs, alpha 1..254 to the translucent runs; alpha 0 (or, without alphas,
// pixel value 0) is a hole. Repeated values become fill runs, others copy runs; MaxRun caps the drawn runs (1..63).
void MakeRunLength16(CFrame& Frame, int Width, int Height, const std::vector<u16>& Pixels,
                     const std::vector<u8>* pAlphas = nullptr, int MaxRun = 63);
