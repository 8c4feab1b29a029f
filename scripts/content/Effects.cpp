// The round's look: the "Deep Water" background definition with its backdrop and the "Score Board Frame", the
// count-down badge, the spark sequences "Small Gore", "UnderwaterBlueSmall" and
// "UnderwaterBlueParticle", and "Sounds/Default Spark.wav".
#include "Content.h"
#include "ContentAudio.h"
#include "ContentCanvas.h"

#include "files/File.h"

#include <agg_conv_curve.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const int kWidth = 800, kHeight = 600;
// The play area beside the score board.
const double kFieldLeft = 11, kFieldTop = 10, kFieldRight = 626, kFieldBottom = 600;

// Deep water: a sea green that darkens downwards (well apart from the windows' navy), with slanting shafts of light and
// a sandy floor.
CContentCanvas DrawBackdrop()
{
    CContentCanvas Picture(kWidth, kHeight);
    Picture.Paint(
        [](double, double y) { return Mix(Rgb(40, 130, 170), Rgb(10, 50, 80), static_cast<float>(y / kHeight)); });
    for (int Shaft = 0; Shaft < 5; ++Shaft)
    {
        const double x = 60 + Shaft * 130;
        agg::path_storage Light;
        Light.move_to(x, 0);
        Light.line_to(x + 50, 0);
        Light.line_to(x + 190, kHeight);
        Light.line_to(x + 90, kHeight);
        Light.close_polygon();
        Picture.Fill(Light,
                     [](double, double y) { return Rgb(160, 220, 255, static_cast<int>(26 * (1.0 - y / kHeight))); });
    }
    agg::path_storage Floor;
    Floor.move_to(0, kHeight);
    for (int x = 0; x <= kWidth; x += 20)
        Floor.line_to(x, 572 + 8 * std::sin(x * 0.021) + 4 * std::sin(x * 0.057));
    Floor.line_to(kWidth, kHeight);
    Floor.close_polygon();
    Picture.Fill(Floor, [](double, double y) { return Mix(Rgb(92, 84, 60), Rgb(40, 36, 28), (y - 560) / 40.0); });
    return Picture;
}

// The panel right of the play area and a thin rim round the field; clear over the field itself.
CContentCanvas DrawScoreBoard()
{
    CContentCanvas Picture(kWidth, kHeight);
    Picture.Paint([](double, double) { return Rgb(0, 0, 0, 0); });
    agg::path_storage Panel = Rectangle(kFieldRight, 0, kWidth, kHeight);
    Picture.Fill(Panel, [](double x, double) {
        return Mix(Rgb(22, 30, 46, 235), Rgb(10, 14, 24, 245), static_cast<float>((x - kFieldRight) / 174.0));
    });
    agg::path_storage Left = Rectangle(0, 0, kFieldLeft, kHeight);
    Picture.Fill(Left, Rgb(10, 14, 24, 245));
    agg::path_storage Top = Rectangle(kFieldLeft, 0, kFieldRight, kFieldTop);
    Picture.Fill(Top, Rgb(10, 14, 24, 245));
    agg::path_storage Rim = Rectangle(kFieldLeft - 1.5, kFieldTop - 1.5, kFieldRight + 1.5, kFieldBottom + 4);
    Picture.Stroke(Rim, 2.0, Rgb(120, 170, 220));
    // Wells behind the ticker and the message panel.
    agg::path_storage Ticker = RoundedRectangle(632, 310, 794, 342, 5);
    Picture.Fill(Ticker, Rgb(0, 0, 0, 200));
    agg::path_storage Panel2 = RoundedRectangle(636, 374, 792, 566, 8);
    Picture.Fill(Panel2, Rgb(0, 0, 0, 170));
    Picture.Stroke(Panel2, 1.5, Rgb(80, 120, 170));
    return Picture;
}

