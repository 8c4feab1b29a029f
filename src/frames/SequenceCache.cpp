// CSequence: building the frames from a folder of images, the cache file and the packed sequence file with the
// loading protocol between them, the AVI export; the sequence list.
#include "frames/Sequence.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "files/File.h"
#include "files/FileNameArray.h"
#include "files/FileSystem.h"
#include "files/HalFolders.h"
#include "files/LoadingProgress.h"
#include "files/MemFileBuf.h"
#include "files/ZLibCompressor.h"
#include "foundation/HalClock.h"
#include "foundation/Log.h"
#include "foundation/StringUtil.h"
#include "foundation/VirtualArray.h"
#include "frames/CleanUpFilters.h"
#include "frames/DeferredCaches.h"
#include "frames/Frame.h"
#include "frames/FrameImageIO.h"
#include "object/ObjectStream.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

// Fills a sequence with frames from the quickest source that still holds. LoadOrBuild tries the
// raw cache file first, then the folder of images and, when frame cache compression is on, the
// packed sequence file. A build reads the settings, shapes a filter chain from them and loads the
// images through it. With compression the frames then take a round trip through the packed form,
// so a fresh build shows the same pixels as a later load. The cache and the packed file are tied
// together by equal file times. While properties are read, g_bLoadingSequenceProperties is set,
// and the default filter chain is one shared object that every request refills.
CSequenceList g_SequenceList;

namespace
{
// At most this many images make one sequence; a frame table read from a file is bounded the same way.
constexpr u32 kMaxImages = 500;
// ReadCustomBinary and ReadSequenceData check a stored count against this before they allocate the
// frame table.
constexpr u32 kMaxCachedFrames = 100000;

// A frame with pixels to store or draw.
bool HasArea(CFrameInterface* pFrame)
{
    // A null frame passes as one without area, so callers can test any slot of the frame table
    // directly.
    return pFrame && pFrame->GetWidth() > 0 && pFrame->GetHeight() > 0;
}

// A 24-bit frame as an uncompressed BMP file: rows bottom-up, each padded to four bytes.
bool WriteBMP(CFrame& Image, const char* Path)
{
    const u32 w = Image.GetWidth(), h = Image.GetHeight();
    // Rounds up to a multiple of four: a width of 5 gives 15 bytes of pixels and a row of 16.
    const u32 RowBytes = (w * 3 + 3) & ~3u;
    const u32 FileSize = 54 + RowBytes * h;
    u8 Header[54] = {'B', 'M'};
    // Stores the value low byte first, as the BMP header needs, whatever the byte order of the
    // machine.
    auto Put32 = [&](int At, u32 Value) {
        for (int i = 0; i < 4; ++i)
            Header[At + i] = static_cast<u8>(Value >> (8 * i));
    };
    Put32(2, FileSize);
    Put32(10, 54);
    Put32(14, 40);
    Put32(18, w);
    Put32(22, h);
    Header[26] = 1;
    Header[28] = 24;
    Put32(34, RowBytes * h);
    CFile File;
    if (!File.Open(Path, CFile::modeCreateFolders | CFile::modeWrite | CFile::modeCreate)) return false;
    bool bOK = File.Write(Header, 54) == 54;
    std::vector<u8> Row(RowBytes, 0);
    // Counts from h - 1 down to 0, since the bottom row comes first in the file. The test of bOK
    // comes first, so a failed write ends the loop.
    for (u32 y = h; bOK && y-- > 0;)
    {
        // The row table holds pixel positions, hence the factor of 3 for bytes. Only w * 3 bytes
        // are replaced, so the padding at the end of the row keeps its zeros.
        std::memcpy(Row.data(), Image.m_pBuffer + static_cast<std::size_t>(Image.m_pRowTable[y]) * 3, w * 3);
        bOK = File.Write(Row.data(), static_cast<int>(RowBytes)) == static_cast<int>(RowBytes);
    }
    // Close stands first so that the file is closed even when a write has failed.
    return File.Close() && bOK;
}

void ShowProgress(const CJString& Text)
{
    CLoadingProgress::Instance().ShowMessage(Text.GetpChars(), 1, 0);
}

// Folder/-Name joined with Rest.
CJString SourcePath(const char* Folder, const char* Name, const char* Rest)
{
    // The dash goes before the whole name, not before its last part: folder Art, name Units/Walk
    // and Properties.txt give Art/-Units/Walk/Properties.txt.
    CJString Dashed("-");
    Dashed += Name;
    CJString SourceFolder;
    SourceFolder.MakePath(Folder, Dashed.GetpChars());
    CJString Path;
    Path.MakePath(SourceFolder.GetpChars(), Rest);
    return Path;
}
} // namespace

// Refills the shared chain on each call, which drops the changes an earlier BuildFilterChain made
// to it. The pointer leads to that shared object, so whoever needs the chain beyond the next call
// has to copy it, as GetSequenceFilters does.
CFrameFilter* CSequence::GetDefaultFilterChain()
{
    g_SequenceFilterChain.Clear();
    for (int Type : {FILTER_REMOVE_DEAD_ALPHA, FILTER_CROP_COLOR_0, FILTER_REMOVE_BLACK_BLENDING,
                     FILTER_CHANGE_BIT_DEPTH, FILTER_RLE_0})
        g_SequenceFilterChain.AddFilter(Type);
    g_SequenceFilterChain.SetIsDefault();
    return &g_SequenceFilterChain;
}

