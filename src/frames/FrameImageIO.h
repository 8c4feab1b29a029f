// CFrameImageIO: the reader and writer of one image file format, and the registry of formats through which frames
// find and load their source images.
#pragma once

#include "foundation/JString.h"
#include "foundation/Types.h"
#include "object/Object.h"

class CFrame;
class CFrameFilter;
class CFrameInterface;

// One format, keyed by its file extension. The registry holds a prototype per format (RLA first, then TGA); the
// objects handed out are new, owned by the caller, and hold only their file name.
class CFrameImageIO : public CObject
{
    DECLARE_CLASS_INFO(CFrameImageIO)
    static void DeclareProperties() {}

public:
    // Frames built from this kind of source are rebuilt even when their cache is newer.
    virtual bool AlwaysRebuild() = 0;
    // With its leading dot.
    virtual const char* GetExtension() = 0;
    virtual bool WriteFrame(CFrameInterface* pFrame, const char* pFileName, int OpenFlags) = 0;
    // Whether the file on disk should be rewritten in this format's compressed form.
    virtual bool NeedsRecompressing(const char* pFileName) = 0;
    // Decodes the whole file image of Length bytes into the frame; nonzero on success, 0 on failure (with a
    // message naming the file). Nothing outside the Length bytes is read.
    virtual int ReadFrame(CFrame* pFrame, const u8* pData, u32 Length, const char* pFileName, int BitDepth) = 0;
    // The bit depth of the image in the file image, 0 when its header is not acceptable.
    virtual int GetSourceBitDepth(const u8* pData, u32 Length) = 0;

    // The registry.
    static void Register(CFrameImageIO* pPrototype);
    static int GetNumImageIOs();
    static const char* GetImageIOExtension(int Index);
    // A new object of the format whose extension matches (any case), or null.
    static CFrameImageIO* FindByExtension(const char* pExtension);
    // The format of the one existing source file Folder/Name.<extension> (Folder may be null), with its file name
    // set; null when none exists. Two source files for one name end the process: the content is contradictory.
    static CFrameImageIO* FindSourceImage(const char* pFolder, const char* pFilenameWithoutExtension, int OpenFlags);
    // The format of the extension with its file name set (the file need not exist); null for an unknown extension.
    static CFrameImageIO* CreateForFile(const char* pFolder, const char* pFilenameWithoutExtension,
                                        const char* pExtension);

    // Reads m_FileName into the frame and runs the filter chain over it (null: the default chain). A source that
    // needs recompressing is first rewritten in its compressed form, through a temporary file.
    bool Load(CFrame* pFrame, CFrameFilter* pFilter, int OpenFlags);
    bool Write(CFrameInterface* pFrame, int OpenFlags) { return WriteFrame(pFrame, m_FileName.GetpChars(), OpenFlags); }

    CJString m_FileName;
};

// Shows that an image file could not be read, and why.
void ReportImageFileError(const char* pFileName, const char* pReason);