CContentCanvas DrawBadge()
{
    CContentCanvas Picture(30, 30);
    agg::path_storage Disc = Circle(15, 15, 13);
    Picture.Fill(Disc, Rgb(10, 20, 40, 190));
    Picture.Stroke(Disc, 2.0, Rgb(255, 214, 110));
    return Picture;
}

// Frames of a dot of Size pixels that fades from Colour over Frames frames; bubbles get a bright rim.
std::vector<CContentCanvas> DrawDots(int Size, SColour Colour, int Frames, bool bBubble)
{
    std::vector<CContentCanvas> Out;
    for (int i = 0; i < Frames; ++i)
    {
        CContentCanvas Picture(Size, Size);
        const float t = static_cast<float>(i) / static_cast<float>(Frames);
        const double c = Size / 2.0, r = Size / 2.0 - 0.8;
        agg::path_storage Dot = Circle(c, c, bBubble ? r : r * (1.0 - 0.5 * t));
        if (bBubble)
        {
            Picture.Fill(Dot, WithAlpha(Colour, 0.35f * (1.0f - t)));
            Picture.Stroke(Dot, 1.0, WithAlpha(Rgb(220, 245, 255), 0.9f * (1.0f - t)));
        }
        else
            Picture.Fill(Dot, WithAlpha(Colour, 1.0f - 0.7f * t));
        Out.push_back(Picture);
    }
    return Out;
}

bool WriteDots(const char* Name, const std::vector<CContentCanvas>& Frames, float FramesPerSecond)
{
    std::vector<const CContentCanvas*> Pointers;
    for (const CContentCanvas& Frame : Frames)
        Pointers.push_back(&Frame);
    SSequenceOptions Options;
    Options.FramesPerSecond = FramesPerSecond;
    return WriteSequence("Resources/Effects", Name, Pointers, Options);
}

// A short bright crackle.
bool WriteSparkSound()
{
    const int Rate = 22050;
    SStereo Spark(Rate, 0.12);
    CNoise Noise(4242);
    for (std::size_t i = 0; i < Spark.Frames(); ++i)
    {
        const double t = static_cast<double>(i) / Rate;
        Spark.Add(i, Noise.Next() * static_cast<float>(std::exp(-t * 45.0)) * 0.6f, 0.f);
    }
    AddBell(Spark, 0.0, 96, 0.25f, 0.f, 0.03, 2.5, 1.0);
    Master(Spark, 0.6f);
    return WriteWave("Sounds/Default Spark.wav", Spark, true);
}
} // namespace

bool MakeEffects()
{
    SFrameOptions Opaque;
    Opaque.bRunLength = false;
    Opaque.bCropColour0 = false;
    SFrameOptions Overlay;
    Overlay.bCropColour0 = false; // drawn at (0, 0) over the whole screen
    SFrameOptions Centred;
    Centred.bCentreHotSpot = true;
    const std::string Definition = "CBackgroundDefinition\r\n{\r\nDraw Shadows=1\r\nBackground Image=Deep Water\r\n"
                                   "Show Scoreboard=1\r\n" +
                                   BackgroundMusic("Night Lanterns.ogg") + "}\r\n";
    return WriteFrame("Resources/Backgrounds/Deep Water", DrawBackdrop(), Opaque) &&
           WriteFrame("Resources/Backgrounds/Score Board Frame", DrawScoreBoard(), Overlay) &&
           WriteFrame("Resources/Count Down Badge", DrawBadge(), Centred) &&
           WriteTextFile("Resources/Backgrounds/Tavolin/Deep Water.Background", Definition) &&
           WriteDots("Small Gore", DrawDots(5, Rgb(170, 20, 20), 6, false), 18.f) &&
           WriteDots("UnderwaterBlueSmall", DrawDots(6, Rgb(120, 190, 255), 8, true), 12.f) &&
           WriteDots("UnderwaterBlueParticle", DrawDots(10, Rgb(120, 190, 255), 10, true), 12.f) && WriteSparkSound();
}