// Turns the settings of the sequence into filters. It edits the chain it is given and returns the
// same pointer, or edits the shared default for null. The settings must be read before the call,
// since m_Flags and m_BlitTypeIndex decide nearly every step.
CFrameFilter* CSequence::BuildFilterChain(CFrameFilter* pChain)
{
    if (!pChain) pChain = GetDefaultFilterChain();
    if (m_Flags & SEQ_DO_DITHER)
    {
        pChain->RemoveFilter(FILTER_CHANGE_BIT_DEPTH);
        pChain->AddFilter(FILTER_CHANGE_BIT_DEPTH_DITHER);
    }
    // This swap has to come before the run-length test below, which takes out both run-length
    // filters when the flag is off. In the other order the 8-bit alpha version would stay in an
    // unencoded sequence.
    if (m_Flags & SEQ_USE_8_BIT_ALPHA)
    {
        pChain->RemoveFilter(FILTER_RLE_0);
        pChain->AddFilter(FILTER_RLE_0_8_BIT_ALPHA);
        if (CFrameFilter* pDead = pChain->FindFilter(FILTER_REMOVE_DEAD_ALPHA))
            static_cast<CFilterRemoveDeadAlpha*>(pDead)->m_Threshold = 3;
    }
    if (!(m_Flags & SEQ_RUN_LENGTH_ENCODE))
    {
        pChain->RemoveFilter(FILTER_RLE_0);
        pChain->RemoveFilter(FILTER_RLE_0_8_BIT_ALPHA);
    }
    if (m_Flags & SEQ_CENTER_HOT_SPOT) pChain->AddFilter(FILTER_CENTER_HOT_SPOT);
    if (!(m_Flags & SEQ_BLENDED_WITH_BLACK)) pChain->RemoveFilter(FILTER_REMOVE_BLACK_BLENDING);
    CBlitType* pBlitType = GetBlitType();
    CBlitTypeList* pList = GetBlitTypeList();
    // Find gives -1 for a name the list does not have. The tests for >= 0 below keep a sequence
    // whose own index is -1 from matching such a missing type.
    const int BlackBias = pList->Find("Blend Black Bias", -1);
    const int AmplifyLight = pList->Find("Blend Amplify Light", -1);
    if (pBlitType && BlackBias >= 0 && m_BlitTypeIndex == BlackBias)
    {
        // The black blending filter may still be here when SEQ_BLENDED_WITH_BLACK is set. The two
        // special blit types put their own treatment of black in its place.
        pChain->RemoveFilter(FILTER_REMOVE_BLACK_BLENDING);
        pChain->AddFilter(FILTER_BLACK_BIAS);
    }
    if (pBlitType && AmplifyLight >= 0 && m_BlitTypeIndex == AmplifyLight)
    {
        pChain->RemoveFilter(FILTER_REMOVE_BLACK_BLENDING);
        pChain->AddFilter(FILTER_ZERO_ALPHA_ON_BLACK);
    }
    if (!(m_Flags & SEQ_CROP_COLOR_0)) pChain->RemoveFilter(FILTER_CROP_COLOR_0);
    return pChain;
}

// Brings the settings in before a build. If the file cannot be opened, the defaults are set and
// written out, so the next build finds a file to read and the user has one to edit.
void CSequence::ReadOrCreateProperties(const char* Folder, const char* Name)
{
    // The inner block ends the life of the reading stream before the same path is opened for
    // writing further down.
    const CJString Path = SourcePath(Folder, Name, "Properties.txt");
    {
        CObjectStream Stream;
        if (Stream.Open(Path.GetpChars(), CFile::modeRead, CReferencePatcher::kModeDrop))
        {
            CDataReadScope Scope(Path);
            // The old value is put back instead of a plain 0, so a read nested in another sequence
            // load does not clear the flag for the outer one.
            const int bSaved = g_bLoadingSequenceProperties;
            g_bLoadingSequenceProperties = 1;
            ReadFromStream(&Stream);
            g_bLoadingSequenceProperties = bSaved;
            return;
        }
    }
    SetPropertiesToDefaults();
    CObjectStream Stream;
    if (Stream.Open(Path.GetpChars(), CFile::modeCreateFolders | CFile::modeWrite | CFile::modeCreate,
                    CReferencePatcher::kModeDrop))
    {
        WriteAscii(&Stream, true);
        if (Stream.Close()) return;
    }
    // The build goes on with the default settings: one sequence built plainly is better than a game that cannot
    // start.
    Log(ELogLevel::Warning,
        "The sequence \"%s/%s\" has no Properties.txt or it is unreadable and one cannot be created: it is built "
        "with the default settings.",
        Folder, Name);
}

