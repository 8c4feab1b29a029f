// The names the game must find: every name of MustFindNames.txt resolves in the packed archive's lists, and every
// name the code hands to a must-find look-up as a literal is on that list.
#include "frames/FontList.h"
#include "frames/FrameList.h"
#include "shell/FrameOverlayOptions.h"
#include "frames/FreeTypeFontFace.h"
#include "frames/Sequence.h"
#include "object/ObjectArray.h"
#include "shell/windows/SkinTheme.h"
#include "sound/Jukebox.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"
#include "sprites/ParticleGenerator.h"
#include "MountedContent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace
{
using SName = std::pair<std::string, std::string>; // list, name

// Both paths are built from TAVOLIN_TEST_DATA: the code to scan lies two folders up in src, the
// name file one folder up in content.
const std::string kSourceRoot = std::string(TAVOLIN_TEST_DATA) + "/../../src";
const std::string kNameFile = std::string(TAVOLIN_TEST_DATA) + "/../content/MustFindNames.txt";

// Each entry is a list name, a tab and an item name. A file that can't be opened gives an empty
// set, so both tests assert that it isn't empty: a loop over no names would pass.
std::set<SName> ReadNameList()
{
    std::set<SName> Names;
    std::ifstream In(kNameFile);
    std::string Line;
    while (std::getline(In, Line))
    {
        if (Line.empty() || Line[0] == '#') continue;
        const size_t Tab = Line.find('\t');
        // Only the first tab splits the line, so spaces within or after the name stay part of it.
        // A line without a tab is skipped.
        if (Tab != std::string::npos) Names.emplace(Line.substr(0, Tab), Line.substr(Tab + 1));
    }
    return Names;
}

// The list each must-find look-up of the code reads, by the expression it is called on (or the helper that calls it).
const std::map<std::string, std::string> kListOfReceiver = {
    {"g_SequenceList", "Sequence"},
    {"g_SoundList", "Sound"},
    {"g_FrameList", "Frame"},
    {"g_FontList", "Font"},
    {"g_FrameOverlayOptionsList", "FrameOverlayOptions"},
    {"g_ParticleGeneratorInfoList", "ParticleGenerator"},
    {"GetSkinThemeList()", "SkinTheme"},
    {"g_MusicPlayList", "Music"},
    {"FindShipSequence", "Sequence"},
    {"AcquireLoopingCopy", "Sound"},
};

// Searches the source as plain text, so a look-up inside a comment counts too, while a name held
// in a variable is not seen.
std::set<SName> LiteralLookUpsInCode()
{
    // Groups 1 and 2 are the receiver and name of a method call, groups 3 and 4 those of a helper
    // call. g_SoundList.FindNoFail("Score.wav") yields g_SoundList and Score.wav.
    const std::regex LookUp(
        R"re((g_\w+|Get\w+\(\))(?:\.|->)(?:FindNoFail|GetItemByName)\("([^"]+)"|(FindShipSequence|AcquireLoopingCopy)\("([^"]+)")re");
    std::set<SName> Found;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(kSourceRoot))
    {
        const std::string Extension = Entry.path().extension().string();
        if (!Entry.is_regular_file() || (Extension != ".cpp" && Extension != ".h")) continue;
        std::ifstream In(Entry.path());
        std::stringstream Text;
        Text << In.rdbuf();
        const std::string Source = Text.str();
        for (std::sregex_iterator i(Source.begin(), Source.end(), LookUp), End; i != End; ++i)
        {
            const std::string Receiver = (*i)[1].matched ? (*i)[1].str() : (*i)[3].str();
            const std::string Name = (*i)[1].matched ? (*i)[2].str() : (*i)[4].str();
            const auto List = kListOfReceiver.find(Receiver);
            // A receiver missing from kListOfReceiver gets a made-up list name, such as "unknown
            // list g_Other", which makes the test fail and names the receiver to add.
            Found.emplace(List != kListOfReceiver.end() ? List->second : "unknown list " + Receiver, Name);
        }
    }
    return Found;
}

class MustFind : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the lists would load with no archive mounted.
        if (HasFatalFailure()) return;
        // The 0 keeps a driver already chosen in the environment; otherwise OpenAL Soft plays to
        // its null output and needs no sound card.
        setenv("ALSOFT_DRIVERS", "null", 0);
        CSoundDevice::GetHardwareDevice()->Init();
        g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
        g_SequenceList.Init("Sequences", "Resources", 0);
        g_FrameList.Init("Frames", "Resources", 0);
        g_FrameOverlayOptionsList.Init("Frame Overlay Options", "Resources", 0);
        LoadFontFaceList();
        g_FontList.Init("Fonts", "Resources|Fonts", 0);
        g_ParticleGeneratorInfoList.Init("Particle Generators", "Resources", 0);
        GetSkinThemeList()->Init("Skin Themes", "Resources", 0);
        CGeneralObjectArray::Instance()->Init("General Objects", "Resources", 0);
        CJukeBox::Instance();
    }
    // Empties the lists in the reverse of their set-up order. The sound list is left to the base,
    // which unloads it.
    void TearDown() override
    {
        CGeneralObjectArray::Instance()->RemoveAll();
        GetSkinThemeList()->RemoveAll();
        g_ParticleGeneratorInfoList.RemoveAll();
        g_FontList.RemoveAll();
        g_FrameOverlayOptionsList.RemoveAll();
        g_FrameList.RemoveAll();
        g_SequenceList.RemoveAll();
        MountedContent::TearDown();
    }
    // Turns the first column of the name file into a list. The names must match the values of
    // kListOfReceiver; GeneralObject is extra, as no receiver maps to it.
    static CVirtualArray* ListNamed(const std::string& List)
    {
        if (List == "Sequence") return &g_SequenceList;
        if (List == "Sound") return &g_SoundList;
        if (List == "Frame") return &g_FrameList;
        if (List == "Font") return &g_FontList;
        if (List == "FrameOverlayOptions") return &g_FrameOverlayOptionsList;
        if (List == "ParticleGenerator") return &g_ParticleGeneratorInfoList;
        if (List == "SkinTheme") return GetSkinThemeList();
        if (List == "Music") return &g_MusicPlayList;
        if (List == "GeneralObject") return CGeneralObjectArray::Instance();
        return nullptr;
    }
};
} // namespace

// Needs no archive, so it is a plain TEST. It checks one direction: a listed name that the code no
// longer looks up still passes.
TEST(MustFindNames, EveryLiteralNameTheCodeMustFindIsListed)
{
    const std::set<SName> Listed = ReadNameList();
    ASSERT_FALSE(Listed.empty()) << kNameFile;
    const std::set<SName> InCode = LiteralLookUpsInCode();
    ASSERT_FALSE(InCode.empty()) << "no look-up found below " << kSourceRoot;
    for (const SName& Name : InCode)
        EXPECT_TRUE(Listed.count(Name)) << Name.first << "\t" << Name.second << " is looked up but not listed";
}

TEST_F(MustFind, EveryListedNameResolvesInThePackedArchive)
{
    const std::set<SName> Listed = ReadNameList();
    ASSERT_FALSE(Listed.empty());
    for (const SName& Name : Listed)
    {
        CVirtualArray* pList = ListNamed(Name.first);
        ASSERT_NE(pList, nullptr) << "unknown list " << Name.first;
        // An EXPECT, so one run reports each missing name; an unknown list stops the test because
        // pList would be null here.
        EXPECT_GE(pList->Find(Name.second.c_str(), -1), 0) << Name.first << " \"" << Name.second << "\" is missing";
    }
}
