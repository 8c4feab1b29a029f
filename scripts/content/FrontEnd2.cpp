// The pieces around play: the start-up picture "CompanyLogo" with its overlay text (the product name and version),
// the splash's overlay text, the message box font "Big White", the lit score-board font "Highlighted Numbers", the
// score board's picture "Advertisement" (144 x 146) and the ring burst "Number Changed" played at a changed value.
#include "Content.h"
#include "ContentCanvas.h"

#include "frames/Font.h"
#include "shell/FrameOverlayOptions.h"
#include "shell/VersionText.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
bool WriteFont(const char* Name, float PointSize, const SColour& Colour)
{
    CFont Font;
    Font.SetPropertiesToDefaults();
    Font.m_PointSize = PointSize;
    Font.m_Color = CColor(static_cast<u8>(Colour.r * 255.f + 0.5f), static_cast<u8>(Colour.g * 255.f + 0.5f),
                          static_cast<u8>(Colour.b * 255.f + 0.5f), 255);
    return WriteObject(&Font, std::string("Resources/Fonts/") + Name + ".FONT.TXT");
}

// Deep water with three rising rings of light: the panel's own picture when the distribution brings none.
bool MakeAdvertisement()
{
    CContentCanvas Picture(144, 146);
    Picture.Paint([](double, double y) { return Mix(Rgb(10, 40, 80), Rgb(2, 10, 24), static_cast<float>(y / 146.0)); });
    const double Centres[3][3] = {{48, 98, 26}, {98, 60, 20}, {66, 30, 12}};
    for (const auto& Ring : Centres)
    {
        agg::path_storage Outer = Circle(Ring[0], Ring[1], Ring[2]);
        Picture.Fill(Outer, Rgb(150, 220, 255, 150));
        agg::path_storage Inner = Circle(Ring[0], Ring[1], Ring[2] - 4);
        Picture.Fill(Inner, Rgb(8, 36, 70, 230));
    }
    SFrameOptions Options;
    Options.bRunLength = false;
    Options.bCropColour0 = false;
    return WriteFrame("Resources/Advertisement", Picture, Options);
}

// Four frames of a ring that widens and fades.
bool MakeNumberChangedEffect()
{
    std::vector<CContentCanvas> Frames;
    for (int i = 0; i < 4; ++i)
    {
        Frames.emplace_back(32, 32);
        CContentCanvas& Frame = Frames.back();
        const double Radius = 5.0 + 3.5 * i;
        const double Alpha = (230 - 50 * i) / 255.0;
        Frame.Paint([Radius, Alpha](double x, double y) {
            const double Off = std::fabs(std::hypot(x - 16.0, y - 16.0) - Radius);
            const double Cover = Off < 1.0 ? 1.0 : Off < 2.0 ? 2.0 - Off : 0.0;
            return Rgb(255, 236, 150, static_cast<int>(255.0 * Alpha * Cover));
        });
    }
    std::vector<const CContentCanvas*> Pointers;
    for (const CContentCanvas& Frame : Frames)
        Pointers.push_back(&Frame);
    SSequenceOptions Options;
    Options.FramesPerSecond = 20.f;
    return WriteSequence("Resources", "Number Changed", Pointers, Options);
}
// Options of one text overlay: Text at (x, y), Width wide, centred (Justification 1) or from the left (0).
bool WriteTextOverlay(const std::string& Path, const char* Text, int x, int y, unsigned Width, int Justification = 1)
{
    CFrameOverlayOptions Options;
    Options.SetPropertiesToDefaults();
    CFrameOverlayTextOverlay* pText = JNEW CFrameOverlayTextOverlay;
    pText->SetPropertiesToDefaults();
    pText->m_TextString = CEnglishAndLocalizedString(Text, Text);
    pText->m_TextBoundsLeft = CPoint(x, y);
    pText->m_TextBoundsWidth = Width;
    pText->m_Justification = Justification;
    Options.m_ListOfOverlays.Add(pText);
    return WriteObject(&Options, Path);
}

// A quiet emblem: a ring of light round a ball on deep blue, with room for the name and version below it.
bool MakeCompanyLogo()
{
    constexpr int kWidth = 480, kHeight = 300;
    CContentCanvas Picture(kWidth, kHeight);
    Picture.Paint([](double x, double y) {
        const double d = std::hypot(x - kWidth / 2.0, y - 110.0) / 260.0;
        return Mix(Rgb(14, 40, 78), Rgb(2, 8, 20), static_cast<float>(d > 1.0 ? 1.0 : d));
    });
    agg::path_storage Outer = Circle(kWidth / 2.0, 110, 70);
    Picture.Fill(Outer, Rgb(140, 210, 255, 200));
    agg::path_storage Inner = Circle(kWidth / 2.0, 110, 62);
    Picture.Fill(Inner, Rgb(8, 28, 58));
    agg::path_storage Ball = Circle(kWidth / 2.0, 110, 24);
    Picture.Fill(Ball, Rgb(235, 245, 255));
    SFrameOptions Options;
    Options.bRunLength = false;
    Options.bCropColour0 = false;
    if (!WriteFrame("Resources/CompanyLogo", Picture, Options)) return false;
    const std::string Text = std::string(GetProductNameChars()) + "\nVersion %s[version]";
    return WriteTextOverlay("Resources/CompanyLogo.FOO", Text.c_str(), 0, 210, kWidth);
}
} // namespace

bool MakeFrontEnd2()
{
    // The splash's words sit on its black foot right of the spinner ("Loading Feedback Display Options" puts it at
    // x 316): read from the left, so that words of any length leave it clear, spinner and words about the middle.
    return MakeCompanyLogo() && WriteTextOverlay("Resources/Splash.FOO", "Loading the game...", 356, 560, 400, 0) &&
           WriteFont("Big White", 18.f, Rgb(255, 255, 255)) &&
           WriteFont("Highlighted Numbers", 13.f, Rgb(255, 224, 96)) && MakeAdvertisement() &&
           MakeNumberChangedEffect();
}
