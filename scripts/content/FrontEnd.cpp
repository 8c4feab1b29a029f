// The front end's pictures and its options object: the windows' shared textures, the channel picture's filler and
// overlay, and "Main Menu Options" (the button column centred at x 400 from y 260).
#include "Content.h"
#include "ContentCanvas.h"

#include "files/File.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// A repeatable grain in -1 ... 1 for a pixel.
double Grain(int x, int y, uint32_t Seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ Seed;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xFFFF) / 32767.5 - 1.0;
}

// Sea-slate panel stone, 64 x 64 so that it tiles: a fine grain over two soft waves that wrap at the edges.
bool MakeWindowTexture()
{
    CContentCanvas Stone(64, 64);
    constexpr double kTwoPi = 6.28318530717958647692;
    Stone.Paint([](double x, double y) {
        const double Wave =
            0.5 * std::sin(kTwoPi * (x + 2.0 * y) / 64.0) + 0.5 * std::sin(kTwoPi * (3.0 * x - y) / 64.0);
        const double Tone = 0.5 + 0.06 * Wave + 0.035 * Grain(static_cast<int>(x), static_cast<int>(y), 0x51A7E);
        return Mix(Rgb(52, 70, 86), Rgb(110, 132, 146), static_cast<float>(Tone));
    });
    SFrameOptions Options;
    Options.bRunLength = false;
    Options.bCropColour0 = false;
    Options.bDither = false;
    return WriteFrame("Interface/Textures/Window Texture", Stone, Options);
}

// A title-bar tile, 8 x 32: a blend from Top to Bottom with a bright line along the top.
bool MakeTitleTile(const char* Name, const SColour& Top, const SColour& Bottom)
{
    CContentCanvas Tile(8, 32);
    Tile.Paint([&](double, double y) {
        if (y < 1.0) return Mix(Top, Rgb(255, 255, 255), 0.35f);
        return Mix(Top, Bottom, static_cast<float>((y - 1.0) / 31.0));
    });
    SFrameOptions Options;
    Options.bRunLength = false;
    Options.bCropColour0 = false;
    Options.bDither = false;
    return WriteFrame(std::string("Interface/Textures/") + Name, Tile, Options);
}

constexpr int kLogoWidth = 160, kLogoHeight = 56;

// What the channel picture shows when the distribution brings none: a deep-water panel with a row of bubbles.
bool MakeChannelLogoFiller()
{
    CContentCanvas Filler(kLogoWidth, kLogoHeight);
    Filler.Paint(
        [](double, double y) { return Mix(Rgb(18, 60, 96), Rgb(6, 22, 42), static_cast<float>(y / kLogoHeight)); });
    for (int i = 0; i < 7; ++i)
    {
        const double x = 20.0 + i * 20.0, y = 28.0 + 9.0 * std::sin(i * 1.3);
        const double r = 3.0 + (i % 3) * 1.5;
        agg::path_storage Bubble = Circle(x, y, r);
        Filler.Fill(Bubble, Rgb(150, 215, 250, 70));
        Filler.Stroke(Bubble, 1.0, Rgb(190, 235, 255, 160));
    }
    SFrameOptions Options;
    Options.bRunLength = false;
    Options.bCropColour0 = false;
    return WriteFrame("Resources/Channel Logo Filler", Filler, Options);
}

// A rounded golden frame around the picture, clear inside.
bool MakeChannelLogoOverlay()
{
    CContentCanvas Overlay(kLogoWidth, kLogoHeight);
    Overlay.Paint([](double, double) { return Rgb(0, 0, 0, 0); });
    agg::path_storage Rim = RoundedRectangle(2.0, 2.0, kLogoWidth - 2.0, kLogoHeight - 2.0, 8.0);
    Overlay.Stroke(Rim, 3.0, Rgb(214, 176, 92));
    agg::path_storage Inner = RoundedRectangle(4.5, 4.5, kLogoWidth - 4.5, kLogoHeight - 4.5, 6.0);
    Overlay.Stroke(Inner, 1.0, Rgb(255, 236, 180, 170));
    return WriteFrame("Resources/Channel Logo Overlay", Overlay, SFrameOptions());
}

} // namespace

bool MakeFrontEnd()
{
    return MakeWindowTexture() && MakeTitleTile("Window Title Tile", Rgb(58, 112, 160), Rgb(20, 48, 92)) &&
           MakeTitleTile("Inactive Window Title Tile", Rgb(120, 124, 130), Rgb(78, 80, 86)) &&
           MakeChannelLogoFiller() && MakeChannelLogoOverlay() &&
           WriteTextFile("Resources/Main Menu Options.Object.txt", "CMainMenuOptions\r\n{\r\n"
                                                                   "JWindow Skin Theme=Tavolin\r\n"
                                                                   "First Button Position=400,260\r\n"
                                                                   "Space Between Buttons=8\r\n"
                                                                   "Stretch All Buttons To Widest Width=1\r\n"
                                                                   "Channel Logo Position=486,519\r\n"
                                                                   "Channel Logo Filler=Channel Logo Filler\r\n"
                                                                   "Channel Logo Overlay=Channel Logo Overlay\r\n"
                                                                   "}\r\n");
}
