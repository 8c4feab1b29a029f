// Tests of the packed brick content: the style sheets, their sequences, sounds and break particles, the none entries
// that start each list and the older brick records, all loaded from Data.ZIP through the game's own lists.
#include "blit/BlitType.h"
#include "bricks/BrickBasicDestructible.h"
#include "game/BrickInfo.h"
#include "files/FileSystem.h"
#include "files/HalFolders.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"
#include "sound/SoundReader.h"
#include "sprites/LayeredSprite.h"
#include "sprites/ParticleGenerator.h"
#include "support/HeadlessVideo.h"
#include "MountedContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The archive mounted as the program mounts it, with the lists the bricks use initialised in the game's order.
class BrickContent : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        // Stops here if the base class failed to mount the archive, because a fatal assertion
        // there does not end this function by itself.
        if (HasFatalFailure()) return;
        // Selects OpenAL Soft's silent driver before the device is opened, so the tests run on
        // machines without sound hardware. A driver already chosen in the environment is kept.
        setenv("ALSOFT_DRIVERS", "null", 0);
        ASSERT_TRUE(CSoundDevice::GetHardwareDevice()->Init());
        g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
        Sheets()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        g_SequenceList.Init("Sequences", "Resources", 0);
        g_ParticleGeneratorInfoList.Init("Particle Generators", "Resources", 0);
        CBrickInfoList::Instance()->Init("Brick Info", "Resources", 0);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp failed, so these calls may meet lists that were
        // never filled. They come before the base TearDown, while what it set up still stands.
        CBrickInfoList::Instance()->RemoveAll();
        Sheets()->RemoveAll();
        g_ParticleGeneratorInfoList.RemoveAll();
        g_SequenceList.RemoveAll();
        MountedContent::TearDown();
    }
    static CBrickStyleSheetArray* Sheets() { return CBrickStyleSheetArray::Instance(); }
    // Finds a sheet by name and casts it to the class that both tested kinds share. The result is
    // null for a missing name (-1), for the none entry (0) and for a sheet of another class. The
    // list keeps ownership.
    static CBrickStyleSheetBasicDestructible* Sheet(const char* Name)
    {
        const int Index = Sheets()->Find(Name, -1);
        return Index > 0 ? dynamic_cast<CBrickStyleSheetBasicDestructible*>(Sheets()->GetItem(Index)) : nullptr;
    }
    // The sequence at a choice's index; null for none (0) or an index outside the list.
    static CSequence* SequenceAt(s32 Index)
    {
        return Index > 0 && static_cast<u32>(Index) < g_SequenceList.GetNumItems() ? g_SequenceList.GetItem(Index)
                                                                                   : nullptr;
    }
    // The 16-bit samples of a sound of the list, and its length in seconds.
    static std::vector<short> Decode(int Index, double* pSeconds)
    {
        // The reader is opened on the item's full path, so the samples come from the packed file
        // itself and not from data the sound list has loaded. Without a reader the result is empty
        // and *pSeconds stays as the caller set it.
        CJString Path;
        g_SoundList.GetItemFullPath(Index, &Path);
        std::unique_ptr<CSoundReader> pReader(CreateSoundReader(Path.GetpChars(), 0));
        std::vector<short> Samples;
        if (!pReader) return Samples;
        // The length needs the channel count as well as the rate, because the samples of all
        // channels lie interleaved: 44100 samples in two channels at 44100 per second last 0.5
        // seconds.
        const CSoundFormat Format = pReader->GetFormat();
        // Sizes are in bytes and a sample takes two, so 1000 bytes make room for 500 samples.
        Samples.resize(static_cast<std::size_t>(pReader->GetDataSize()) / 2);
        const int Read = pReader->Read(reinterpret_cast<char*>(Samples.data()), static_cast<int>(Samples.size() * 2));
        // Cuts the buffer to what was really read, so that leftover zeros count neither as silence
        // nor as length. A negative result is treated as nothing read.
        Samples.resize(static_cast<std::size_t>(std::max(Read, 0)) / 2);
        *pSeconds = static_cast<double>(Samples.size()) / Format.Channels / Format.SamplesPerSecond;
        return Samples;
    }
    // The mean brightness (0 ... 255) of a frame's opaque pixels.
    static double Brightness(CFrame* pFrame)
    {
        CRect Rect;
        pFrame->GetRect(&Rect);
        double Sum = 0.0;
        int Count = 0;
        // The rectangle is relative to the frame's origin, so the coordinates start below zero: a
        // centred 32 x 18 brick runs from -16 to 15 and from -9 to 8.
        for (int y = Rect.top; y < Rect.bottom; ++y)
            for (int x = Rect.left; x < Rect.right; ++x)
            {
                CColor Colour;
                // Transparent and half-transparent pixels are left out, since their colour would
                // shift the mean without belonging fully to the brick's face.
                if (!pFrame->GetPixelColor(x, y, &Colour) || Colour.GetAlpha() < 255) continue;
                // The three weights add up to 1, which keeps the result within 0 to 255. A pixel
                // of red 200, green 100 and blue 50 counts as 59.8 + 58.7 + 5.7 = 124.2.
                Sum += 0.299 * Colour.GetRed() + 0.587 * Colour.GetGreen() + 0.114 * Colour.GetBlue();
                ++Count;
            }
        // A frame without opaque pixels gives 0 instead of a division by zero.
        return Count ? Sum / Count : 0.0;
    }
};