// Finds and sorts the images, applies the settings, loads the chosen images and then writes the
// files or leaves that to a deferred job. False means that there was no image or no image format
// to work with, and the old frames are then untouched. True does not promise that each image
// loaded: one that failed leaves a null frame in its place.
bool CSequence::BuildFromImages(const char* Folder, const char* Name, CFrameFilter* pChain)
{
    // The chain as given: the build changes it, and a later build that writes the files starts from it again.
    auto pGiven = std::make_shared<CFrameFilter>();
    if (pChain) pChain->CopyTo(pGiven.get());
    // A cache inside an archive cannot be replaced there, but the one this build writes goes to the user's data
    // folder, which overlays the archive: a cache that no longer fits (another depth or sequence file made it stale)
    // is rebuilt like any other.
    CJString CachePath;
    // The path is worked out from the chain as it was given, because the steps below add and
    // remove filters in that same object.
    GetCachePath(&CachePath, Folder, Name, pChain);

    // The images below the folder, in every registered format.
    const CJString SourceFolder = SourcePath(Folder, Name, "");
    CFileNameArray Images;
    CFileEnumInputs Inputs;
    // The input list has room for a fixed number of extensions, so formats beyond that number are
    // not searched for.
    const int NumFormats = std::min(CFrameImageIO::GetNumImageIOs(), static_cast<int>(CFileEnumInputs::kMaxExtensions));
    if (NumFormats < 1) return false;
    Inputs.SetFiles(SourceFolder.GetpChars(), CFrameImageIO::GetImageIOExtension(0));
    for (int i = 1; i < NumFormats; ++i)
        Inputs.AddExtension(CFrameImageIO::GetImageIOExtension(i));
    Inputs.SetRecursive(0);
    Images.Fill(Inputs, 0);
    u32 NumImages = std::min(static_cast<u32>(Images.GetNumItems()), kMaxImages);
    if (NumImages == 0) return false;
    // Paths without their extension, in case-insensitive order: Walk0010 after Walk0009.
    std::vector<CJString> Paths;
    for (u32 i = 0; i < NumImages; ++i)
    {
        CJString Path = Images.GetNameString(static_cast<int>(i));
        const int Dot = Path.FindChar('.', Path.GetLen() - 1, false);
        const int Slash = std::max(Path.FindChar('/', Path.GetLen() - 1, false), -1);
        // A dot counts as the start of an extension only after the last slash. Art/Walk01.bmp
        // becomes Art/Walk01, while Art.old/Walk01 stays whole.
        if (Dot > Slash) Path = Path.Mid(0, Dot);
        Paths.push_back(Path);
    }
    // Names are compared as text, so the numbers in them need leading zeros: Walk10 would come
    // before Walk9.
    std::sort(Paths.begin(), Paths.end(),
              [](const CJString& A, const CJString& B) { return StrICmp(A.GetpChars(), B.GetpChars()) < 0; });

    // This must precede BuildFilterChain and the choice of images, which use the flags, the blit
    // type and m_UseEvery that it brings in.
    ReadOrCreateProperties(Folder, Name);
    CFrameFilter* pBuildChain = BuildFilterChain(pChain);
    // The old cache has to go before the build, because LoadSequenceFile writes a new one only
    // when none can be opened.
    if (CachePath.IsNotEmpty() && CanOpenFile(CachePath.GetpChars(), 0)) DeleteFile(CachePath.GetpChars(), 0);

    // A step of 0 would keep the loop below from ever ending, so it counts as 1.
    const u32 k = m_UseEvery ? m_UseEvery : 1;
    std::vector<u32> Picked;
    for (u32 i = 0; i < NumImages; i += k)
        Picked.push_back(i);
    // With 10 images and a step of 4 the loop picks 0, 4 and 8, and this adds 9. With 9 images the
    // last pick is already 8 and nothing is added twice. Picked has at least one entry here, since
    // an empty folder returned earlier.
    if (m_bAlwaysIncludeLastFrame && Picked.back() != NumImages - 1) Picked.push_back(NumImages - 1);

    // m_NumFrames is the write position in the loop below, so the old frames and their count must
    // be gone first. The new table starts with null in each slot.
    FreeFrames();
    m_ppFrames = JNEW CFrame* [Picked.size()]();
    // The backslashes keep two question marks and the closing parenthesis from being read as a
    // trigraph, which would turn them into a square bracket.
    CJString Progress(" : Seq Frm(\?\?\?): ");
    // This has to be asked before the run-length filters are taken out below. The answer travels
    // in the packed file as m_bWasRLE, and the reader encodes the frames again by it.
    const bool bRunLength =
        pBuildChain->CheckForFilter(FILTER_RLE_0) || pBuildChain->CheckForFilter(FILTER_RLE_0_8_BIT_ALPHA);
    const bool bCompression = GetFrameCacheCompression();
    if (bCompression)
    {
        // The frames keep the source's depth without compression: the sequence file's round trip finishes them.
        pBuildChain->RemoveFilter(FILTER_CHANGE_BIT_DEPTH);
        pBuildChain->RemoveFilter(FILTER_RLE_0);
        pBuildChain->RemoveFilter(FILTER_RLE_0_8_BIT_ALPHA);
    }
    for (u32 Index : Picked)
    {
        CJString Number;
        Number.Format("%04u", m_NumFrames + 1);
        ShowProgress(Progress + Number);
        CFrame* pFrame = JNEW CFrame;
        m_ppFrames[m_NumFrames] = pFrame;
        std::unique_ptr<CFrameImageIO> pReader(CFrameImageIO::FindSourceImage(nullptr, Paths[Index].GetpChars(), 0));
        // A filter chain applies to one frame at a time: every frame gets its own copy.
        CFrameFilter FrameChain;
        pBuildChain->CopyTo(&FrameChain);
        if (!pReader || !pReader->Load(pFrame, &FrameChain, 0))
        {
            // The slot goes back to null but is still counted, so the frames after a bad image
            // keep their numbers and their timing.
            delete pFrame;
            m_ppFrames[m_NumFrames] = nullptr;
        }
        ++m_NumFrames;
    }
    ApplyRenderOffset();
    const bool bLossLess = (m_Flags & SEQ_LOSS_LESS) != 0;
    // Writing later is open only to frames stored without JPEG loss. Others take the branch below,
    // where the file is written and read back at once.
    if (m_NumFrames && bCompression && AreCacheWritesDeferred() && (GetNoJPEG() || bLossLess))
    {
        // The files are written later by the same build; the frames go through the sequence file's form now, in
        // memory and without deflating (which changes nothing), so that they are the ones the files will give.
        CFile Memory;
        Memory.Attach(JNEW CMemFileBuf, CFile::modeRead | CFile::modeWrite);
        // Seek goes back to the start so that the reader sees what was just written. If writing
        // fails, nothing is read and the frames stay as they were loaded.
        if (WriteSequenceData(&Memory, m_JPEGQuality, bLossLess, bRunLength, 0) && Memory.Seek(0))
        {
            CJString Path;
            GetSequenceFilePath(&Path, Folder, Name);
            CReferencingSourceScope Source(Path);
            ReadSequenceData(&Memory);
        }
        // The job works on a scratch object of the same class and does not capture this sequence,
        // which may be gone when the job runs. For the same reason the folder and name are copied
        // into strings and the chain is held by a shared pointer. bHasChain is needed because a
        // null chain means the default filters, while an empty one means none.
        CClassInfo* pClass = GetClassInfo();
        DeferCacheWrite(
            [Folder = CJString(Folder), Name = CJString(Name), pGiven, bHasChain = pChain != nullptr, pClass] {
                std::unique_ptr<CObject> pScratch(pClass->CreateObject(__FILE__, __LINE__));
                if (CSequence* pSequence = DynamicCast<CSequence>(pScratch.get()))
                    pSequence->LoadOrBuild(Folder.GetpChars(), Name.GetpChars(), bHasChain ? pGiven.get() : nullptr);
            });
    }
    else if (m_NumFrames)
    {
        if (bCompression)
        {
            SaveSequenceFile(Folder, Name, m_JPEGQuality, bLossLess, bRunLength);
            LoadSequenceFile(Folder, Name);
        }
        // Written after the round trip through the packed file, so the cache holds the frames as
        // that file gives them.
        if (CachePath.IsNotEmpty()) WriteCache(CachePath.GetpChars());
    }
    CLoadingProgress::Instance().PumpEvents();
    return true;
}

