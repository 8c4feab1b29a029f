// Fuzz target: a TrueType face opened from the input's bytes through the file layer at a size the first byte
// chooses, then a few characters rendered into letters.
#include "FuzzSupport.h"

#include "blit/BlitType.h"
#include "frames/Color.h"
#include "frames/Frame.h"
#include "frames/FreeTypeFontFace.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    InitBlitters();
    const SFuzzInput Input(pData, Size);
    if (!FuzzWriteFile("Face.ttf", Input.pRest, Input.RestSize)) return 0;
    CFreeTypeFontFace Face;
    if (!Face.Open("Face.ttf", 3.0f + static_cast<float>(Input.Selector % 70), nullptr)) return 0;
    const CColor White(255, 255, 255, 255);
    for (const unsigned short Code : {0x41u, 0x67u, 0x20u, 0x416u, 0xFFFFu})
    {
        CFrame Letter;
        if (!Face.RenderGlyph(&Letter, Code, &White)) continue;
        // Every letter stays within the size the face allows.
        if (static_cast<int>(Letter.GetWidth()) > Face.GetMaxLetterSize() ||
            static_cast<int>(Letter.GetHeight()) > 2 * Face.GetMaxLetterSize())
            std::abort();
    }
    return 0;
}
