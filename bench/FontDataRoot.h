// A temporary data root whose default face is DejaVu Sans, set up with the blitters at 16 bits; removed when it goes.
#pragma once

#include "blit/BlitType.h"
#include "files/FileSystem.h"
#include "frames/Frame.h"
#include "frames/FreeTypeFontFace.h"

#include <filesystem>
#include <string>
#include <unistd.h>

struct SFontDataRoot
{
    explicit SFontDataRoot(const char* Tag)
    {
        Root =
            std::filesystem::temp_directory_path().string() + "/tavolin-bench-" + Tag + "-" + std::to_string(getpid());
        std::filesystem::create_directories(Root + "/Resources");
        std::error_code Error;
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", Root + "/Resources/!default.ttf",
                                   Error);
        bReady = !Error;
        SetDataRoot(Root.c_str());
        InitBlitters();
        SetGameBitDepth(16);
        LoadFontFaceList();
    }
    ~SFontDataRoot()
    {
        std::error_code Ignored;
        std::filesystem::remove_all(Root, Ignored);
    }
    std::string Root;
    bool bReady = false; // false when the face is missing
};
