// The round files: normal style sheets of the "Common" theme, a "Common" background, the "Template" round, the
// campaign's first rounds with their rings and thumbnails, the main menu's backdrop rounds, the "Large Folder"
// picture of rounds without a thumbnail, and the thumbnail capture every round shares.
#include "Content.h"
#include "ContentCanvas.h"

#include "blit/BlitFilterScale.h"
#include "bricks/BrickBasicDestructible.h"
#include "bricks/BrickPowerup.h"
#include "bricks/BrickStyleSheet.h"
#include "files/File.h"
#include "files/MemFileBuf.h"
#include "frames/Color.h"
#include "frames/Frame.h"
#include "game/Playfield.h"
#include "game/PowerUpBase.h"
#include "math/Random.h"
#include "rounds/BrickLayout.h"
#include "sprites/Background.h"
#include "sprites/ParticleGenerator.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const kSheetFolder = "Resources/Brick Style Sheets/";
const char* const kCommonBackground = "Backgrounds/Common/Common";

// The normal style sheets the rounds are made of, and the colour each is drawn in on a thumbnail.
struct SSheet
{
    const char* Name;
    SColour Colour;
};
const SSheet kCommonSheets[] = {{"Normal Red", Rgb(222, 72, 64)},
                                {"Normal Green", Rgb(60, 184, 112)},
                                {"Normal Gold", Rgb(232, 176, 48)},
                                {"Normal", Rgb(70, 130, 230)}};

bool CopyFile(const std::string& From, const std::string& To)
{
    std::unique_ptr<CMemFileBuf> pSource(CMemFileBuf::CreateFromFile(From.c_str(), CFile::modeRead));
    CFile Out;
    const int Length = pSource ? static_cast<int>(pSource->GetLengthU32()) : 0;
    if (!pSource || !Out.Open(To.c_str(), CFile::modeCreateFolders | CFile::modeCreate | CFile::modeWrite) ||
        Out.Write(pSource->GetData(), Length) != Length || !Out.Close())
    {
        std::fprintf(stderr, "Cannot copy %s to %s\n", From.c_str(), To.c_str());
        return false;
    }
    return true;
}

bool WriteText(const std::string& Path, const std::string& Text)
{
    CFile File;
    const int Length = static_cast<int>(Text.size());
    if (!File.Open(Path.c_str(), CFile::modeCreateFolders | CFile::modeCreate | CFile::modeWrite) ||
        File.Write(Text.data(), Length) != Length || !File.Close())
    {
        std::fprintf(stderr, "Cannot write %s\n", Path.c_str());
        return false;
    }
    return true;
}

// The normal style sheets of the "Common" theme: copies of the plain ones, unless the theme has some already.
bool MakeCommonStyleSheets()
{
    CBrickStyleSheetArray* pSheets = CBrickStyleSheetArray::Instance();
    pSheets->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    for (unsigned i = 0; i < pSheets->GetNumItems(); ++i)
        if (CJString(pSheets->GetItemName(static_cast<int>(i))).CompareNoCaseN("Common/", 7) == 0) return true;
    for (const SSheet& Sheet : kCommonSheets)
        if (!CopyFile(std::string(kSheetFolder) + Sheet.Name + ".BrickStyleSheet",
                      std::string(kSheetFolder) + "Common/" + Sheet.Name + ".BrickStyleSheet"))
            return false;
    pSheets->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    return true;
}