// Names the cache file by depth, so that caches of several depths can lie side by side. For Art
// and Units/Walk, below the cache folder, 8 bits give Art/Units/Walk.seq, 16 bits
// Art/Units/Walk.seq16, or Art/-Units/Walk.seq16 with compression, and 24 bits
// Art/Units/-Walk.seq24. Another depth gives an empty path, which callers take to mean that there
// is no cache.
void CSequence::GetCachePath(CJString* pOut, const char* Folder, const char* Name, CFrameFilter* pChain)
{
    CJString Base;
    Base.MakePath(GetCacheFolderName(), Folder);
    // Without a chain the depth of the game counts. LoadFromCache asks this way, so it looks for
    // the file at the game's depth whatever chain a build was given.
    const int Depth = pChain ? pChain->GetPostFilterDepth() : GetGameBitDepth();
    CJString SubFolder, NamePart;
    CJString::SplitPath(Name, &SubFolder, &NamePart);
    CJString Dashed("-");
    Dashed += NamePart;
    CJString Deep(Base);
    if (SubFolder.IsNotEmpty()) Deep.MakePath(Base.GetpChars(), SubFolder.GetpChars());
    switch (Depth)
    {
    case 8:
        pOut->MakePath(Base.GetpChars(), Name, ".seq");
        break;
    case 16:
        if (GetFrameCacheCompression())
        {
            CJString DashedName("-");
            DashedName += Name;
            pOut->MakePath(Base.GetpChars(), DashedName.GetpChars(), ".seq16");
        }
        else
            pOut->MakePath(Base.GetpChars(), Name, ".seq16");
        break;
    case 24:
        pOut->MakePath(Deep.GetpChars(), Dashed.GetpChars(), ".seq24");
        break;
    case 32:
        pOut->MakePath(Deep.GetpChars(), Dashed.GetpChars(), ".seq32");
        break;
    default:
        pOut->Empty();
        break;
    }
}

// The name carries no depth: the packed file holds 32-bit pixels, and ReadSequenceData converts
// them when it loads.
void CSequence::GetSequenceFilePath(CJString* pOut, const char* Folder, const char* Name)
{
    CJString Base;
    Base.MakePath(GetCacheFolderName(), Folder);
    pOut->MakePath(Base.GetpChars(), Name, ".Sequence");
}

