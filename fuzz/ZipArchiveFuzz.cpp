// Fuzz target: a zip archive is mounted, listed, enumerated, every entry read, one entry rewritten, and the
// rewritten archive mounted and read again.
#include "FuzzSupport.h"

#include "files/File.h"
#include "files/FileEnum.h"
#include "files/ZipArchive.h"

#include <string>
#include <vector>

namespace
{
class CCountNames : public CEnumerateFilesCallback
{
public:
    int GetNumFound() override { return m_NumFound; }
    void OnFile(const char*, const u32*) override { ++m_NumFound; }
    bool IsKnown(const char*) override { return false; }

private:
    int m_NumFound = 0;
};

// Reads every entry whole through a CFile, as the file layer does; answers the entries that opened.
u32 ReadAllEntries(CZipArchive& Archive)
{
    std::vector<std::string> Names;
    for (u32 i = 0; i < Archive.GetNumEntries(); ++i)
        Names.push_back(Archive.GetEntry(i)->m_pName);
    u32 NumOpened = 0;
    std::vector<char> Buffer;
    for (const std::string& Name : Names)
    {
        Archive.Exists(Name.c_str());
        Archive.GetFileTime(Name.c_str());
        CFileBuf* pBuffer = Archive.OpenFile(Name.c_str(), CFile::modeRead);
        if (!pBuffer) continue;
        ++NumOpened;
        CFile File;
        File.Attach(pBuffer, CFile::modeRead);
        const int Length = File.GetLength();
        Buffer.resize(Length > 0 ? static_cast<size_t>(Length) : 0);
        if (Length > 0) File.Read(Buffer.data(), Length);
        File.Seek(0);
        CJString Line;
        for (int i = 0; i < 4 && File.ReadLine(Line); ++i)
        {
        }
    }
    for (int Recursion = 0; Recursion <= 2; Recursion += 2)
    {
        CFileEnumInputs Inputs;
        Inputs.SetFiles("", "");
        Inputs.SetRecursive(Recursion);
        CCountNames Names;
        Archive.EnumerateFiles(&Names, Inputs);
        CFileEnumInputs Folders;
        Folders.SetFolders("", false);
        Archive.EnumerateFiles(&Names, Folders);
    }
    return NumOpened;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    FuzzRemove("z");
    if (!FuzzWriteFile("z/test.zip", pData, Size)) return 0;
    {
        CZipArchive Archive;
        if (Archive.Init("z/test.zip", 1, "/", 0, 0) != 1 || Archive.GetNumEntries() == 0) return 0;
        if (ReadAllEntries(Archive) == 0) return 0;
        // Rewrite one entry, chosen by the input's length, with a few bytes of the input.
        const std::string Name = Archive.GetEntry(static_cast<u32>(Size % Archive.GetNumEntries()))->m_pName;
        const int Flags = CFile::modeWrite | CFile::modeCreate;
        CFileBuf* pBuffer = Archive.OpenFile(Name.c_str(), Flags);
        if (!pBuffer) return 0;
        CFile File;
        File.Attach(pBuffer, Flags);
        File.Write(pData, static_cast<int>(Size < 40 ? Size : 40));
        if (!File.Close()) return 0;
    }
    // What a rewrite stored must mount and read again.
    CZipArchive Again;
    if (Again.Init("z/test.zip", 0, "/", 0, 0) == 1) ReadAllEntries(Again);
    return 0;
}
