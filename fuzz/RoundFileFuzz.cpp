// Fuzz target: a round file read through the round list as the game reads it (the layout's reader and its clean-up
// over a fixture of style sheets: none, two normal ones in "Common", a nearly indestructible and an optional one),
// then its checksum, the round built onto a playfield with its bricks hidden, and its thumbnail.
#include "FuzzSupport.h"

#include "files/FileSystem.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "game/BrickStyleSheet.h"
#include "game/Playfield.h"
#include "rounds/BrickLayout.h"
#include "sprites/Background.h"

namespace
{
void SetUpOnce()
{
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    SetDataRoot("Data");
    const struct
    {
        const char* Name;
        const char* Text;
    } Sheets[] = {
        {"!None", "CBrickStyleSheetNormal\r\n{\r\n}\r\n"},
        {"Common/Normal", "CBrickStyleSheetNormal\r\n{\r\n}\r\n"},
        {"Common/Normal Blue", "CBrickStyleSheetNormal\r\n{\r\n}\r\n"},
        {"Nearly Indestructible", "CBrickStyleSheetNearlyIndestructible\r\n{\r\n}\r\n"},
        {"Optional", "CBrickStyleSheetOptional\r\n{\r\n}\r\n"},
    };
    for (const auto& Sheet : Sheets)
    {
        const std::string Path = std::string("Data/Resources/Brick Style Sheets/") + Sheet.Name + ".BrickStyleSheet";
        FuzzWriteFile(Path, Sheet.Text, std::char_traits<char>::length(Sheet.Text));
    }
    CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    CBrickStyleSheetArray::Instance()->LoadAllItems();
    CBackgroundDefinitionList::Instance()->Init("Background Definition", "Resources", 0);
    // The placeholder of a round without a thumbnail.
    CFrame* pFolder = JNEW CFrame;
    pFolder->Create(105, 80, 16);
    g_FrameList.AddItem(pFolder, "Large Folder");
    SetPlayfield(JNEW CPlayfield);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    FuzzAddSequences();
    SetUpOnce();
    CRoundList* pRounds = GetRoundList();
    pRounds->RemoveAll();
    FuzzRemove("Data/Resources/F.Tavolin");
    if (!FuzzWriteFile("Data/Resources/F.Tavolin", pData, Size)) return 0;
    pRounds->Init("Rounds", "Resources", 0);
    const int Index = pRounds->Find("F", -1);
    CBrickLayout* pLayout = Index < 0 ? nullptr : pRounds->GetItem(Index);
    if (pLayout)
    {
        pLayout->ComputeLayoutCRC();
        pLayout->BuildPlayfield(true);
        pLayout->GetThumbnail();
        CRect Capture;
        pLayout->GetCaptureRect(&Capture);
        GetPlayfield()->DeleteAllSprites();
    }
    pRounds->RemoveAll();
    return 0;
}