const char* const kNormalSheets[] = {"Normal", "Normal Red", "Normal Green", "Normal Gold"};
} // namespace

// Index 0 has to mean "nothing chosen" in each of these lists, because the helpers and the other
// tests take only indices above 0 as a real choice. An entry sorted ahead of "!None" would break
// that.
TEST_F(BrickContent, EveryListABrickChoosesFromStartsWithItsNoneEntry)
{
    EXPECT_EQ(g_SequenceList.Find("!None", -1), 0);
    EXPECT_EQ(g_SoundList.Find("!None.wav", -1), 0);
    EXPECT_EQ(g_ParticleGeneratorInfoList.Find("!None", -1), 0);
    EXPECT_EQ(Sheets()->Find("!None", -1), 0);
    ASSERT_NE(Sheets()->GetItem(0), nullptr);
    EXPECT_EQ(Sheets()->GetItem(0)->m_Score, 0);
}

TEST_F(BrickContent, EveryStyleSheetLoadsWithItsKindImageBreakAndParticles)
{
    const int Pop = g_SoundList.Find("Pop Brick.wav", -1);
    ASSERT_GT(Pop, 0);
    std::vector<const char*> Names(std::begin(kNormalSheets), std::end(kNormalSheets));
    Names.push_back("Nearly Indestructible");
    for (const char* Name : Names)
    {
        CBrickStyleSheetBasicDestructible* pSheet = Sheet(Name);
        ASSERT_NE(pSheet, nullptr) << Name;
        const bool bArmoured = std::string(Name) == "Nearly Indestructible";
        // Sheet() has only established the shared base class, so the exact kind expected for this
        // name is tested here.
        EXPECT_TRUE(pSheet->IsA(bArmoured ? CBrickStyleSheetNearlyIndestructible::SGetClassInfo()
                                          : CBrickStyleSheetNormal::SGetClassInfo()))
            << Name;
        EXPECT_GT(pSheet->m_Score, 0) << Name;
        // The image: a looping 32 x 18 brick drawn about its centre.
        CSequence* pImage = pSheet->GetPrimarySequence();
        ASSERT_NE(pImage, nullptr) << Name;
        ASSERT_GT(pImage->GetTotalFrames(), 1u) << Name;
        for (u32 i = 0; i < pImage->GetTotalFrames(); ++i)
        {
            CRect Rect;
            pImage->GetFrame(i)->GetRect(&Rect);
            // Left -16 with width 32 ends at 16, and top -9 with height 18 ends at 9, so the
            // origin is the middle. Every frame is tested, since one with another offset would
            // make the brick jump during its loop.
            EXPECT_EQ(Rect.left, -16) << Name << " " << i;
            EXPECT_EQ(Rect.top, -9) << Name << " " << i;
            EXPECT_EQ(Rect.Width(), 32) << Name << " " << i;
            EXPECT_EQ(Rect.Height(), 18) << Name << " " << i;
        }
        EXPECT_NE(pSheet->GetEditorButtonFrame(), nullptr) << Name;
        const CRect Box = pSheet->m_CollisionPoly.GetBoundingRect(CFPoint(100.0f, 100.0f));
        EXPECT_LE(Box.Width(), 32) << Name << ": the collision box lies within the picture";
        EXPECT_GE(Box.Width(), 31) << Name;
        // The break: the pop, an effect with frames, a particle burst and chips of its own.
        EXPECT_EQ(pSheet->m_DestroyedSound, Pop) << Name;
        // SequenceAt gives null both for no choice and for an index beyond the list, so one
        // assertion covers either mistake.
        CSequence* pEffect = SequenceAt(pSheet->m_DestroyedSequence);
        ASSERT_NE(pEffect, nullptr) << Name;
        EXPECT_GE(pEffect->GetTotalFrames(), 2u) << Name;
        ASSERT_GT(pSheet->m_BreakParticleGenerator, 0) << Name;
        CParticleGeneratorInfo* pBurst = g_ParticleGeneratorInfoList.GetItem(pSheet->m_BreakParticleGenerator);
        ASSERT_NE(pBurst, nullptr) << Name;
        EXPECT_GT(pBurst->m_NumParticles, 0u) << Name;
        for (u32 i = 0; i < pBurst->m_ParticleTypes.GetNumItems(); ++i)
            EXPECT_NE(SequenceAt(pBurst->m_ParticleTypes[i].m_Sequence), nullptr) << Name << " burst type " << i;
        // A total above 0 also proves that the list has an entry, so the loop below cannot pass by
        // having nothing to test.
        ASSERT_GT(pSheet->m_BreakParticleTypes.GetTotalWeight(), 0u) << Name;
        for (u32 i = 0; i < pSheet->m_BreakParticleTypes.GetNumItems(); ++i)
            EXPECT_NE(SequenceAt(pSheet->m_BreakParticleTypes[i].m_Sequence), nullptr) << Name << " chip " << i;
        // A brick made from it shows its image.
        std::unique_ptr<CLayeredSprite> pSprite(Sheets()->CreateBrick(Sheets()->Find(Name, -1)));
        ASSERT_NE(pSprite, nullptr) << Name;
        EXPECT_EQ(pSprite->GetNumLayers(), 1) << Name;
    }
    // The static_cast relies on the kind that the loop has just tested for this sheet.
    auto* pArmoured = static_cast<CBrickStyleSheetNearlyIndestructible*>(Sheet("Nearly Indestructible"));
    EXPECT_EQ(pArmoured->m_IndestructibleSound, g_SoundList.Find("Indestructible Clink.wav", -1));
    // The equality above would also hold if both sides were -1 or 0, so this line makes sure that
    // a real sound was found.
    EXPECT_GT(pArmoured->m_IndestructibleSound, 0);
}

