// Fuzz target: a font description (the object text of a font or bitmap font) up to the input's first zero byte,
// and after it an image (width and height bytes, then 32-bit pixels) that a bitmap font cuts its letters from; the
// font then measures and wraps a text. The default face is DejaVu Sans below Resources/.
#include "FuzzSupport.h"

#include "blit/BlitType.h"
#include "frames/Font.h"
#include "frames/FontBitmap.h"
#include "frames/Frame.h"
#include "frames/FreeTypeFontFace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace
{
void SetUpFace()
{
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    std::error_code Error;
    std::filesystem::create_directories(FuzzRoot() + "/Resources", Error);
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                               FuzzRoot() + "/Resources/!default.ttf", Error);
    if (Error)
    {
        std::fprintf(stderr, "DejaVuSans.ttf is missing: install fonts-dejavu-core\n");
        std::abort();
    }
    InitBlitters();
    SetGameBitDepth(16);
    LoadFontFaceList();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    SetUpFace();
    const uint8_t* pEnd = static_cast<const uint8_t*>(std::memchr(pData, 0, Size));
    const size_t TextSize = pEnd ? static_cast<size_t>(pEnd - pData) : Size;
    // Only font classes: the object text target covers the rest, some of which set up files this target needs.
    if (TextSize < 5 || std::memcmp(pData, "CFont", 5) != 0) return 0;
    CObject* pObject = CObject::CreateFromText(pData, static_cast<int>(TextSize));
    if (!pObject) return 0;
    if (pObject->IsA(CFont::SGetClassInfo()))
    {
        CFont* pFont = static_cast<CFont*>(pObject);
        const uint8_t* pImage = pEnd ? pEnd + 1 : pData + Size;
        const size_t ImageSize = static_cast<size_t>(pData + Size - pImage);
        if (pFont->IsA(CFontBitmap::SGetClassInfo()) && ImageSize >= 2)
        {
            CFrame Image;
            const int Width = pImage[0], Height = pImage[1];
            Image.Create(Width, Height, 32);
            const size_t Bytes = std::min(ImageSize - 2, static_cast<size_t>(Width) * Height * 4);
            if (Image.m_pBuffer) std::memcpy(Image.m_pBuffer, pImage + 2, Bytes);
            static_cast<CFontBitmap*>(pFont)->BuildLetters(&Image);
            static_cast<CFontBitmap*>(pFont)->m_bLettersBuilt = 1;
        }
        CJString Text("Fuzz the font: 0123 abc\nxyz");
        pFont->GetTextWidth(Text);
        pFont->GetLineHeight();
        pFont->WordWrap(Text, 40);
        pFont->GetLayoutHeight(Text, 60, 1, 1, 5, 5, 2, 0, 0);
        CFrame Dest;
        Dest.Create(64, 32, 16);
        pFont->DrawText(&Dest, 2, 16, Text, 1, '0');
    }
    delete pObject;
    return 0;
}
