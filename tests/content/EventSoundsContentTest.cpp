// The sounds the game plays at its events by name: each is in the packed archive (a missing one would be skipped in
// silence), and every sound or piece of music the code names is in the table.
#include "frames/Frame.h"
#include "sound/Jukebox.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"
#include "MountedContent.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace
{
struct SEventSound
{
    const char* Name;
    bool bMusic; // a piece of the jukebox's play list ("Music/"), else a sound of the sound list ("Sounds/")
};

// Every name the code plays (or finds to play), with the event it belongs to.
const SEventSound kEventSounds[] = {
    {"Intro.wav", true},                // the start sound
    {"Theme.ogg", true},                // the main menu's music
    {"UI/Button Action.wav", false},    // a push button clicked
    {"UI/Button Switch.wav", false},    // a check box, radio button or tab switched
    {"UI/Button Flip.wav", false},      // a window flipped into place
    {"Player Error.wav", false},        // refused input
    {"Timeout.wav", false},             // the game paused
    {"Start Round.wav", false},         // a round starts
    {"Ball In Play.wav", false},        // the ball served
    {"Bounce.wav", false},              // a ball bounces
    {"Pop Brick.wav", false},           // a brick breaks (the style sheets' default)
    {"Default Spark.wav", false},       // sparks at a ball's edge
    {"Lost Ball.WAV", false},           // a ball lost
    {"Game Over.WAV", false},           // the last ball lost
    {"Level Ending Tune.WAV", false},   // a round cleared
    {"Score.wav", false},               // points cashed in
    {"Completed Game.wav", false},      // the last round of a set cleared
    {"Completed Ring Game.wav", false}, // every ring of a round collected
    {"Brick Placed.WAV", false},        // the brick layer sets a brick
    {"Brick Turned On.wav", false},     // an on-off brick switched on
    {"Brick Turned Off.wav", false},    // and off
    {"Electric/Can Catch.wav", false},  // the ship's catcher ready
    {"Electric/Hold.wav", false},       // a ball held
    {"Electric/Catch.wav", false},      // a ball caught
    {"Thrust.wav", false},              // the ship's thrust
    {"Multiply 8.wav", false},          // the ball split in eight
};

// Every literal name ending ".wav" or ".ogg" in the source (a bare extension is not a name).
std::set<std::string> SoundNamesInCode()
{
    auto IsSoundName = [](const std::string& Text) {
        if (Text.size() < 5 || Text[0] == '.') return false;
        std::string Extension = Text.substr(Text.size() - 4);
        for (char& c : Extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return Extension == ".wav" || Extension == ".ogg";
    };
    std::set<std::string> Found;
    for (const auto& Entry :
         std::filesystem::recursive_directory_iterator(std::string(TAVOLIN_TEST_DATA) + "/../../src"))
    {
        const std::string Extension = Entry.path().extension().string();
        if (!Entry.is_regular_file() || (Extension != ".cpp" && Extension != ".h")) continue;
        std::ifstream In(Entry.path());
        for (std::string Line; std::getline(In, Line);)
            for (size_t Open = Line.find('"'); Open != std::string::npos;)
            {
                size_t Close = Open + 1;
                while (Close < Line.size() && Line[Close] != '"')
                    Close += Line[Close] == '\\' ? 2 : 1;
                if (Close >= Line.size()) break;
                const std::string Text = Line.substr(Open + 1, Close - Open - 1);
                if (IsSoundName(Text)) Found.insert(Text);
                Open = Line.find('"', Close + 1);
            }
    }
    return Found;
}

class EventSounds : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        if (HasFatalFailure()) return;
        setenv("ALSOFT_DRIVERS", "null", 0);
        CSoundDevice::GetHardwareDevice()->Init();
        g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
        CJukeBox::Instance();
    }
};
} // namespace

TEST(EventSoundNames, EverySoundTheCodeNamesIsInTheTable)
{
    // Names are matched without regard to letter case, as the lists find them.
    auto Folded = [](std::string Name) {
        for (char& c : Name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return Name;
    };
    std::set<std::string> Table;
    for (const SEventSound& Sound : kEventSounds)
        Table.insert(Folded(Sound.Name));
    const std::set<std::string> InCode = SoundNamesInCode();
    ASSERT_FALSE(InCode.empty());
    for (const std::string& Name : InCode)
        EXPECT_TRUE(Table.count(Folded(Name))) << "\"" << Name << "\" is named in the code but not in the table";
}

TEST_F(EventSounds, EverySoundPlayedAtAnEventIsInTheArchive)
{
    for (const SEventSound& Sound : kEventSounds)
    {
        if (Sound.bMusic)
            EXPECT_GE(g_MusicPlayList.Find(Sound.Name, -1), 0) << "Music/" << Sound.Name << " is missing";
        else
            EXPECT_GE(g_SoundList.Find(Sound.Name, -1), 0) << "Sounds/" << Sound.Name << " is missing";
    }
}
