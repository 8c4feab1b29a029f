// Fuzz target: Local.txt read as the translation table, then texts translated through it (which appends the
// texts it lacks to the file).
#include "FuzzSupport.h"

#include "files/LocalizedText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    if (!FuzzWriteFile("Local.txt", pData, Size)) return 0;
    CLocalizedText Table;
    if (!Table.Load("Local.txt")) return 0;
    const struct
    {
        const char* Text;
        const char* Note;
    } Texts[] = {{"Play", nullptr}, {"Quit", "menu"}, {"%d and %s[Name]", nullptr}, {"100% sure", nullptr}};
    for (const auto& Entry : Texts)
    {
        CJString Text(Entry.Text);
        Table.LocalizeString(&Text, Entry.Note);
    }
    // The file with its appended entries reads again.
    CLocalizedText Again;
    Again.Load("Local.txt");
    return 0;
}
