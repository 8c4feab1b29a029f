// Building frames: creating the frame object of a folder and a name, and choosing between its caches and its source
// image.
#include "files/File.h"
#include "files/FileSystem.h"
#include "files/LoadingProgress.h"
#include "files/MemFileBuf.h"
#include "foundation/HalClock.h"
#include "foundation/Log.h"
#include "frames/DeferredCaches.h"
#include "frames/FilterBitDepth.h"
#include "frames/FilterRLE.h"
#include "frames/Frame.h"
#include "frames/FrameFilter.h"
#include "frames/FrameImageIO.h"
#include "object/ClassInfo.h"

#include <cstdlib>
#include <memory>

namespace
{
// What the second filter pass does, as a chain says it.
struct SPostCacheSettings
{
    bool bDither = false;
    bool bCompress = false;
    int BitDepth = -1;
};

SPostCacheSettings PostCacheSettingsOf(const CFrameFilter* pChain)
{
    SPostCacheSettings Settings;
    if (!pChain) return Settings;
    if (const CFrameFilter* pDepth = pChain->FindFilter(FILTER_CHANGE_BIT_DEPTH))
        Settings.bDither = static_cast<const CFilterChangeBitDepth*>(pDepth)->m_bDither != 0;
    Settings.bCompress = pChain->CheckForFilter(FILTER_RLE_0) || pChain->CheckForFilter(FILTER_RLE_0_8_BIT_ALPHA);
    Settings.BitDepth = pChain->GetOwnBitDepth();
    return Settings;
}

u64 ModificationTime(const char* Path, int OpenFlags)
{
    return GetFileTime(Path, OpenFlags, 1);
}
} // namespace

void CFrame::ApplyPostCacheFilters(bool bDither, bool bCompress, int BitDepth)
{
    CFrameFilter Chain;
    CFilterChangeBitDepth* pDepth = JNEW CFilterChangeBitDepth(bDither, BitDepth == -1 ? GetGameBitDepth() : BitDepth);
    if (!Chain.InsertFilter(pDepth)) delete pDepth;
    if (bCompress) Chain.AddFilter(FILTER_RLE_0);
    Chain.ApplyFilters(this);
}