// The extension comes without its dot, and is null for a depth that has no cache format. With
// compression the packed file counts, whatever the depth.
const char* CSequence::GetCacheExtension()
{
    if (GetFrameCacheCompression()) return "SEQUENCE";
    switch (GetGameBitDepth())
    {
    case 8:
        return "seq";
    case 16:
        return "seq16";
    case 24:
        return "seq24";
    case 32:
        return "seq32";
    default:
        return nullptr;
    }
}

bool CSequence::IsCacheOutOfDate(const char* Folder, const char* Name, CFrameFilter* pChain)
{
    CJString Cache;
    GetCachePath(&Cache, Folder, Name, pChain);
    // Only the settings file dates a cache: new or changed images alone do not make it stale.
    const CJString Properties = SourcePath(Folder, Name, "Properties.txt");
    if (IsNewer(Properties.GetpChars(), 0, Cache.GetpChars(), 0)) return true;
    // At 8 bits a pixel is an index into the game palette, so a newer palette makes the cached
    // indices wrong.
    if (GetGameBitDepth() == 8 && IsNewer("Cache/Palettes/GamePalette.pal", 0, Cache.GetpChars(), 0)) return true;
    return false;
}

// Runs through the sources in order of cost and returns at the first that works. With compression
// a failed build from images still leaves the packed file to try, so a sequence can be shipped
// without its images.
bool CSequence::LoadOrBuild(const char* Folder, const char* Name, CFrameFilter* pChain)
{
    const bool bCompression = GetFrameCacheCompression();
    CJString SequenceFile, Cache;
    GetSequenceFilePath(&SequenceFile, Folder, Name);
    GetCachePath(&Cache, Folder, Name, pChain);
    bool bTryCache = true;
    // With compression the cache is only an unpacked copy of the sequence file, and equal times
    // are the proof that it belongs to the present one. If the packed file has been replaced, the
    // times differ and the cache is passed over.
    if (bCompression) bTryCache = GetFileTime(SequenceFile.GetpChars(), 0, 1) == GetFileTime(Cache.GetpChars(), 0, 1);
    if (bTryCache && LoadFromCache(Folder, Name)) return true;
    CJString Text;
    Text.Format("Building sequence \"%s/%s\" from Images", Folder, Name);
    ShowProgress(Text);
    bool bResult = BuildFromImages(Folder, Name, pChain);
    if (!bCompression) return bResult;
    if (!bResult) bResult = LoadSequenceFile(Folder, Name);
    // The time is read after the build, which may have just written the packed file. Giving it to
    // the cache makes the comparison at the top succeed on the next load; a time of 0 is not
    // passed on.
    const u64 SequenceTime = GetFileTime(SequenceFile.GetpChars(), 0, 1);
    if (SequenceTime && Cache.IsNotEmpty()) SetFileTime(Cache.GetpChars(), SequenceTime, 0, 1);
    return bResult;
}

bool CSequence::LoadFromCache(const char* Folder, const char* Name)
{
    CJString Cache;
    GetCachePath(&Cache, Folder, Name, nullptr);
    if (Cache.IsEmpty()) return false;
    // A cache found in an archive is taken without a look at its date. Only a loose file is
    // compared with the settings and the palette.
    if (!FindFileInZipArchives(Cache.GetpChars(), 0) && IsCacheOutOfDate(Folder, Name, nullptr)) return false;
    FreeFrames();
    CObjectStream Stream;
    if (!Stream.Open(Cache.GetpChars(), CFile::modeRead | CFile::modeInMemory, CReferencePatcher::kModeDrop))
        return false;
    // Frames take their pixels from the file's memory, which the sequence then keeps.
    Stream.SetAllowReadInPlace(true);
    CDataReadScope Scope(Cache);
    const int bSaved = g_bLoadingSequenceProperties;
    g_bLoadingSequenceProperties = 1;
    const bool bRead = ReadBinary(&Stream) && !Scope.HasFailed();
    g_bLoadingSequenceProperties = bSaved;
    // The buffer is taken from the stream only if frames really point into it. From then on the
    // sequence must keep it for as long as those frames live. Otherwise the stream keeps it.
    if (bRead && Stream.GetNumBytesReadInPlace() > 0) m_pCacheFileImage = static_cast<u8*>(Stream.DetachBuffer());
    // The frames read so far may point into the stream's buffer, so they are freed here while the
    // stream still exists.
    if (!bRead) FreeFrames();
    return bRead;
}

bool CSequence::WriteCache(const char* Path)
{
    CObjectStream Stream;
    if (!Stream.Open(Path, CFile::modeCreateFolders | CFile::modeWrite | CFile::modeCreate,
                     CReferencePatcher::kModeDrop))
        return false;
    WriteBinary(&Stream);
    return Stream.Close();
}

// Writes 16 bytes of bounds, then for each frame a presence byte and, if that is 1, its pixels.
// The number of frames is not written here because it travels with the properties. A frame without
// area is stored as absent and comes back as null. ReadCustomBinary must follow any change to this
// order.
void CSequence::WriteCustomBinary(CObjectStream* pStream)
{
    pStream->Write(&m_BoundingRect, 16);
    for (u32 i = 0; i < m_NumFrames; ++i)
    {
        CFrame* pFrame = m_ppFrames[i];
        const u8 Present = HasArea(pFrame) ? 1 : 0;
        pStream->Write(&Present, 1);
        if (Present) WriteFrm(pFrame, pStream);
    }
}