// A background of the "Common" theme, unless one exists: the deep water backdrop beside the score board.
bool MakeCommonBackground()
{
    CBackgroundDefinitionList* pList = CBackgroundDefinitionList::Instance();
    pList->Init("Background Definition", "Resources", 0);
    for (unsigned i = 0; i < pList->GetNumItems(); ++i)
    {
        CJString Folder;
        CJString File;
        CJString(pList->GetItemName(static_cast<int>(i))).SplitPath(&Folder, &File);
        CJString Theme;
        Folder.SplitPath(nullptr, &Theme);
        if (Theme.CompareNoCase("Common") == 0 || File.CompareNoCase("Common") == 0) return true;
    }
    if (!WriteText(std::string("Resources/") + kCommonBackground + ".Background",
                   "CBackgroundDefinition\r\n{\r\nDraw Shadows=1\r\nBackground Image=Deep Water\r\n"
                   "Show Scoreboard=1\r\n" +
                       BackgroundMusic("Bright Rally.ogg") + "}\r\n"))
        return false;
    pList->Init("Background Definition", "Resources", 0);
    return true;
}

// Placed-brick codes besides the indexes into kCommonSheets.
constexpr int kRing = -1;
constexpr int kEmpty = -2;
constexpr int kGift = -3;

struct SPlacedBrick
{
    int Sheet; // index into kCommonSheets, kRing for a coin or kGift for a power-up brick
    float CentreX, CentreY;
};

// One round: its name, text, bricks (by centre) and the power-ups its power-up bricks let fall, one type each in
// turn.
struct SRound
{
    const char* File;
    const char* DisplayName;
    std::vector<SPlacedBrick> Bricks;
    std::vector<const char*> Gifts;
};

// A power-up brick that always lets the power-up type Gift fall; null (reported) when either is missing.
CBrickBase* MakeGiftBrick(const char* Gift)
{
    const int Sheet = CBrickStyleSheetArray::Instance()->Find("Power-Up Brick", -1);
    const int Type = CPowerUpTypeArray::Instance()->Find(Gift, -1);
    if (Sheet <= 0 || Type <= 0)
    {
        std::fprintf(stderr, "The power-up brick or the power-up %s is missing\n", Gift);
        return nullptr;
    }
    auto* pBrick = static_cast<CBrickBase*>(
        CBrickStyleSheetArray::Instance()->GetItem(Sheet)->GetBrickClassInfo()->CreateObject(__FILE__, __LINE__));
    pBrick->SetPropertiesToDefaults();
    pBrick->m_StyleSheetIndex = Sheet;
    if (auto* pGift = dynamic_cast<CBrickPowerup*>(pBrick)) pGift->m_PowerUpWhiteList.Add(Type);
    return pBrick;
}

// Writes Resources/<File>.Tavolin on the "Common" background, with its thumbnail when asked. A round with coins
// needs the "Coin" style sheet, one with gifts the "Power-Up Brick" and its power-up types.
bool WriteRound(const SRound& Round, bool bThumbnail)
{
    CBrickStyleSheetArray* pSheets = CBrickStyleSheetArray::Instance();
    const int Coin = pSheets->Find("Coin", -1);
    std::size_t NextGift = 0;
    CBrickLayout Layout;
    Layout.SetPropertiesToDefaults();
    Layout.m_DisplayName.m_English = Round.DisplayName;
    Layout.m_Author = "Tavolin";
    Layout.m_BackgroundType = CBackgroundDefinitionList::Instance()->Find(kCommonBackground, -1);
    if (Layout.m_BackgroundType < 0) Layout.m_BackgroundType = 0;
    for (const SPlacedBrick& Use : Round.Bricks)
    {
        if (Use.Sheet == kGift)
        {
            CBrickBase* pGift =
                Round.Gifts.empty() ? nullptr : MakeGiftBrick(Round.Gifts[NextGift++ % Round.Gifts.size()]);
            if (!pGift) return false;
            pGift->m_Name = Layout.MakeUniqueBrickName(CJString());
            pGift->m_BrickPosition = CFPoint(Use.CentreX - 34.0f, Use.CentreY - 23.0f);
            Layout.m_InitialBrickLayout.Add(pGift);
            continue;
        }
        if (Use.Sheet < 0 && Coin <= 0)
        {
            std::fprintf(stderr, "The round %s has rings but the style sheet Coin is missing\n", Round.File);
            return false;
        }
        CJString SheetName("Common/");
        SheetName += Use.Sheet < 0 ? "" : kCommonSheets[Use.Sheet].Name;
        const int Sheet = Use.Sheet < 0 ? Coin : pSheets->Find(SheetName, -1);
        if (Sheet <= 0) continue;
        CClassInfo* pKind =
            Use.Sheet < 0 ? pSheets->GetItem(Sheet)->GetBrickClassInfo() : CBrickNormal::SGetClassInfo();
        CBrickBase* pBrick = static_cast<CBrickBase*>(pKind->CreateObject(__FILE__, __LINE__));
        pBrick->m_Name = Layout.MakeUniqueBrickName(CJString());
        pBrick->m_BrickPosition = CFPoint(Use.CentreX - 34.0f, Use.CentreY - 23.0f);
        pBrick->m_StyleSheetIndex = Sheet;
        Layout.m_InitialBrickLayout.Add(pBrick);
    }
    if (bThumbnail && !CaptureRoundThumbnail(&Layout)) return false;
    return WriteObject(&Layout, std::string("Resources/") + Round.File + ".Tavolin");
}