bool CFrame::BuildFromSource(const char* Folder, const char* Name, CFrameFilter* pFilters, bool bInCacheFolder,
                             int OpenFlags)
{
    RemovePaletteHolder();
    FreeBuffers();
    CJString FrmPath;
    GetFrmFileName(&FrmPath, Folder, Name, pFilters, bInCacheFolder);
    if (FrmPath.IsEmpty()) return false;
    const char* F = FrmPath.GetpChars();
    const bool bArchived = FindFileInZipArchives(F, OpenFlags);
    const bool bCompression = GetFrameCacheCompression();

    // An archived frame file is used as it is: it is never compared with its sources or rebuilt.
    std::unique_ptr<CFrameImageIO> pSource;
    bool bRebuild = false;
    if (!bArchived)
    {
        CJString Dashed("-");
        Dashed += Name;
        pSource.reset(CFrameImageIO::FindSourceImage(Folder, Dashed.GetpChars(), OpenFlags));
        if (!pSource) pSource.reset(CFrameImageIO::FindSourceImage(Folder, Name, OpenFlags));
        if (pSource)
        {
            CJString ObjectFile;
            ObjectFile.MakePath(Folder, Name, ".txt");
            bRebuild = IsNewer(pSource->m_FileName.GetpChars(), OpenFlags, F, OpenFlags) ||
                       (GetGameBitDepth() == 8 && IsNewer("Cache/Palettes/GamePalette.pal", OpenFlags, F, OpenFlags)) ||
                       IsNewer(ObjectFile.GetpChars(), OpenFlags, F, OpenFlags) || pSource->AlwaysRebuild();
        }
    }

    // The frame the caches give is finished like a fresh build: a chain that is not given is the default one.
    std::unique_ptr<CFrameFilter> pDefault;
    if (!pFilters)
    {
        pDefault.reset(JNEW CFrameFilter);
        GetDefaultFrameFilters()->CopyTo(pDefault.get());
    }
    const SPostCacheSettings Settings = PostCacheSettingsOf(pFilters ? pFilters : pDefault.get());

    if (!bRebuild)
    {
        CJString CompressedPath;
        GetCompressedFrameFileName(&CompressedPath, Folder, Name);
        const u64 CompressedTime = bCompression ? ModificationTime(CompressedPath.GetpChars(), 0) : 0;
        bool bRemake = bCompression && CompressedTime != ModificationTime(F, OpenFlags);
        if (!bRemake)
        {
            CFile File;
            if (File.Open(F, OpenFlags | CFile::modeRead))
            {
                if (LoadFrm(&File)) return true;
                File.Close();
                if (!pSource)
                {
                    // Nothing can rebuild it (an archived frame file of another version is no exception: the
                    // remade file goes to the user's data folder over it): the compressed cache is the last chance.
                    if (bArchived)
                        Log(ELogLevel::Warning,
                            "The frame file \"%s\" in the archive does not fit this game: it is "
                            "made again from the compressed cache.",
                            F);
                    bRemake = bCompression;
                }
                else
                    bRebuild = true;
            }
            else
                bRemake = true;
        }
        if (bRemake && !bRebuild)
        {
            // The frame file is remade from the compressed cache, and dated like it so that both agree next time.
            if (bCompression && ReadCompressedFrameCache(Folder, Name))
            {
                ApplyPostCacheFilters(Settings.bDither, Settings.bCompress, Settings.BitDepth);
                if (SaveFrm(F, OpenFlags)) SetFileTime(F, CompressedTime, OpenFlags, 1);
                return true;
            }
            if (!pSource)
            {
                // Without a compressed cache or a source, a frame file that still reads is better than nothing.
                CFile File;
                return File.Open(F, OpenFlags | CFile::modeRead) && LoadFrm(&File);
            }
            bRebuild = true;
        }
    }
    if (!pSource) return false;

    CJString Message;
    Message.Format("Building Frame \"%s\" from Source File", Name);
    CLoadingProgress::Instance().ShowMessage(Message.GetpChars(), 1, 0);
    // With the compressed cache, the source goes through the chain without the depth change and the run-length
    // compression; those run after the cache, so that a fresh build and a later load give the same pixels.
    std::unique_ptr<CFrameFilter> pWork;
    CFrameFilter* pChain = pFilters;
    if (bCompression)
    {
        pWork.reset(JNEW CFrameFilter);
        (pFilters ? pFilters : pDefault.get())->CopyTo(pWork.get());
        pWork->RemoveFilter(FILTER_CHANGE_BIT_DEPTH);
        pWork->RemoveFilter(FILTER_RLE_0);
        pWork->RemoveFilter(FILTER_RLE_0_8_BIT_ALPHA);
        pChain = pWork.get();
    }
    if (!pSource->Load(this, pChain, OpenFlags)) return false;
    if (bCompression && AreCacheWritesDeferred() && (GetNoJPEG() || GetStandAloneNoJPEG()))
    {
        // The files are written later by the same build; the pixels go through their form now, in memory and
        // without deflating (which changes nothing), so that they are the ones the files will give.
        CFile Memory;
        Memory.Attach(JNEW CMemFileBuf, CFile::modeRead | CFile::modeWrite);
        CFrame ReadBack;
        if (WriteCompressedFrameCacheTo(this, &Memory, GetStandAloneJPEGQuality(), true, 0) && Memory.Seek(0) &&
            ReadBack.ReadCompressedFrameCacheFrom(&Memory))
            SwapPixels(ReadBack);
        ApplyPostCacheFilters(Settings.bDither, Settings.bCompress, pWork->GetOwnBitDepth());
        // The later build gets this one's chain and the settings a stand-alone frame gives its build.
        auto pGiven = std::make_shared<CFrameFilter>();
        if (pFilters) pFilters->CopyTo(pGiven.get());
        DeferCacheWrite([Folder = CJString(Folder), Name = CJString(Name), pGiven, bHasFilters = pFilters != nullptr,
                         bInCacheFolder, OpenFlags, bNoJPEG = GetStandAloneNoJPEG(),
                         Quality = GetStandAloneJPEGQuality(), FillThreshold = CFilterRLEColor0::GetFillThreshold()] {
            const bool bWasNoJPEG = GetStandAloneNoJPEG();
            const int WasQuality = GetStandAloneJPEGQuality();
            const u32 WasFillThreshold = CFilterRLEColor0::GetFillThreshold();
            SetStandAloneBuildOptions(bNoJPEG, Quality);
            CFilterRLEColor0::SetFillThreshold(FillThreshold);
            CFrame Scratch;
            Scratch.CFrame::BuildFromSource(Folder.GetpChars(), Name.GetpChars(), bHasFilters ? pGiven.get() : nullptr,
                                            bInCacheFolder, OpenFlags);
            CFilterRLEColor0::SetFillThreshold(WasFillThreshold);
            SetStandAloneBuildOptions(bWasNoJPEG, WasQuality);
        });
        return true;
    }
    if (bCompression)
    {
        CJString CompressedPath;
        GetCompressedFrameFileName(&CompressedPath, Folder, Name);
        if (WriteCompressedFrameCache(this, Folder, Name, GetStandAloneJPEGQuality(), GetStandAloneNoJPEG()))
        {
            CFrame ReadBack;
            if (ReadBack.ReadCompressedFrameCache(Folder, Name))
                SwapPixels(ReadBack);
            else
                DeleteFile(CompressedPath.GetpChars(), 0); // damaged as written (a full disk): not kept
        }
        else
            DeleteFile(CompressedPath.GetpChars(), 0); // it no longer matches the source
        ApplyPostCacheFilters(Settings.bDither, Settings.bCompress, pWork->GetOwnBitDepth());
        if (SaveFrm(F, OpenFlags))
        {
            const u64 CompressedTime = ModificationTime(CompressedPath.GetpChars(), 0);
            if (CompressedTime) SetFileTime(F, CompressedTime, OpenFlags, 1);
        }
        return true;
    }
    SaveFrm(F, OpenFlags);
    return true;
}