bool CSequence::ReadCustomBinary(CObjectStream* pStream)
{
    // The binary form stores the values without their setters' checks: the players divide and wrap by these.
    if (!std::isfinite(m_FramesPerSecond) || m_FramesPerSecond <= 0.0f) m_FramesPerSecond = 15.0f;
    if (m_UseEvery < 1) m_UseEvery = 1;
    // The frame count came with the properties: every frame takes at least its presence byte.
    const u32 NumFrames = m_NumFrames;
    // The count is cleared together with the table, so that an early return below does not leave a
    // count that points at no table.
    m_NumFrames = 0;
    delete[] m_ppFrames;
    m_ppFrames = nullptr;
    CRect Bounds;
    if (pStream->Read(&Bounds, 16) != 16) return false;
    // Checked before anything is allocated: a count of 1000 with 40 bytes left cannot be true and
    // is refused.
    if (NumFrames > kMaxCachedFrames || NumFrames > pStream->GetBytesLeft()) return false;
    m_ppFrames = JNEW CFrame* [NumFrames ? NumFrames : 1]();
    m_NumFrames = NumFrames;
    for (u32 i = 0; i < NumFrames; ++i)
    {
        u8 Present = 0;
        if (pStream->Read(&Present, 1) != 1 || Present > 1)
        {
            FreeFrames();
            return false;
        }
        if (!Present) continue;
        CFrame* pFrame = JNEW CFrame;
        // The frame goes into the table before it is loaded, so FreeFrames also deletes one that
        // broke off halfway.
        m_ppFrames[i] = pFrame;
        if (!pFrame->LoadFrm(pStream))
        {
            FreeFrames();
            return false;
        }
    }
    m_BoundingRect = Bounds;
    return true;
}

bool CSequence::SaveSequenceFile(const char* Folder, const char* Name, u32 Quality, bool bLossLess, bool bRunLength)
{
    CJString Path;
    GetSequenceFilePath(&Path, Folder, Name);
    CFile File;
    if (!File.Open(Path.GetpChars(), CFile::modeCreateFolders | CFile::modeWrite | CFile::modeCreate)) return false;
    if (!WriteSequenceData(&File, Quality, bLossLess, bRunLength))
    {
        // Closed before it is deleted, since an open file may refuse deletion. Without the
        // deletion a later load could find half a file.
        File.Close();
        DeleteFile(Path.GetpChars(), 0);
        return false;
    }
    return File.Close();
}

// Writes one compressed text block, with the properties of the sequence followed by the frame
// list, and then one 32-bit strip that holds all the frames side by side. Frames of 10x20 and
// 30x15 get the boxes 0 to 10 and 10 to 40 in a strip of 40x20. If no frame has an area, the strip
// is left out.
bool CSequence::WriteSequenceData(CFile* pFile, u32 Quality, bool bLossLess, bool bRunLength, int DeflateLevel)
{
    CSequenceFrameInfoList List;
    List.m_bWasRLE = bRunLength;
    List.m_Flags = m_Flags;
    List.m_BlitType = static_cast<u32>(m_BlitTypeIndex);
    List.m_FramesPerSecond = m_FramesPerSecond;
    int x = 0, Height = 0;
    for (u32 i = 0; i < m_NumFrames; ++i)
    {
        CFrame* pFrame = m_ppFrames[i];
        if (!HasArea(pFrame))
        {
            // A null record keeps the place, so that record i and frame i still belong together
            // when the file is read.
            List.m_ChildList.Add(nullptr);
            continue;
        }
        CRect Rect;
        pFrame->GetRect(&Rect);
        const int w = Rect.Width(), h = Rect.Height();
        CFrameInfo* pInfo = JNEW CFrameInfo;
        pInfo->m_Left = x;
        pInfo->m_Top = 0;
        pInfo->m_Right = x + w;
        pInfo->m_Bottom = h;
        pInfo->m_XOffset = pFrame->GetXOffset();
        pInfo->m_YOffset = pFrame->GetYOffset();
        List.m_ChildList.Add(pInfo);
        x += w;
        Height = std::max(Height, h);
    }
    {
        CObjectStream Text;
        Text.Attach(JNEW CMemFileBuf, CFile::modeRead | CFile::modeWrite, CReferencePatcher::kModeDrop);
        WriteAscii(&Text, true);
        List.WriteAscii(&Text, true);
        const CMemFileBuf* pMem = static_cast<CMemFileBuf*>(Text.GetFileBuf());
        if (CZLibCompressor::CompressToFile(pFile, pMem->GetData(), pMem->GetLengthU32(), DeflateLevel) != 1)
            return false;
    }
    if (x > 0 && Height > 0)
    {
        CFrame Strip;
        if (!Strip.Create(x, Height, 32)) return false;
        for (u32 i = 0; i < m_NumFrames; ++i)
        {
            const CFrameInfo* pInfo = List.m_ChildList[i];
            if (!pInfo) continue;
            CFrame* pFrame = m_ppFrames[i];
            // Blitting adds the frame's own offset, so it is subtracted here. For a box at 10 and
            // an offset of -5 the call passes 15, and the pixels land at 10.
            Strip.BlitClipped(pFrame, pInfo->m_Left - pFrame->GetXOffset(), pInfo->m_Top - pFrame->GetYOffset(),
                              &GetBlitNormal());
        }
        if (!WriteCompressedFrameData(&Strip, pFile, static_cast<int>(Quality), bLossLess, DeflateLevel)) return false;
    }
    return true;
}

