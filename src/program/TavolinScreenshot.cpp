// CTavolin::SaveScreenshot: numbered pictures of the screen written to the user data folder.
#include "program/Tavolin.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "files/File.h"
#include "files/HalFolders.h"
#include "frames/Frame.h"
#include "frames/DirtyRectFrame.h"
#include "frames/JPEGFileIO.h"
#include "frames/TGAFileIO.h"
#include "game/MegOVision.h"

#include <cstring>

namespace
{
CLocalizedString g_ScreenshotSavedText("Screenshot saved");
CLocalizedString g_ScreenshotFailedText("Screenshot could not be saved");

// The only names pictures are written under: each holds one "%02d" and no folder.
const char* const kPatterns[] = {"Tavolin Screen Shot %02d.TGA", "Tavolin Screen Shot %02d.jpg",
                                 "Tavolin Win Screen %02d.jpg"};
const int kMaxNumbers = 100;

bool IsKnownPattern(const char* Pattern)
{
    for (const char* Known : kPatterns)
        if (std::strcmp(Known, Pattern) == 0) return true;
    return false;
}

// Pattern with its "%02d" replaced by Number (0 ... 99).
CJString FillNumber(const char* Pattern, int Number)
{
    const char* Mark = std::strstr(Pattern, "%02d");
    CJString Name;
    Name.Set(Pattern, static_cast<int>(Mark - Pattern));
    Name += static_cast<char>('0' + Number / 10);
    Name += static_cast<char>('0' + Number % 10);
    Name += Mark + 4;
    return Name;
}

// A 32-bit screen's alpha byte is the drawing's bookkeeping, not part of the picture: the picture is written as 24
// bits, as a 16-bit screen's is, so that no viewer shows a pixel of it transparent.
bool WriteOpaqueTGA(CFrameInterface* pFrame, const char* Path, int Flags)
{
    CTGAFileIO Writer;
    if (pFrame->GetBitDepth() != 32) return Writer.WriteFrame(pFrame, Path, Flags);
    CFrame Opaque;
    if (!Opaque.Create(static_cast<int>(pFrame->GetWidth()), static_cast<int>(pFrame->GetHeight()), 24) ||
        !Opaque.GetBufferForRead())
        return false;
    Opaque.BlitClipped(pFrame, -pFrame->GetXOffset(), -pFrame->GetYOffset(), &GetBlitNormal());
    return Writer.WriteFrame(&Opaque, Path, Flags);
}

bool EndsWithNoCase(const CJString& Text, const char* Ending)
{
    const int Length = static_cast<int>(std::strlen(Ending));
    return Text.GetLen() >= Length && strcasecmp(Text.GetpChars() + Text.GetLen() - Length, Ending) == 0;
}
} // namespace

bool CTavolin::SaveScreenshot(const char* Pattern, CFrameInterface* pFrame)
{
    if (!Pattern || !IsKnownPattern(Pattern)) return false;
    if (!pFrame) pFrame = m_pDirtyRectFrame;
    CJString Path;
    CJString Name;
    bool bWritten = false;
    if (pFrame)
    {
        // The lowest free number, so that deleted pictures leave gaps that fill again.
        const CJString& Folder = HalGetUserDataFolder();
        for (int Number = 0; Number < kMaxNumbers; ++Number)
        {
            Name = FillNumber(Pattern, Number);
            Path.MakePath(Folder.GetpChars(), Name.GetpChars());
            if (!HalDoesFileExist(Path.GetpChars())) break;
            Path.Empty();
        }
        if (Path.IsNotEmpty())
        {
            const int Flags = CFile::modeAbsolutePath | CFile::modeWrite | CFile::modeCreate;
            if (EndsWithNoCase(Path, ".jpg"))
                bWritten = WriteJPEGFile(pFrame, Path.GetpChars(), 90, Flags, 1);
            else
                bWritten = WriteOpaqueTGA(pFrame, Path.GetpChars(), Flags);
        }
    }
    if (CMegOVision* pPanel = GetMegOVision())
    {
        pPanel->SetMessage(bWritten ? g_ScreenshotSavedText : g_ScreenshotFailedText, 1, 4.0f, false);
        // The file's name (the folder is always the user data folder), or the pattern when every number was taken.
        pPanel->AddText(Path.IsNotEmpty() ? Name : CJString(Pattern), 0);
    }
    return bWritten;
}
