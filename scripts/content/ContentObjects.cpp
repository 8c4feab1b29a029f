// Writing the engine's asset forms: stand-alone frames with their object files, sequence folders, object files.
#include "Content.h"
#include "ContentCanvas.h"

#include "files/File.h"
#include "frames/Sequence.h"
#include "frames/StandAloneFrame.h"
#include "object/Object.h"

#include <cstdio>

bool WriteObject(CObject* pObject, const std::string& Path)
{
    if (pObject->SaveToFile(Path.c_str(), CFile::modeCreateFolders)) return true;
    std::fprintf(stderr, "Cannot write the object file %s\n", Path.c_str());
    return false;
}

bool WriteTextFile(const std::string& Path, const std::string& Text)
{
    CFile Out;
    const int Length = static_cast<int>(Text.size());
    if (!Out.Open(Path.c_str(), CFile::modeCreateFolders | CFile::modeCreate | CFile::modeWrite) ||
        Out.Write(Text.data(), Length) != Length || !Out.Close())
    {
        std::fprintf(stderr, "Cannot write %s\n", Path.c_str());
        return false;
    }
    return true;
}

bool WriteFrame(const std::string& Path, const CContentCanvas& Picture, const SFrameOptions& Options)
{
    if (!Picture.SaveTGA(Path + ".TGA")) return false;
    CStandAloneFrame Frame;
    Frame.SetPropertiesToDefaults();
    // The members are set directly: the setters would rebuild the frame from its image.
    u32 Bits = Frame.m_BuildOptions;
    auto Set = [&Bits](u32 Bit, bool bOn) { Bits = bOn ? (Bits | Bit) : (Bits & ~Bit); };
    Set(CStandAloneFrame::OPTION_RUN_LENGTH_ENCODE, Options.bRunLength);
    Set(CStandAloneFrame::OPTION_RLE_ALL_COPY, Options.bRLEAllCopy);
    Set(CStandAloneFrame::OPTION_CROP_COLOR_0, Options.bCropColour0);
    Set(CStandAloneFrame::OPTION_CENTER_HOT_SPOT, Options.bCentreHotSpot);
    Set(CStandAloneFrame::OPTION_DO_DITHER, Options.bDither);
    // The pictures are written with straight colour, not blended with black, and their caches keep every pixel.
    Set(CStandAloneFrame::OPTION_BLENDED_WITH_BLACK, false);
    Set(CStandAloneFrame::OPTION_LOSS_LESS, true);
    Frame.m_BuildOptions = Bits;
    return WriteObject(&Frame, Path + ".txt");
}

bool WriteSequence(const std::string& Folder, const std::string& Name, const std::vector<const CContentCanvas*>& Frames,
                   const SSequenceOptions& Options)
{
    const std::string SequenceFolder = Folder + "/-" + Name;
    for (std::size_t i = 0; i < Frames.size(); ++i)
    {
        char Number[16];
        std::snprintf(Number, sizeof Number, "/%04u.TGA", static_cast<unsigned>(i + 1));
        if (!Frames[i]->SaveTGA(SequenceFolder + Number)) return false;
    }
    CSequence Sequence;
    const int bSaved = g_bLoadingSequenceProperties;
    g_bLoadingSequenceProperties = 1; // nothing is rebuilt while the settings are made
    Sequence.SetPropertiesToDefaults();
    g_bLoadingSequenceProperties = bSaved;
    u32 Flags = 0;
    if (Options.bCentreHotSpot) Flags |= SEQ_CENTER_HOT_SPOT;
    if (Options.bCropColour0) Flags |= SEQ_CROP_COLOR_0;
    if (Options.b8BitAlpha) Flags |= SEQ_USE_8_BIT_ALPHA;
    if (Options.bRunLength) Flags |= SEQ_RUN_LENGTH_ENCODE;
    if (Options.bDither) Flags |= SEQ_DO_DITHER;
    // Straight colour, not blended with black; the caches keep every pixel.
    Sequence.m_Flags = Flags | SEQ_LOSS_LESS;
    Sequence.m_FramesPerSecond = Options.FramesPerSecond;
    return WriteObject(&Sequence, SequenceFolder + "/Properties.txt");
}