TEST_F(BrickContent, TheArmouredBrickIsDarkerThanEveryColourOfTheNormalOne)
{
    CSequence* pArmour = Sheet("Nearly Indestructible")->GetPrimarySequence();
    ASSERT_NE(pArmour, nullptr);
    // The last frame: the glint has passed.
    const u32 Rest = pArmour->GetTotalFrames() - 1;
    const double Armour = Brightness(pArmour->GetFrame(Rest));
    EXPECT_GT(Armour, 20.0) << "the armour is still visible on a dark backdrop";
    for (const char* Name : kNormalSheets)
    {
        CSequence* pImage = Sheet(Name)->GetPrimarySequence();
        ASSERT_NE(pImage, nullptr) << Name;
        // The margin of 10 demands a visible difference: armour at 45 needs every normal colour
        // above 55. Both sides use the last frame, so a passing glint does not distort the
        // comparison.
        EXPECT_LT(Armour + 10.0, Brightness(pImage->GetFrame(pImage->GetTotalFrames() - 1))) << Name;
        // The glint crosses the face in the first frames.
        EXPECT_GT(Brightness(pImage->GetFrame(3)), Brightness(pImage->GetFrame(pImage->GetTotalFrames() - 1))) << Name;
    }
}

TEST_F(BrickContent, TheBreakAndTheClinkAreShortAudibleSoundsAndTheNoneEntryIsSilent)
{
    const struct
    {
        const char* Name;
        bool bAudible;
    } Sounds[] = {{"Pop Brick.wav", true}, {"Indestructible Clink.wav", true}, {"!None.wav", false}};
    for (const auto& s : Sounds)
    {
        const int Index = g_SoundList.Find(s.Name, -1);
        ASSERT_GE(Index, 0) << s.Name;
        g_SoundList.PreloadByName(s.Name);
        EXPECT_TRUE(g_SoundList.IsItemLoaded(Index)) << s.Name;
        // This holds for the none entry too: it is a real file with samples, and only its peak of
        // 0 makes it silent.
        EXPECT_GT(g_SoundList.GetItemDataSize(Index), 0) << s.Name;
        double Seconds = 0.0;
        const std::vector<short> Samples = Decode(Index, &Seconds);
        ASSERT_FALSE(Samples.empty()) << s.Name;
        EXPECT_LE(Seconds, 0.6) << s.Name << ": a hit sound must not outlast the next hit";
        short Peak = 0;
        for (short v : Samples)
            Peak = std::max<short>(Peak, static_cast<short>(std::abs(v)));
        // Samples reach 32767, so an audible sound must peak at nearly half of full scale.
        if (s.bAudible)
            EXPECT_GT(Peak, 16000) << s.Name;
        else
            EXPECT_EQ(Peak, 0) << s.Name;
    }
}

