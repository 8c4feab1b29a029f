// The ship's test content.
#include "support/ShipTestContent.h"

#include "foundation/Debug.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "sound/SoundList.h"
#include "sound/WaveTestFiles.h"
#include "sprites/ParticleGenerator.h"

#include <filesystem>
#include <fstream>
#include <string>

// Fills the global sequence, sound and particle generator lists with the names the ship asks for.
// Each part is added only when its name is not found, so a second call adds nothing twice and,
// after one list was emptied, refills just that one. The sound files go below the working folder,
// so a test should be in its temporary folder first. RemoveShipTestContent empties the lists
// whole, including entries added elsewhere, and leaves the files on disk.
void AddShipTestContent()
{
    const char* const kSequences[] = {
        "Default Player Ship", "RS Small Shield",           "RS Small Shield 2",        "RS Normal Shield",
        "RS Long Shield",      "RS Biggest Shield",         "Player Parts/Thrust Left", "Player Parts/Thrust Right",
        "RS Small Guns",       "RS Small Guns Recoil Left",
    };
    for (const char* Name : kSequences)
    {
        if (g_SequenceList.Find(Name, -1) >= 0) continue;
        CSequence* pSequence = JNEW CSequence;
        CFrame* pFrame = JNEW CFrame;
        pFrame->Create(1, 1, 16);
        pFrame->FillWithByte(0);
        pSequence->AddFrame(pFrame, false, true);
        g_SequenceList.AddItem(pSequence, Name);
    }
    // Hold.wav answers for both sounds: when it is found, neither file is written.
    if (g_SoundList.Find("Electric/Hold.wav", -1) < 0)
    {
        std::filesystem::create_directories("Data/Sounds/Electric");
        for (const char* Name : {"Data/Sounds/Electric/Can Catch.wav", "Data/Sounds/Electric/Hold.wav"})
        {
            // The stream closes at the end of each turn, so both files are complete before Load
            // reads them.
            std::ofstream Out(Name, std::ios::binary);
            const std::string Bytes = WaveTest::Tone(0.05);
            Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
        }
        g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
    }
    if (g_ParticleGeneratorInfoList.Find("Ship Thruster", -1) < 0)
        g_ParticleGeneratorInfoList.AddItem(JNEW CParticleGeneratorInfo, "Ship Thruster");
}

void RemoveShipTestContent()
{
    g_SoundList.UnloadAll();
    g_ParticleGeneratorInfoList.RemoveAll();
    g_SequenceList.RemoveAll();
}
