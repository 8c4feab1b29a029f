// Fuzz target: stored control bindings and the stored controller id. The first byte is the controller id (signed);
// the rest is the set saved whole when it holds a '=' (lines "General Shoot=...", "General Timeout=..."), else,
// split at the first newline, the earlier form's values of the two controls. The set is then loaded, updated,
// described and saved again. An input writes only the values that differ from the previous input's, and the set
// saves into a section of its own: the input's values stay as written, and an unchanged input, which would save the
// same bindings again, is not saved.
#include "FuzzSupport.h"

#include "game/ConfigControl.h"
#include "platform/HalSettings.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    const SFuzzInput Input(pData, Size);
    const std::string Rest(reinterpret_cast<const char*>(Input.pRest), Input.RestSize);
    const size_t Split = Rest.find('\n');
    // The store keeps text: a value ends at its first zero byte, as a stored file would be read.
    const bool bWhole = Rest.find('=') != std::string::npos;
    // An empty whole value reads as none: the earlier form is read.
    const std::string Whole = bWhole ? Rest.c_str() : "";
    const std::string First = bWhole ? "" : Rest.substr(0, Split).c_str();
    const std::string Second = bWhole || Split == std::string::npos ? std::string() : Rest.substr(Split + 1).c_str();

    // The values the store holds from the previous input.
    static bool s_bStored = false;
    static std::string s_Whole, s_First, s_Second;
    const bool bChanged = !s_bStored || Whole != s_Whole || First != s_First || Second != s_Second;

    COptionsFile& Options = GetOptionsFile();
    // The set writes the id back as it reads it, so the input's id is written every time.
    Options.WriteInt("Controler ID Number", static_cast<int8_t>(Input.Selector));
    const char kSection[] = "NO JOYSTICK Control Configuration";
    if (!s_bStored || Whole != s_Whole) HalWriteIniString(Options.GetFile(), kSection, "Bindings", Whole.c_str());
    if (!s_bStored || First != s_First) HalWriteIniString(Options.GetFile(), kSection, "General Shoot", First.c_str());
    if (!s_bStored || Second != s_Second)
        HalWriteIniString(Options.GetFile(), kSection, "General Timeout", Second.c_str());
    s_bStored = true;
    s_Whole = Whole;
    s_First = First;
    s_Second = Second;

    CConfigControl Set(1, 0, -1, 2);
    Set.SetControl(0, "General", "Shoot", CONTROL_ONE_SHOT, 250, 0, 0);
    Set.SetControl(1, "General", "Timeout", CONTROL_REPEAT, 250, 100, 0);
    Set.SetBinding(0, 0x39, 0, 1, 1);
    Set.SetBinding(1, 0x01, 0, 2, 2);
    Set.StoreDefaults();
    Set.LoadBindings(nullptr);
    for (int i = 0; i < 3; ++i)
        Set.Update(1, 0);
    CJString Text;
    for (int i = 0; i < 2; ++i)
        Set.GetBindingText(i, Text);
    if (bChanged) Set.SaveBindings("Saved Control Configuration");
    Set.RestoreDefaults();
    return 0;
}