bool CSequence::LoadSequenceFile(const char* Folder, const char* Name)
{
    CJString Path;
    GetSequenceFilePath(&Path, Folder, Name);
    CFile File;
    if (!File.Open(Path.GetpChars(), CFile::modeRead | CFile::modeInMemory)) return false;
    bool bRead;
    {
        CReferencingSourceScope Source(Path);
        bRead = ReadSequenceData(&File);
    }
    // A damaged file leaves no frames; it is not cached as an empty sequence.
    if (!bRead) return false;
    CJString Cache;
    GetCachePath(&Cache, Folder, Name, nullptr);
    if (Cache.IsNotEmpty() && !CanOpenFile(Cache.GetpChars(), 0)) WriteCache(Cache.GetpChars());
    return true;
}

// Reads what WriteSequenceData wrote, in the same order, and cuts the strip back into frames. The
// old frames are freed at the start, so a failure leaves the sequence empty. Both ways out restore
// g_bLoadingSequenceProperties.
bool CSequence::ReadSequenceData(CFile* pFile)
{
    const int bSaved = g_bLoadingSequenceProperties;
    g_bLoadingSequenceProperties = 1;
    FreeFrames();
    CSequenceFrameInfoList List;
    bool bRead = false;
    {
        u32 Size = 0;
        void* pText = CZLibCompressor::UncompressFromFile(pFile, &Size);
        if (pText)
        {
            CObjectStream Stream;
            Stream.Attach(JNEW CMemFileBuf(pText, Size, 1), CFile::modeRead, CReferencePatcher::kModeDrop);
            CDataReadScope Scope(g_ReferencingSource);
            bRead = ReadFromStream(&Stream) && List.ReadFromStream(&Stream) && !Scope.HasFailed();
        }
    }
    const u32 NumRecords = List.m_ChildList.GetNumItems();
    if (!bRead || NumRecords > kMaxCachedFrames)
    {
        g_bLoadingSequenceProperties = bSaved;
        return false;
    }
    // These values come from the frame list and replace those the properties text has just set.
    m_Flags = List.m_Flags;
    m_BlitTypeIndex = static_cast<s32>(List.m_BlitType);
    // An index that names no blit type is not kept.
    if (!GetBlitType()) m_BlitTypeIndex = GetBlitTypeList()->Find("Transparent Mask", -1);
    SetFramesPerSecond(List.m_FramesPerSecond);

    // The table is made at once: a file of many records costs no more than their number.
    m_ppFrames = JNEW CFrame* [NumRecords ? NumRecords : 1]();
    m_NumFrames = NumRecords;
    // A file whose records are all null has no strip behind the text, so none may be read.
    bool bAny = false;
    for (u32 i = 0; i < NumRecords; ++i)
        bAny = bAny || List.m_ChildList[i];
    CFrame Strip;
    if (bAny && Strip.ReadCompressedFrameData(pFile))
    {
        // Each record cut to the strip; one that lies outside it gives no frame. The writer lays the boxes side by
        // side, so together they never cover more than the strip: records that do are damaged and give no frames.
        const CRect StripRect(0, 0, static_cast<int>(Strip.GetWidth()), static_cast<int>(Strip.GetHeight()));
        // An empty box marks a record that gives no frame. The second loop skips it and leaves its
        // slot null.
        std::vector<CRect> Boxes(NumRecords, CRect(0, 0, 0, 0));
        u64 Area = 0;
        for (u32 i = 0; i < NumRecords; ++i)
        {
            const CFrameInfo* pInfo = List.m_ChildList[i];
            if (!pInfo || pInfo->m_XOffset < -32768 || pInfo->m_XOffset > 32767 || pInfo->m_YOffset < -32768 ||
                pInfo->m_YOffset > 32767)
                continue;
            // With a strip of 40x20, a record from 30 to 50 is cut to 30 to 40. One from 45 to 50
            // ends up with its left edge past its right and is skipped.
            const CRect Box(std::max(pInfo->m_Left, StripRect.left), std::max(pInfo->m_Top, StripRect.top),
                            std::min(pInfo->m_Right, StripRect.right), std::min(pInfo->m_Bottom, StripRect.bottom));
            if (Box.left >= Box.right || Box.top >= Box.bottom) continue;
            Boxes[i] = Box;
            Area += static_cast<u64>(Box.Width()) * static_cast<u64>(Box.Height());
        }
        // Boxes of 10x20 and 30x15 add up to 650 of the 800 pixels in a 40x20 strip and pass. Two
        // records that each claim the whole strip add up to 1600, and then no record gives a
        // frame. The sums are 64-bit so that large boxes cannot wrap round to a small total.
        if (Area <= static_cast<u64>(StripRect.Width()) * static_cast<u64>(StripRect.Height()))
            for (u32 i = 0; i < NumRecords; ++i)
            {
                if (Boxes[i].right <= Boxes[i].left) continue;
                const CFrameInfo* pInfo = List.m_ChildList[i];
                CFrame* pFrame = JNEW CFrame;
                pFrame->CopyRect(&Strip, Boxes[i]);
                CFrameFilter Chain;
                Chain.AddFilter((m_Flags & SEQ_DO_DITHER) ? FILTER_CHANGE_BIT_DEPTH_DITHER : FILTER_CHANGE_BIT_DEPTH);
                if (List.m_bWasRLE) Chain.AddFilter(FILTER_RLE_0);
                Chain.ApplyFilters(pFrame);
                // Set after the copy and the filters, so that the stored offset is the one that
                // stays.
                pFrame->SetOffset(pInfo->m_XOffset, pInfo->m_YOffset);
                m_ppFrames[i] = pFrame;
            }
    }
    ComputeBoundingRect();
    g_bLoadingSequenceProperties = bSaved;
    return true;
}