// Rows of bricks: Pick chooses each cell's sheet (kEmpty leaves it empty) from its row and column.
std::vector<SPlacedBrick> Grid(int Rows, int Columns, float Left, float Top, const std::function<int(int, int)>& Pick)
{
    std::vector<SPlacedBrick> Bricks;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
        {
            const int Sheet = Pick(r, c);
            if (Sheet == kEmpty) continue;
            Bricks.push_back({Sheet, Left + 40.0f * static_cast<float>(c), Top + 24.0f * static_cast<float>(r)});
        }
    return Bricks;
}

// A folder drawn for rounds without a thumbnail.
bool MakeLargeFolder()
{
    CContentCanvas Picture(CBrickLayout::kThumbnailWidth, CBrickLayout::kThumbnailHeight);
    Picture.Paint([](double, double y) { return Mix(Rgb(20, 40, 70), Rgb(8, 16, 32), static_cast<float>(y / 80)); });
    agg::path_storage Tab = RoundedRectangle(18, 12, 50, 26, 4);
    Picture.Fill(Tab, Rgb(214, 168, 70));
    agg::path_storage Back = RoundedRectangle(18, 20, 88, 66, 5);
    Picture.Fill(Back, Rgb(200, 150, 56));
    agg::path_storage Front = RoundedRectangle(14, 30, 92, 68, 5);
    Picture.Fill(Front, [](double, double y) {
        return Mix(Rgb(255, 220, 120), Rgb(214, 160, 60), static_cast<float>((y - 30) / 38));
    });
    Picture.Stroke(Front, 1.2, Rgb(120, 80, 20));
    SFrameOptions Options;
    Options.bRunLength = false;
    Options.bCropColour0 = false;
    return WriteFrame("Resources/Large Folder", Picture, Options);
}
} // namespace

bool CaptureRoundThumbnail(CBrickLayout* pLayout)
{
    CPlayfield Playfield;
    CPlayfield* pBefore = GetPlayfield();
    SetPlayfield(&Playfield);
    // Bricks start their animations at random frames: the same seeds draw the same picture every time.
    g_Random.Seed(1);
    g_Random2.Seed(1);
    pLayout->BuildPlayfield(false);
    CFrame Screen;
    bool bMade = Screen.Create(800, 600, GetGameBitDepth());
    if (bMade)
    {
        Playfield.DrawStaticLayers(&Screen);
        Playfield.Draw(&Screen);
        CFrame Captured;
        CRect Source;
        pLayout->GetCaptureRect(&Source);
        CRect Dest(0, 0, CBrickLayout::kThumbnailWidth, CBrickLayout::kThumbnailHeight);
        bMade = Captured.Create(CBrickLayout::kThumbnailWidth, CBrickLayout::kThumbnailHeight, GetGameBitDepth());
        if (bMade) Captured.Blit(&Screen, &Source, &Dest, &GetBlitFilterScale());
        bMade = bMade && pLayout->EncodeThumbnail(&Captured);
    }
    Playfield.StopWorld();
    SetPlayfield(pBefore);
    if (!bMade)
    {
        std::fprintf(stderr, "The thumbnail of %s could not be made\n", pLayout->GetDisplayName().GetpChars());
        return false;
    }
    pLayout->m_CRCAtLastCapture = pLayout->ComputeLayoutCRC();
    return true;
}