CFrame* CFrame::CreateFromSourceFile(const char* Folder, const char* Name, CFrameFilter* pFilters, bool bInCacheFolder,
                                     int OpenFlags, CClassInfo* pFrameClass)
{
    CJString ObjectFile;
    ObjectFile.MakePath(Folder, Name, ".txt");
    CFrame* pFrame = nullptr;
    const bool bHasObjectFile = CanOpenFile(ObjectFile.GetpChars(), OpenFlags);
    if (bHasObjectFile)
    {
        CObject* pObject = CObject::CreateFromFile(ObjectFile, OpenFlags, false, nullptr, false);
        // The file names its own class: only a frame class is taken.
        if (pObject && pObject->IsA(CFrame::SGetClassInfo()))
            pFrame = static_cast<CFrame*>(pObject);
        else
            delete pObject;
    }
    bool bCreated = false;
    if (!pFrame)
    {
        CClassInfo* pClass = pFrameClass;
        if (!pClass || !pClass->IsDerivedFrom(CFrame::SGetClassInfo()) || pClass->IsAbstract())
            pClass = CFrame::SGetClassInfo();
        CObject* pObject = pClass->CreateObject(__FILE__, __LINE__);
        if (!pObject) return nullptr;
        pFrame = static_cast<CFrame*>(pObject);
        pFrame->SetPropertiesToDefaults();
        bCreated = true;
    }
    // The class is found next time; an object file of another class is never written over. It is saved before the
    // build, so that the caches the build writes are not older than it.
    if (bCreated && !bHasObjectFile && pFrame->GetClassInfo() != CFrame::SGetClassInfo())
        pFrame->SaveToFile(ObjectFile.GetpChars(), OpenFlags);
    const bool bBuilt = pFrame->BuildFromSource(Folder, Name, pFilters, bInCacheFolder, OpenFlags);
    if (!bBuilt)
    {
        delete pFrame;
        return nullptr;
    }
    return pFrame;
}

void CFrame::SwapPixels(CFrame& Other)
{
    MarkPixelsChanged();
    Other.MarkPixelsChanged();
    std::swap(m_XOffset, Other.m_XOffset);
    std::swap(m_YOffset, Other.m_YOffset);
    std::swap(m_pBuffer, Other.m_pBuffer);
    std::swap(m_ShiftX, Other.m_ShiftX);
    std::swap(m_ShiftY, Other.m_ShiftY);
    std::swap(m_Width, Other.m_Width);
    std::swap(m_Height, Other.m_Height);
    std::swap(m_pRowTable, Other.m_pRowTable);
    std::swap(m_pBuffer20, Other.m_pBuffer20);
    std::swap(m_pRowTable20, Other.m_pRowTable20);
    std::swap(m_pBuffer40, Other.m_pBuffer40);
    std::swap(m_pRowTable40, Other.m_pRowTable40);
    std::swap(m_pBuffer60, Other.m_pBuffer60);
    std::swap(m_pRowTable60, Other.m_pRowTable60);
    std::swap(m_pBuffer80, Other.m_pBuffer80);
    std::swap(m_pRowTable80, Other.m_pRowTable80);
    std::swap(m_Flags, Other.m_Flags);
}
