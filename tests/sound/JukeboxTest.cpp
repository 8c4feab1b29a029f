// Tests of the jukebox: the shuffled play order, fades, names by either extension, volumes that silence it, and
// its silence once a music mixer plays the music.
#include "sound/Jukebox.h"

#include "foundation/Debug.h"
#include "sound/MusicMixer.h"
#include "sound/SoundDevice.h"
#include "sound/WaveTestFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
CSoundDevice* Device()
{
    return CSoundDevice::GetHardwareDevice();
}

// A fresh jukebox over Data/Music for each test, made once the test has written its files.
class JukeboxTest : public DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        // The last argument 0 keeps a driver already set in the environment. It has to come before
        // Init, because OpenAL Soft reads the variable when it chooses its output; the null output
        // needs no sound card but still lets time pass.
        setenv("ALSOFT_DRIVERS", "null", 0);
        ASSERT_TRUE(Device()->Init());
        // Volumes count down from 0, which takes nothing away, so this undoes any lower master
        // volume left on the shared device.
        Device()->SetMasterVolume(0);
        // Only drops an old jukebox. Each test calls Instance after WriteMusic, so that the play
        // list holds the files just written.
        CJukeBox::Destroy();
    }
    void TearDown() override
    {
        CJukeBox::Destroy();
        DataRootTest::TearDown();
    }
    void WriteMusic(const std::vector<std::string>& Names, double Seconds)
    {
        // Every file gets WAVE data whatever its extension, so B.ogg differs from A.wav in name
        // only.
        for (const std::string& Name : Names)
            WriteFile("Data/Music/" + Name, WaveTest::Tone(Seconds));
    }
    static std::string Playing(CJukeBox* pJukeBox)
    {
        const CJString Name = pJukeBox->GetFileName();
        return Name.GetpChars();
    }
};
} // namespace

