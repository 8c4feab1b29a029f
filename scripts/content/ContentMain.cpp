// The content tool: makes the game's generated content below an output folder, which the build packs into the data
// archive. Usage: tavolin_content <output folder> <default face> <bold face>. Everything is drawn and synthesised
// here from fixed numbers, so each run writes the same files.
#include "Content.h"

#include "blit/BlitType.h"
#include "files/File.h"
#include "files/FileSystem.h"
#include "frames/Frame.h"
#include "frames/FreeTypeFontFace.h"
#include "object/ClassInfoList.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
// The default face goes in as "Resources/!default.ttf", the name every font falls back to.
bool CopyDefaultFace(const char* Source)
{
    std::ifstream In(Source, std::ios::binary);
    const std::vector<char> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    CFile Out;
    if (Bytes.empty() ||
        !Out.Open("Resources/!default.ttf", CFile::modeCreateFolders | CFile::modeCreate | CFile::modeWrite) ||
        Out.Write(Bytes.data(), static_cast<int>(Bytes.size())) != static_cast<int>(Bytes.size()) || !Out.Close())
    {
        std::fprintf(stderr, "Cannot copy the default face %s\n", Source);
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "Usage: %s <output folder> <default face> <bold face>\n", argv[0]);
        return 2;
    }
    SetDataRoot(argv[1]);
    CClassInfoList::Instance()->Sort();
    SetGameBitDepth(16);
    InitBlitters();
    // Fonts and the theme read the face list and the frames written before them.
    // The tutorial's pages come before the bricks, rings and power-ups that name them.
    const bool bMade = CopyDefaultFace(argv[2]) && MakeMusic() && MakeJingles() && MakeSplash(argv[3]) &&
                       MakeTutorial() && MakeBricks() &&
                       MakeActiveBricks() &&
                       MakeMoreBricks() &&
                       MakeScripted() &&
                       MakeSpinner() && MakeCursors() && (LoadFontFaceList(), MakeFonts()) && MakeSkin() &&
                       MakeRoundContent(argv[3]) && MakeBalls() &&
                       MakeShip() &&
                       MakePowerUps(argv[3]) &&
                       MakeRoundFiles() &&
                       MakeEffects() &&
                       MakeFrontEnd() &&
                       MakeFrontEnd2() &&
                       MakeSpecialBalls() &&
                       MakeGame6(argv[3]) &&
                       MakeFrontEnd3() &&
                       MakeAttract() &&
                       MakeLevelEditor() &&
                       MakeEditors2() &&
                       MakeRoundMenus() &&
                       MakePolygonTool() &&
                       MakeEditorButtons() &&
                       MakeFirstRounds() &&
                       // The campaign gives a power-up brick to every power-up type made before it, and the standard
                       // set lists every numbered round: these two stay last.
                       MakeCampaign() &&
                       MakeRoundSets();
    if (!bMade)
    {
        std::fprintf(stderr, "The content could not be made.\n");
        return 1;
    }
    return 0;
}
