// Front-end test fixture and pixel helpers.
#include "FrontEndTestSupport.h"

#include "blit/BlitType.h"
#include "frames/Frame.h"
#include "frames/FreeTypeFontFace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace
{
const char* const kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

void FrontEndTest::SetUp()
{
    DataRootTest::SetUp();
    // GTEST_SKIP returns from this function only, so a derived SetUp must test IsSkipped() before
    // it goes on.
    if (!std::filesystem::exists(kFace)) GTEST_SKIP() << kFace << " is missing: install fonts-dejavu-core";
    std::filesystem::create_directories(PathOf("Data/Resources"));
    std::filesystem::copy_file(kFace, PathOf("Data/Resources/!default.ttf"));
    InitBlitters();
    SetGameBitDepth(16);
    LoadFontFaceList();
}

u32 Pixel16(const CFrame& Frame, int x, int y)
{
    u16 Value;
    // The row table counts pixels, not bytes, so x is added before the doubling.
    std::memcpy(&Value, Frame.m_pBuffer + (Frame.m_pRowTable[y] + x) * 2, 2);
    return Value;
}

int Red16(const CFrame& Frame, int x, int y)
{
    // Five bits are stretched to 0..255 with the fraction dropped: 31 gives 255, and 16 gives 4080
    // / 31 = 131.
    return static_cast<int>((Pixel16(Frame, x, y) >> 11) & 31) * 255 / 31;
}

int Green16(const CFrame& Frame, int x, int y)
{
    return static_cast<int>((Pixel16(Frame, x, y) >> 5) & 63) * 255 / 63;
}