// Writes each frame as a numbered BMP below AVIs, in a folder made from the sequence's folder and
// its dashed name, and returns that folder. All images have the size of the bounding rectangle, as
// the pictures of a film must. An empty string means that there was nothing to export or that no
// image could be made.
CJString CSequence::WriteFramesAsImages()
{
    if (!m_NumFrames) return CJString();
    ComputeBoundingRect();
    const CRect R = m_BoundingRect;
    // Every frame null: the rectangle keeps its start values and has no size.
    if (R.Width() <= 0 || R.Height() <= 0 || R.Width() > 0xFFFF || R.Height() > 0xFFFF) return CJString();
    CJString Folder, Name;
    if (!GetFolderAndName(&Folder, &Name)) return CJString();
    CJString Dashed("-");
    Dashed += Name;
    CJString Source;
    Source.MakePath(Folder.GetpChars(), Dashed.GetpChars());
    CJString ImageFolder;
    ImageFolder.MakePath("AVIs", Source.GetpChars());
    for (u32 i = 0; i < m_NumFrames; ++i)
    {
        CFrame Image;
        if (!Image.Create(R.Width(), R.Height(), 24)) return CJString();
        // The image takes the corner of the bounds as its offset, so frames blitted at 0, 0 fall
        // into place by their own offsets. With a left bound of -20, a frame at -5 starts in
        // column 15.
        Image.SetOffset(R.left, R.top);
        // Pixels no frame covers are opaque black.
        Image.FillRect(CRect(R.left, R.top, R.right, R.bottom), g_OpaqueBlack);
        // A null frame still gives a black image, so the numbers of the files have no gap.
        if (HasArea(m_ppFrames[i])) Image.BlitClipped(m_ppFrames[i], 0, 0, &GetBlitNormal());
        CJString Number;
        Number.Format("%04u.BMP", i);
        CJString Path;
        Path.MakePath(ImageFolder.GetpChars(), Number.GetpChars());
        WriteBMP(Image, Path.GetpChars());
    }
    return ImageFolder;
}

void CSequenceList::SetSequenceFilters(const CFrameFilter& Chain)
{
    Chain.CopyTo(&m_Filters);
    m_FiltersSet = 1;
}

// Takes the default chain on first use unless SetSequenceFilters came earlier. The caller gets a
// copy, which it needs because a build edits the chain it works with.
void CSequenceList::GetSequenceFilters(CFrameFilter* pOut)
{
    if (!m_FiltersSet)
    {
        CSequence::GetDefaultFilterChain()->CopyTo(&m_Filters);
        m_FiltersSet = 1;
    }
    m_Filters.CopyTo(pOut);
}

// Creates the sequence from its settings file, or a plain one if there is no usable file, and then
// loads its frames. The result is not null even when loading fails.
CObject* CSequenceList::CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot)
{
    const CJString Path = SourcePath(Folder, Name, "Properties.txt");
    CSequence* pSequence = nullptr;
    if (CanOpenFile(Path.GetpChars(), GetOpenFlags()))
    {
        g_bLoadingSequenceProperties = 1;
        CObject* pObject = CObject::CreateFromFile(Path, GetOpenFlags(), false, nullptr, false);
        g_bLoadingSequenceProperties = 0;
        // The file names its own class: only a sequence is taken.
        if (pObject && pObject->IsA(CSequence::SGetClassInfo()))
            pSequence = static_cast<CSequence*>(pObject);
        else
            delete pObject;
    }
    if (!pSequence) pSequence = JNEW CSequence;
    // The slot is filled before the load begins, so code that looks at it in the meantime already
    // finds the object.
    if (ppSlot) *ppSlot = pSequence;
    CFrameFilter Chain;
    GetSequenceFilters(&Chain);
    // A sequence that cannot be loaded stays in the list without frames, so that whatever shows it draws nothing.
    if (!pSequence->LoadOrBuild(Folder, Name, &Chain))
        Log(ELogLevel::Warning,
            "The sequence \"%s/%s\" could not be loaded from its cache, its images or its "
            "sequence file: it shows nothing.",
            Folder, Name);
    return pSequence;
}