TEST_F(BrickContent, TheOlderRecordsConvertIntoANormalAndANearlyIndestructibleStyleSheet)
{
    CBrickInfoList* pRecords = CBrickInfoList::Instance();
    const int NormalIndex = pRecords->Find("Brick Info/Normal", -1);
    const int ArmouredIndex = pRecords->Find("Brick Info/Indestructible", -1);
    ASSERT_GE(NormalIndex, 0);
    ASSERT_GE(ArmouredIndex, 0);
    CBrickInfo* pNormal = pRecords->GetItem(NormalIndex);
    CBrickInfo* pArmoured = pRecords->GetItem(ArmouredIndex);
    ASSERT_TRUE(pNormal && pArmoured);
    // An empty problem text is required before converting, and the text is printed if there is
    // one.
    EXPECT_TRUE(pNormal->GetProblem().IsEmpty()) << pNormal->GetProblem().GetpChars();
    EXPECT_TRUE(pArmoured->GetProblem().IsEmpty()) << pArmoured->GetProblem().GetpChars();

    CBrickStyleSheetNormal Normal;
    CBrickStyleSheetNearlyIndestructible Armour;
    // Each kind must refuse the other's record. The refusals are tried first, on the same two
    // objects that must then still accept their own record.
    EXPECT_FALSE(Armour.InitFromBrickInfo(pNormal));
    EXPECT_FALSE(Normal.InitFromBrickInfo(pArmoured));
    ASSERT_TRUE(Normal.InitFromBrickInfo(pNormal));
    ASSERT_TRUE(Armour.InitFromBrickInfo(pArmoured));
    // The expected indices are looked up by name, so adding entries to the lists does not upset
    // the test.
    EXPECT_EQ(Normal.m_PrimarySequence, g_SequenceList.Find("Bricks/Brick Red", -1));
    EXPECT_EQ(Armour.m_PrimarySequence, g_SequenceList.Find("Bricks/Brick Armoured", -1));
    EXPECT_EQ(Normal.m_DestroyedSound, g_SoundList.Find("Pop Brick.wav", -1));
    EXPECT_EQ(Armour.m_IndestructibleSound, g_SoundList.Find("Indestructible Clink.wav", -1));
    EXPECT_GT(Armour.m_BreakParticleGenerator, 0);
    EXPECT_NE(Normal.GetPrimarySequence(), nullptr);
    EXPECT_EQ(Normal.m_BreakParticleTypes.GetNumItems(), 1u);
}
