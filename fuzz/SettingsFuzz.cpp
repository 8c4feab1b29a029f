// Fuzz target: the settings files. The first byte chooses the file the rest becomes: a classic ".ini" file copied
// into the store, a stored settings value, a registry value, or a classic ".ini" file whose keys the game reads as
// its options and its distribution keys (sound settings, the Other Games address); each is then read as the program
// reads it.
#include "FuzzSupport.h"

#include "editors/SoundOptions.h"
#include "files/HalFolders.h"
#include "frontend/TavolinMainMenu.h"
#include "game/ProductInfo.h"
#include "platform/HalRegistry.h"
#include "platform/HalSettings.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
const char kStore[] = "home/.local/share/Tavolin/";

// Writes the bytes as a classic ".ini" file of the application folder and calls Read with its name; removes it after.
template <class TRead> void WithClassicIni(const SFuzzInput& Input, TRead Read)
{
    CJString Folder;
    if (!HalGetApplicationFolder(&Folder)) return;
    char Name[64];
    std::snprintf(Name, sizeof Name, "fuzz-settings-%d.ini", static_cast<int>(getpid()));
    CJString Path = Folder;
    Path.AppendPath(Name);
    FILE* pFile = std::fopen(Path.GetpChars(), "wb");
    if (!pFile) return;
    const bool bWritten = Input.RestSize == 0 || std::fwrite(Input.pRest, 1, Input.RestSize, pFile) == Input.RestSize;
    std::fclose(pFile);
    if (bWritten) Read(Name);
    unlink(Path.GetpChars());
}

// The file stands for both the options file and the distribution key store.
void ReadGameKeys(const SFuzzInput& Input)
{
    WithClassicIni(Input, [](const char* Name) {
        COptionsFile& Options = GetOptionsFile();
        Options.SetFile(Name, "Options");
        LoadSoundOptions();
        COptionsFile& Channel = GetChannelOptions();
        Channel.SetFileName(Name);
        CJString Caption("Other Games");
        ReadOtherGamesAddress(&Caption);
        Channel.SetFileName("Data2.dat");
        Options.SetFile(HalGetDefaultOptionsFileName().GetpChars(), "Options");
    });
}

void ReadClassicIni(const SFuzzInput& Input)
{
    CJString Folder;
    if (!HalGetApplicationFolder(&Folder)) return;
    // The reader looks in the application folder: a name of this process's own there.
    char Name[64];
    std::snprintf(Name, sizeof Name, "fuzz-settings-%d.ini", static_cast<int>(getpid()));
    CJString Path = Folder;
    Path.AppendPath(Name);
    FILE* pFile = std::fopen(Path.GetpChars(), "wb");
    if (!pFile) return;
    const bool bWritten = Input.RestSize == 0 || std::fwrite(Input.pRest, 1, Input.RestSize, pFile) == Input.RestSize;
    std::fclose(pFile);
    if (bWritten)
    {
        COptionsFile Options;
        Options.SetFile(Name, "Options");
        CJString Value("default");
        Options.ReadString("Name", &Value);
        Options.ReadInt("Count", 3);
    }
    unlink(Path.GetpChars());
}

void ReadStoredValue(const SFuzzInput& Input)
{
    if (!FuzzWriteFile(std::string(kStore) + "INI/Config.INI/Options/Value", Input.pRest, Input.RestSize)) return;
    HalReadIniInt("./Config.INI", "Options", "Value", 7);
    HalReadIniBool("./Config.INI", "Options", "Value", 1);
    HalReadIniFloat("./Config.INI", "Options", "Value", 0.5f);
    char Small[8] = "\1def";
    HalReadIniString("./Config.INI", "Options", "Value", Small, sizeof Small);
    char Large[600] = "default";
    HalReadIniString("./Config.INI", "Options", "Value", Large, sizeof Large);
    CJString Text("default");
    ReadOptionString("./Config.INI", "Options", "Value", &Text);
    COptionsFile Options;
    Options.ReadInt("Value", 42);
}

void ReadRegistryValue(const SFuzzInput& Input)
{
    if (!FuzzWriteFile(std::string(kStore) + "Registry/SOFTWARE/Maker/Value", Input.pRest, Input.RestSize)) return;
    int Found = 0;
    RegistryReadString("SOFTWARE\\Maker", "Value", &Found);
    RegistryReadInt("SOFTWARE/Maker", "Value", &Found);
    RegistryKeyExists("SOFTWARE/Maker");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    FuzzRemove(kStore);
    const SFuzzInput Input(pData, Size);
    switch (Input.Selector % 4)
    {
    case 0:
        ReadClassicIni(Input);
        break;
    case 1:
        ReadStoredValue(Input);
        break;
    case 2:
        ReadRegistryValue(Input);
        break;
    default:
        ReadGameKeys(Input);
        break;
    }
    return 0;
}
