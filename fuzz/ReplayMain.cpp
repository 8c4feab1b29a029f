// The replay program of a fuzz target: feeds every file named on the command line (folders: their files in name
// order) to the target once, so stored inputs run in ordinary builds without libFuzzer.
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> Inputs;
    for (int i = 1; i < argc; ++i)
    {
        const std::filesystem::path Path = argv[i];
        if (std::filesystem::is_directory(Path))
        {
            std::vector<std::filesystem::path> InFolder;
            for (const auto& Entry : std::filesystem::recursive_directory_iterator(Path))
                if (Entry.is_regular_file()) InFolder.push_back(Entry.path());
            std::sort(InFolder.begin(), InFolder.end());
            Inputs.insert(Inputs.end(), InFolder.begin(), InFolder.end());
        }
        else if (std::filesystem::is_regular_file(Path))
        {
            Inputs.push_back(Path);
        }
        else
        {
            std::fprintf(stderr, "no such input: %s\n", argv[i]);
            return 2;
        }
    }
    if (Inputs.empty())
    {
        std::fprintf(stderr, "usage: %s <input file or folder>...\n", argv[0]);
        return 2;
    }
    for (const std::filesystem::path& Path : Inputs)
    {
        std::ifstream In(Path, std::ios::binary);
        const std::vector<char> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
        // Printed first, so that a crash names its input.
        std::fprintf(stderr, "replaying %s (%zu bytes)\n", Path.c_str(), Bytes.size());
        // A copy of exactly the input's size, so that reading past its end shows under the address sanitizer.
        std::vector<uint8_t> Exact(Bytes.begin(), Bytes.end());
        static uint8_t s_Empty = 0;
        LLVMFuzzerTestOneInput(Exact.empty() ? &s_Empty : Exact.data(), Exact.size());
    }
    std::fprintf(stderr, "%zu inputs replayed\n", Inputs.size());
    return 0;
}
