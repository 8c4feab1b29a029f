// CFrameImageIO: the registry of image formats, finding a frame's source image, and loading it.
#include "frames/FrameImageIO.h"

#include "files/File.h"
#include "files/FileSystem.h"
#include "foundation/ArrayPOD.h"
#include "foundation/Assert.h"
#include "foundation/Log.h"
#include "foundation/StringUtil.h"
#include "frames/Frame.h"
#include "frames/FrameFilter.h"
#include "frames/RLAFileIO.h"
#include "frames/TGAFileIO.h"
#include "object/ClassInfo.h"

#include <cstdlib>

IMPLEMENT_ABSTRACT_CLASS_INFO(CFrameImageIO, CObject, 1.0f)

namespace
{
// The registered prototypes. The built-in formats are registered here, on first use, in a fixed order (RLA before
// TGA decides which file a name finds first), rather than by static objects of several files.
CArrayPOD<CFrameImageIO*>& GetRegistry()
{
    static CRLAFileIO s_RLAPrototype;
    static CTGAFileIO s_TGAPrototype;
    static CArrayPOD<CFrameImageIO*> s_Registry;
    if (s_Registry.GetNumItems() == 0)
    {
        s_Registry.Add(&s_RLAPrototype);
        s_Registry.Add(&s_TGAPrototype);
    }
    return s_Registry;
}

// Source files are read whole into one buffer that keeps its largest size, so building many frames in a row
// allocates it once.
struct SReadBuffer
{
    ~SReadBuffer() { delete[] m_pData; }
    u8* Reserve(u32 Size)
    {
        if (Size > m_Size)
        {
            delete[] m_pData;
            m_pData = JNEW u8[Size];
            m_Size = Size;
        }
        return m_pData;
    }
    u8* m_pData = nullptr;
    u32 m_Size = 0;
};
SReadBuffer g_ReadBuffer;

// Folder/Name + Extension, or Name + Extension without a folder; false for a name that already carries the
// extension (a file "Sky.tga.TGA" would otherwise be found under two names).
bool BuildSourcePath(CJString* pPath, const char* pFolder, const char* pName, const char* pExtension)
{
    if (CJString(pName).FindStringNoCase(pExtension) != -1) return false;
    if (pFolder)
        pPath->MakePath(pFolder, pName, pExtension);
    else
    {
        *pPath = pName;
        *pPath += pExtension;
    }
    return true;
}
} // namespace

void ReportImageFileError(const char* pFileName, const char* pReason)
{
    CJString Text;
    Text.Format("'%s' could not be read: %s.", pFileName ? pFileName : "", pReason);
    Log(ELogLevel::Error, "Error loading an image: %s", Text.GetpChars());
}

void CFrameImageIO::Register(CFrameImageIO* pPrototype)
{
    GetRegistry().Add(pPrototype);
}

int CFrameImageIO::GetNumImageIOs()
{
    return static_cast<int>(GetRegistry().GetNumItems());
}

const char* CFrameImageIO::GetImageIOExtension(int Index)
{
    return GetRegistry()[static_cast<u32>(Index)]->GetExtension();
}

CFrameImageIO* CFrameImageIO::FindByExtension(const char* pExtension)
{
    JASSERT(pExtension[0] == '.');
    CArrayPOD<CFrameImageIO*>& Registry = GetRegistry();
    for (u32 i = 0; i < Registry.GetNumItems(); ++i)
        if (StrICmp(Registry[i]->GetExtension(), pExtension) == 0)
            return static_cast<CFrameImageIO*>(Registry[i]->GetClassInfo()->CreateObject(__FILE__, __LINE__));
    return nullptr;
}

CFrameImageIO* CFrameImageIO::FindSourceImage(const char* pFolder, const char* pFilenameWithoutExtension, int OpenFlags)
{
    CArrayPOD<CFrameImageIO*>& Registry = GetRegistry();
    int Found = -1;
    CJString FoundPath;
    for (u32 i = 0; i < Registry.GetNumItems(); ++i)
    {
        CJString Path;
        if (!BuildSourcePath(&Path, pFolder, pFilenameWithoutExtension, Registry[i]->GetExtension())) continue;
        if (!CanOpenFile(Path.GetpChars(), OpenFlags)) continue;
        if (Found < 0)
        {
            Found = static_cast<int>(i);
            FoundPath = Path;
            continue;
        }
        CJString Text;
        Text.Format("\"%s\" has more than one image file of the same name saved in the same directior.  The game "
                    "cannont tell which one you want.  Please delete or more one of them.",
                    FoundPath.GetpChars());
        // Two source images of one name: the game cannot tell which one is meant, so the program ends here.
        Log(ELogLevel::Error, "Fatal Error loading a frame: %s", Text.GetpChars());
        std::exit(-1);
    }
    if (Found < 0) return nullptr;
    CFrameImageIO* pIO = FindByExtension(Registry[static_cast<u32>(Found)]->GetExtension());
    pIO->m_FileName = FoundPath;
    return pIO;
}

CFrameImageIO* CFrameImageIO::CreateForFile(const char* pFolder, const char* pFilenameWithoutExtension,
                                            const char* pExtension)
{
    CFrameImageIO* pIO = FindByExtension(pExtension);
    if (!pIO) return nullptr;
    if (!BuildSourcePath(&pIO->m_FileName, pFolder, pFilenameWithoutExtension, pExtension))
    {
        delete pIO;
        return nullptr;
    }
    return pIO;
}

bool CFrameImageIO::Load(CFrame* pFrame, CFrameFilter* pFilter, int OpenFlags)
{
    if (!pFilter) pFilter = GetDefaultFrameFilters();
    const char* pName = m_FileName.GetpChars();
    CFile File;
    if (!File.Open(pName, OpenFlags | CFile::modeRead)) return false;
    const int Length = File.GetLength();
    if (Length <= 0)
    {
        File.Close();
        ReportImageFileError(pName, "the file is empty");
        return false;
    }
    u8* pData = g_ReadBuffer.Reserve(static_cast<u32>(Length));
    const bool bRead = File.Read(pData, Length) == Length;
    File.Close();
    if (!bRead)
    {
        ReportImageFileError(pName, "the file could not be read whole");
        return false;
    }

    pFrame->RemovePaletteHolder();
    const int BitDepth = GetSourceBitDepth(pData, static_cast<u32>(Length));
    if (BitDepth && NeedsRecompressing(pName))
    {
        if (!CanWriteFile(pName, OpenFlags & CFile::modeAbsolutePath))
        {
            // The frame still loads from the uncompressed file; only the rewrite is skipped.
            CJString Text;
            Text.Format("'%s' is an uncompressed TGA and is write protected.", pName);
            Text += "  The game automatically creates compressed TGAs when it finds uncompressed ones.";
            Text += "  This TGA was checked into source safe without being run in the game.";
            Text += "  You need to check it out and re-run the game.";
            Log(ELogLevel::Warning, "Error loading a frame: %s", Text.GetpChars());
        }
        else
        {
            // The writer replaces the file only once the whole new file is written. Data that do not decode here
            // will not decode into the frame either.
            CFrame Temp;
            if (!ReadFrame(&Temp, pData, static_cast<u32>(Length), pName, BitDepth)) return false;
            WriteFrame(&Temp, pName, OpenFlags);
        }
    }
    if (!ReadFrame(pFrame, pData, static_cast<u32>(Length), pName, BitDepth)) return false;
    // What the filters report is not consulted: a frame they could not change is still the image.
    pFilter->ApplyFilters(pFrame);
    return pFrame->GetBufferForRead() != nullptr;
}
