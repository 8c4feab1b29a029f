// The fixture of the tests that choose OpenAL's back end: a fresh process per test, and the output captured as a
// WAVE file by the wave back end.
#pragma once

#include "sound/WaveTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

inline void WriteBytes(const std::string& Path, const std::string& Bytes)
{
    std::ofstream Out(Path, std::ios::binary);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

inline std::string ReadBytes(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::stringstream Buffer;
    Buffer << In.rdbuf();
    return Buffer.str();
}

// The largest magnitude among the 16-bit samples of a WAVE file's data chunk; -1 without one.
inline int PeakOf16BitWave(const std::string& Bytes)
{
    const size_t Data = Bytes.find("data", 12);
    if (Data == std::string::npos) return -1;
    int Peak = 0;
    for (size_t i = Data + 8; i + 1 < Bytes.size(); i += 2)
    {
        const int Sample =
            static_cast<int16_t>(static_cast<uint8_t>(Bytes[i]) | (static_cast<uint8_t>(Bytes[i + 1]) << 8));
        Peak = std::max(Peak, std::abs(Sample));
    }
    return Peak;
}

// OpenAL reads its configuration once per process, when the first device opens, so these tests choose a back end
// and run their sounds in a fresh process (a death-test child). The child finds the parent's folder in the
// environment; the parent removes it.
class SoundBackEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (const char* pDir = getenv("TAVOLIN_SOUND_BACKEND_DIR"))
        {
            m_Dir = pDir;
            m_bChild = true;
            return;
        }
        char Template[] = "/tmp/tavolin-sound-XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        m_Dir = Template;
        setenv("TAVOLIN_SOUND_BACKEND_DIR", m_Dir.c_str(), 1);
        for (const char* Name : {"ALSOFT_DRIVERS", "ALSOFT_CONF"})
            m_Saved.emplace_back(Name, getenv(Name) ? getenv(Name) : "");
        WriteBytes(m_Dir + "/Tone.wav", WaveTest::Tone(0.2));
    }
    void TearDown() override
    {
        if (m_bChild) return;
        unsetenv("TAVOLIN_SOUND_BACKEND_DIR");
        for (const auto& [Name, Value] : m_Saved)
            if (Value.empty())
                unsetenv(Name.c_str());
            else
                setenv(Name.c_str(), Value.c_str(), 1);
        std::error_code Ignored;
        std::filesystem::remove_all(m_Dir, Ignored);
    }
    // Mixes into Dir/Out.wav (or File) as mono 16-bit samples at 22050 Hz.
    void UseWaveBackEnd(const std::string& File = "")
    {
        WriteBytes(
            m_Dir + "/alsoft.conf",
            "[general]\ndrivers=wave\nsample-type=int16\nchannels=mono\nfrequency=22050\ndither=false\n[wave]\nfile=" +
                (File.empty() ? m_Dir + "/Out.wav" : File) + "\n");
        setenv("ALSOFT_CONF", (m_Dir + "/alsoft.conf").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }

    std::string m_Dir;
    bool m_bChild = false;
    std::vector<std::pair<std::string, std::string>> m_Saved;
};