TEST_F(JukeboxTest, PlaysTheFolderInShuffledRoundsAndNeverTheSamePieceTwiceInARow)
{
    WriteMusic({"A.wav", "B.ogg", "C.wav"}, 0.05);
    CJukeBox* pJukeBox = CJukeBox::Instance();
    ASSERT_EQ(CJukeBox::GetpPlayList()->GetNumItems(), 3u);
    pJukeBox->SetBaseVolume(0);
    // The cast picks the overload that takes a name, as Play also takes a list index. Null asks
    // for no piece in particular and leaves the choice to the shuffled order.
    pJukeBox->Play(static_cast<const char*>(nullptr));
    std::vector<std::string> Order;
    // Twelve starts make four rounds of the three pieces. Stop ends each piece early, so the next
    // Apply has to move on to another.
    for (int i = 0; i < 12; ++i)
    {
        pJukeBox->Apply();
        ASSERT_TRUE(pJukeBox->IsPlaying());
        Order.push_back(Playing(pJukeBox));
        pJukeBox->Stop();
    }
    // Rounds begin at 0, 3, 6 and 9. A set ignores the order within a round, and a piece played
    // twice would leave it one short.
    for (size_t Round = 0; Round < Order.size(); Round += 3)
    {
        const std::set<std::string> Pieces(Order.begin() + static_cast<long>(Round),
                                           Order.begin() + static_cast<long>(Round) + 3);
        EXPECT_EQ(Pieces, (std::set<std::string>{"Music/A.wav", "Music/B.ogg", "Music/C.wav"})) << Round;
    }
    // This also covers the seams between rounds, such as Order[2] and Order[3], which the sets
    // above can't check.
    for (size_t i = 1; i < Order.size(); ++i)
        EXPECT_NE(Order[i], Order[i - 1]) << i;

    // Pieces that end are followed by the next without being asked.
    std::set<std::string> Heard;
    const auto Start = std::chrono::steady_clock::now();
    while (Heard.size() < 3 && std::chrono::steady_clock::now() - Start < std::chrono::seconds(5))
    {
        pJukeBox->Update(0.01f);
        if (pJukeBox->IsPlaying()) Heard.insert(Playing(pJukeBox));
        // The pieces end on the output's real time, not on the seconds given to Update, so the
        // loop must really wait. At 0.05 s a piece, the five-second limit is reached only if the
        // music stalls.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(Heard.size(), 3u);
}

TEST_F(JukeboxTest, AFadeLowersTheVolumeLinearlyThenStartsTheNextPieceAtTheBaseVolume)
{
    WriteMusic({"A.wav", "B.wav"}, 3.0);
    CJukeBox* pJukeBox = CJukeBox::Instance();
    pJukeBox->SetBaseVolume(-500);
    pJukeBox->Play("A.wav");
    pJukeBox->Apply();
    ASSERT_EQ(Playing(pJukeBox), "Music/A.wav");
    EXPECT_EQ(pJukeBox->GetVolume(), -500);

    pJukeBox->FadeTo("B.wav", 2.f);
    // The fade falls by about 1667 a second: -500 becomes -2167 after 1 s and -3000 after 1.5 s.
    // The last step completes the 2 s, so B.wav is already playing at -500 instead of the fade's
    // lowest level.
    const struct
    {
        float Seconds;
        int Volume;
        const char* Piece;
    } Steps[] = {{1.f, -500 - 1667, "Music/A.wav"}, {0.5f, -500 - 2500, "Music/A.wav"}, {0.5f, -500, "Music/B.wav"}};
    for (const auto& Step : Steps)
    {
        // The fade runs on the seconds passed in, so no sleep is needed, and the 3 s pieces don't
        // end meanwhile.
        pJukeBox->Update(Step.Seconds);
        EXPECT_EQ(pJukeBox->GetVolume(), Step.Volume);
        EXPECT_EQ(Playing(pJukeBox), Step.Piece);
    }
    EXPECT_FALSE(pJukeBox->IsFading());

    // A fade without a next piece lets the piece go on at the base volume.
    pJukeBox->FadeTo(static_cast<const char*>(nullptr), 1.f);
    pJukeBox->Update(1.f);
    EXPECT_EQ(Playing(pJukeBox), "Music/B.wav");
    EXPECT_EQ(pJukeBox->GetVolume(), -500);
}

TEST_F(JukeboxTest, EitherExtensionNamesAPieceAndThePlayingPieceIsNotRestarted)
{
    WriteMusic({"Theme.ogg", "Intro.wav"}, 3.0); // WAVE data under an Ogg name is still played
    CJukeBox* pJukeBox = CJukeBox::Instance();
    CSoundFileList* pList = CJukeBox::GetpPlayList();
    const int Theme = pList->Find("Theme.ogg", -1);
    const int Intro = pList->Find("Intro.wav", -1);
    ASSERT_NE(Theme, -1);
    ASSERT_NE(Intro, -1);
    // Case is ignored as well as which of the two extensions is given, but a name without an
    // extension finds nothing.
    EXPECT_EQ(pList->Find("theme.WAV", -1), Theme);
    EXPECT_EQ(pList->Find("Intro.ogg", -1), Intro);
    EXPECT_EQ(pList->Find("Other.wav", -1), -1);
    EXPECT_EQ(pList->Find("Theme", -1), -1);

    pJukeBox->SetBaseVolume(0);
    pJukeBox->Play("Theme.wav");
    pJukeBox->Apply();
    ASSERT_EQ(Playing(pJukeBox), "Music/Theme.ogg");
    // Lets the position move off 0; otherwise the comparison after the second Play would hold even
    // for a restarted piece.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const int Position = pJukeBox->GetPlayPosition();
    EXPECT_GT(Position, 0);
    // Asks by index for the piece that was started by name, so both ways must lead to the same
    // entry.
    pJukeBox->Play(Theme);
    pJukeBox->Apply();
    EXPECT_GE(pJukeBox->GetPlayPosition(), Position) << "the piece started again";

    pJukeBox->Play("Intro.ogg");
    pJukeBox->Apply();
    EXPECT_EQ(Playing(pJukeBox), "Music/Intro.wav");
}

TEST_F(JukeboxTest, SilenceStopsTheMusicAndNothingToPlayKeepsItSilentUntilTheVolumeIsSet)
{
    WriteMusic({"A.wav", "B.wav"}, 3.0);
    CJukeBox* pJukeBox = CJukeBox::Instance();
    pJukeBox->SetBaseVolume(-1000);
    pJukeBox->Play(static_cast<const char*>(nullptr));
    pJukeBox->Apply();
    // The shuffle decides which piece comes first, so its name is kept for the comparison below
    // instead of being written out.
    const std::string First = Playing(pJukeBox);
    ASSERT_FALSE(First.empty());
    pJukeBox->SetBaseVolume(SOUND_MIN_PLAY_VOLUME);
    pJukeBox->Apply();
    EXPECT_FALSE(pJukeBox->IsPlaying());
    pJukeBox->SetBaseVolume(-1000);
    pJukeBox->Apply();
    EXPECT_TRUE(pJukeBox->IsPlaying());
    EXPECT_NE(Playing(pJukeBox), First) << "the next piece, not the stopped one";

    // An empty folder: the first apply silences the jukebox for good.
    CJukeBox::Destroy();
    // The old jukebox is gone by now, and the Instance call that follows builds its list from the
    // missing folder.
    std::filesystem::remove_all(PathOf("Data/Music"));
    pJukeBox = CJukeBox::Instance();
    EXPECT_EQ(CJukeBox::GetpPlayList()->GetNumItems(), 0u);
    pJukeBox->SetBaseVolume(-1000);
    pJukeBox->Play(static_cast<const char*>(nullptr));
    pJukeBox->Apply();
    // Apply found no piece and replaced the -1000 set above with the minimum.
    EXPECT_EQ(pJukeBox->GetBaseVolume(), SOUND_MIN_PLAY_VOLUME);
    EXPECT_FALSE(pJukeBox->IsPlaying());
}

TEST_F(JukeboxTest, WhileAMusicMixerPlaysThePieceAskedForPlaysOnceAndSilenceFollows)
{
    WriteMusic({"Intro.wav", "A.wav", "B.wav"}, 0.05);
    CJukeBox* pJukeBox = CJukeBox::Instance();
    pJukeBox->SetBaseVolume(0);
    // Unlike the loop in the first test, this one runs its full time, so it also shows that
    // nothing further starts. Looking every 10 ms catches pieces of 50 ms.
    auto PlayFor = [pJukeBox](double Seconds) {
        std::set<std::string> Heard;
        const auto Start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - Start < std::chrono::duration<double>(Seconds))
        {
            pJukeBox->Update(0.01f);
            if (pJukeBox->IsPlaying()) Heard.insert(Playing(pJukeBox));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return Heard;
    };
    {
        // The game's music belongs to the mixer: the start sound, then nothing.
        const std::unique_ptr<CMusicMixer> pMixer(JNEW CMusicMixer);
        // No Apply follows: the Update calls in PlayFor start the piece.
        pJukeBox->Play("Intro.wav");
        // One second is twenty times the piece's length, so a second piece would have been heard.
        // The mixer is destroyed at the end of this block, before PlayFor runs again.
        EXPECT_EQ(PlayFor(1.0), std::set<std::string>{"Music/Intro.wav"});
        EXPECT_FALSE(pJukeBox->IsPlaying());
    }
    // Without a mixer the jukebox goes on through its folder.
    EXPECT_GE(PlayFor(1.0).size(), 2u);
}