bool MakeRoundFiles()
{
    if (!MakeCommonStyleSheets() || !MakeCommonBackground() || !MakeLargeFolder()) return false;
    const SRound Template = {"Template", "Template", {}, {}};
    const SRound Backdrops[] = {
        {"Main Menu Start",
         "Main Menu Start",
         Grid(3, 14, 58.0f, 120.0f, [](int r, int c) { return (r + c / 2) % 4; }),
         {}},
        {"Main Menu Brick Patterns/Diamond",
         "Diamond",
         Grid(9, 13, 78.0f, 60.0f,
              [](int r, int c) { return (r < 5 ? r : 8 - r) >= (c < 7 ? 6 - c : c - 6) ? (r + c) % 4 : kEmpty; }),
         {}},
        {"Main Menu Brick Patterns/Stripes",
         "Stripes",
         Grid(6, 14, 58.0f, 80.0f, [](int r, int) { return r % 4; }),
         {}},
        {"Main Menu Brick Patterns/Frame",
         "Frame",
         Grid(8, 14, 58.0f, 60.0f, [](int r, int c) { return r == 0 || r == 7 || c == 0 || c == 13 ? c % 4 : kEmpty; }),
         {}},
    };
    if (!WriteRound(Template, false)) return false;
    for (const SRound& Round : Backdrops)
        if (!WriteRound(Round, false)) return false;
    return true;
}

bool MakeFirstRounds()
{
    // The rounds name the style sheets ("Coin" among them), power-ups, effects and backgrounds written before them;
    // the thumbnail capture builds each round as the game does.
    CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    g_ParticleGeneratorInfoList.Init("Particle Generators", "Resources", 0);
    CPowerUpTypeArray::Instance()->InitTypes("PowerUp", "Resources/Power Ups");
    CBackgroundDefinitionList::Instance()->Init("Background Definition", "Resources", 0);
    // Five rings in each, and from the first round on power-up bricks whose gifts only help.
    const SRound Playable[] = {
        {"Tavolin 01 First Light",
         "First Light",
         Grid(4, 12, 98.0f, 90.0f,
              [](int r, int c) {
                  if ((r == 1 && c % 3 == 1) || (r == 3 && c == 5)) return kRing;
                  return r == 2 && (c == 2 || c == 9) ? kGift : r % 4;
              }),
         {"Expand Paddle", "Extra Ball"}},
        {"Tavolin 02 Steps",
         "Steps",
         Grid(7, 12, 98.0f, 70.0f,
              [](int r, int c) {
                  if (c < r || c > 11 - r) return kEmpty;
                  if ((r + c) % 5 == 0 && r >= 2) return kRing;
                  return (r == 3 && c == 4) || (r == 5 && c == 6) ? kGift : (r / 2) % 4;
              }),
         {"Slow", "Split Ball"}},
        {"Tavolin 03 Checkers",
         "Checkers",
         Grid(8, 13, 78.0f, 70.0f,
              [](int r, int c) {
                  if ((r + c) % 2) return kEmpty;
                  if ((r == 0 && c % 4 == 0) || (r == 6 && c == 6)) return kRing;
                  return (r == 2 && c == 4) || (r == 4 && c == 8) ? kGift : c % 3;
              }),
         {"Ball Catcher", "Extra Ball"}},
    };
    for (const SRound& Round : Playable)
        if (!WriteRound(Round, true)) return false;
    return MakeCuriousBricksRound();
}
