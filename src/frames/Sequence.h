// CSequence: an animation, a table of frames built from a folder of numbered images, with its caches; the records of
// its packed sequence file; its per-frame coordinates; CSequenceList and g_SequenceList, the sequences found by name.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/Point.h"
#include "foundation/Rect.h"
#include "foundation/Types.h"
#include "frames/FrameFilter.h"
#include "object/Object.h"
#include "object/ObjectArray.h"

class CBlitType;
class CFile;
class CFrame;
class CFrameInterface;
class CObjectStream;

// The flag bits of a sequence, one property each.
enum
{
    SEQ_CENTER_HOT_SPOT = 0x01,
    SEQ_BLENDED_WITH_BLACK = 0x02,
    SEQ_CROP_COLOR_0 = 0x04,
    SEQ_USE_8_BIT_ALPHA = 0x08,
    SEQ_RUN_LENGTH_ENCODE = 0x10,
    SEQ_DO_DITHER = 0x20,
    SEQ_LOSS_LESS = 0x40,
};

class CSequence : public CObject
{
    DECLARE_CLASS_INFO(CSequence)
    static void DeclareProperties();

public:
    CSequence();
    ~CSequence() override;

    // The sequence folder is the item's own folder and settings file; the cache extension depends on the settings:
    // "SEQUENCE" while the frame cache is compressed, else the cache's extension at the game depth; null otherwise.
    static const char* GetFileExtension() { return ""; }
    static const char* GetCacheExtension();
    static bool ItemsAreFolders() { return true; }

    // Playback. Null past the frames held (a negative index too).
    CFrame* GetFrame(u32 Index) const { return Index < m_NumFrames ? m_ppFrames[Index] : nullptr; }
    u32 GetTotalFrames() const { return m_NumFrames; }
    // The rate divided by "Use Every".
    float GetFramesPerSecond() const;
    // The frame of a free-running animation now: every sequence runs in step with the 24-bit millisecond clock.
    CFrame* GetFrameForTime() const;
    CFrame* GetFrameForTime(u32 Milliseconds) const;
    // The frame at t (0 ... 1) of the animation; past either end, the last frame.
    CFrame* GetFrameAtFraction(float t) const;
    // The index of the frame pointer; 0 when it is not in the table.
    u32 GetFrameIndex(const CFrame* pFrame) const;
    void GetBoundingRect(CRect* pOut) const { *pOut = m_BoundingRect; }
    // The blit type the frames are drawn with; null when the index names none.
    CBlitType* GetBlitType() const;
    u32 GetUseEvery() const { return m_UseEvery; }
    u32 GetFlags() const { return m_Flags; }
    // A rate that is not a finite positive number is refused (the old one stays).
    void SetFramesPerSecond(float FramesPerSecond);

    // Geometry.
    void ComputeBoundingRect();
    // Moves every frame's drawing offsets by (-dx, -dy).
    void OffsetFrames(int dx, int dy);
    void ApplyRenderOffset();

    // Setters of the build settings: a changed value is stored, then the property-changed callback runs.
    void SetBlitType(int Index);
    void SetCenterHotSpot(bool bOn) { SetFlag(SEQ_CENTER_HOT_SPOT, bOn); }
    void SetBlendedWithBlack(bool bOn) { SetFlag(SEQ_BLENDED_WITH_BLACK, bOn); }
    void SetCropColor0(bool bOn) { SetFlag(SEQ_CROP_COLOR_0, bOn); }
    void SetUse8BitAlpha(bool bOn) { SetFlag(SEQ_USE_8_BIT_ALPHA, bOn); }
    void SetRunLengthEncode(bool bOn) { SetFlag(SEQ_RUN_LENGTH_ENCODE, bOn); }
    void SetDoDither(bool bOn) { SetFlag(SEQ_DO_DITHER, bOn); }
    void SetLossLess(bool bOn) { SetFlag(SEQ_LOSS_LESS, bOn); }
    void SetJPEGQuality(u32 Quality);
    // At least 1.
    void SetUseEvery(u32 UseEvery);
    // Render offsets move the frames at once (no rebuild) and tell the game plug-ins.
    void SetRenderXOffset(int X);
    void SetRenderYOffset(int Y);

    // Frame table.
    // Appends a frame (which may be null) and owns it; the hot spot is centred, then colour 0 cropped, as asked.
    void AddFrame(CFrame* pFrame, bool bCropColor0, bool bCenterHotSpot);
    // Replaces the frames by Count frames cut side by side from a strip.
    void SplitStrip(CFrameInterface* pSource, u32 Count, bool bCropColor0, bool bCenterHotSpot);
    void CompressFrames();
    void FreeFrames();

    // Building from the images of Folder/-Name (sub-folders included): false when it holds none.
    virtual bool BuildFromImages(const char* Folder, const char* Name, CFrameFilter* pChain);
    // Reads Folder/-Name/Properties.txt, or writes one with the defaults.
    void ReadOrCreateProperties(const char* Folder, const char* Name);
    // Adapts the chain (null: the reset default chain) to the flags and blit type.
    CFrameFilter* BuildFilterChain(CFrameFilter* pChain);
    static CFrameFilter* GetDefaultFilterChain();

    // Caches.
    bool LoadOrBuild(const char* Folder, const char* Name, CFrameFilter* pChain);
    bool LoadFromCache(const char* Folder, const char* Name);
    bool WriteCache(const char* Path);
    // The cache file of Folder/Name at the depth the chain leaves frames in (null: the game depth); empty for a depth
    // without a cache.
    static void GetCachePath(CJString* pOut, const char* Folder, const char* Name, CFrameFilter* pChain);
    static void GetSequenceFilePath(CJString* pOut, const char* Folder, const char* Name);
    bool IsCacheOutOfDate(const char* Folder, const char* Name, CFrameFilter* pChain);
    void WriteCustomBinary(CObjectStream* pStream) override;
    bool ReadCustomBinary(CObjectStream* pStream) override;
    bool SaveSequenceFile(const char* Folder, const char* Name, u32 Quality, bool bLossLess, bool bRunLength);
    // False when the file cannot be opened or its data cannot be read; then no cache is written for it.
    bool LoadSequenceFile(const char* Folder, const char* Name);
    // DeflateLevel: 9 for the files; 0 for a round trip in memory (see WriteCompressedFrameData).
    bool WriteSequenceData(CFile* pFile, u32 Quality, bool bLossLess, bool bRunLength, int DeflateLevel = 9);
    bool ReadSequenceData(CFile* pFile);

    // The sequence editor's "Save As AVI": writes the frames (WriteFramesAsImages) and names their folder in a
    // message box. Nothing is run.
    virtual void ExportAsAVI();
    // Writes every frame as a 24-bit image of the common size into AVIs/<source folder>/ as 0000.BMP, 0001.BMP ...;
    // answers that folder, or an empty text when nothing was written.
    CJString WriteFramesAsImages();

    void SetPropertiesToDefaults() override;
    void ReadCustomProperties(const char* Name, const char* Value, CObjectStream* pStream) override;
    u32 GetMemoryUsage() const override;
    void AddCustomEditors(CObjectEditor* pEditor) override;
    // Folder and Name of the sequence's object file "Folder/-Name/Properties.txt"; false without one.
    bool GetFolderAndName(CJString* pFolder, CJString* pName) const;
    // Hook before a frame is asked for drawing; nothing here.
    virtual void PrepareToDraw() {}

    CFrame** m_ppFrames = nullptr;
    CRect m_BoundingRect;
    u32 m_Flags = SEQ_CENTER_HOT_SPOT;
    s32 m_BlitTypeIndex = -1;
    float m_FramesPerSecond = 15.0f;
    u32 m_NumFrames = 0;
    u32 m_UseEvery = 1;
    s32 m_bAlwaysIncludeLastFrame = 0;
    s32 m_RenderXOffset = 0;
    s32 m_RenderYOffset = 0;
    u32 m_JPEGQuality = 80;
    // The cache file as read (array delete): frames read from it keep their pixels inside it.
    u8* m_pCacheFileImage = nullptr;

private:
    void SetFlag(u32 Bit, bool bOn);
    void NotifyChanged();
};

// Called by the setters after a change; OnSequencePropertyChanged (save "Properties.txt", rebuild) by default.
extern void (*g_pSequencePropertyChangedCallback)(CSequence* pSequence);
void OnSequencePropertyChanged(CSequence* pSequence);
// While nonzero, property changes rebuild nothing (defaults being set, properties being read).
extern int g_bLoadingSequenceProperties;
// The default filter chain of sequences (GetDefaultFilterChain resets and answers it).
extern CFrameFilter g_SequenceFilterChain;

// One frame's box in the packed strip of a sequence file and its drawing offsets.
class CFrameInfo : public CObject
{
    DECLARE_CLASS_INFO(CFrameInfo)
    static void DeclareProperties();

public:
    CFrameInfo();
    ~CFrameInfo() override;

    s32 m_Left = 0;
    s32 m_Top = 0;
    s32 m_Right = 0;
    s32 m_Bottom = 0;
    s32 m_XOffset = 0;
    s32 m_YOffset = 0;
};

// The records of every frame of a sequence file (null for a null frame) with the sequence's drawing settings.
class CSequenceFrameInfoList : public CObject
{
    DECLARE_CLASS_INFO(CSequenceFrameInfoList)
    static void DeclareProperties();

public:
    CSequenceFrameInfoList();
    ~CSequenceFrameInfoList() override;

    CArrayPOD<CFrameInfo*> m_ChildList;
    s32 m_bWasRLE = 0;
    u32 m_Flags = 0;
    u32 m_BlitType = 0;
    float m_FramesPerSecond = 0.0f;
};

// One point per frame of a sequence, relative to its hot spot (the tip of an animated arm).
class CSequenceOfCoordinates : public CObject
{
    DECLARE_CLASS_INFO(CSequenceOfCoordinates)
    static void DeclareProperties();

public:
    CSequenceOfCoordinates();
    ~CSequenceOfCoordinates() override;

    CArrayPOD<CPoint> m_Coordinates;
};

// The coordinates of a sequence that has the "Sequence of Coordinates" property (made empty on first request);
// null for a sequence without it.
CSequenceOfCoordinates* GetSequenceOfCoordinates(CSequence* pSequence);
// The "Sequence of Coordinates" dynamic property of sequences.
CProperty* GetSequenceOfCoordinatesProperty();

// The sequence window is CSequenceWindow (frames/SequenceWindow.h); the sheet's editor is CSequenceEditor.
class CSequenceList : public CObjectArrayTemplate<CSequence, CSequence>
{
public:
    CSequenceList() = default;
    ~CSequenceList() override = default;

    // Every sequence is built through a copy of Chain; before the first load it keeps the default chain out.
    void SetSequenceFilters(const CFrameFilter& Chain);
    // Appends a copy of the list's chain (the default chain once nothing else was set).
    void GetSequenceFilters(CFrameFilter* pOut);

    // Reads Folder/-Name/Properties.txt (a new sequence when it yields none), then loads or builds the frames.
    CObject* CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot) override;
    // Makes CSequenceBrowserItem for an entry (see frames/SequenceBrowserItem.h).
    FileListFunction GetListFunction() override;

    CFrameFilter m_Filters;
    u32 m_FiltersSet = 0;
};

// The global sequence list ("Sequences", folder "Resources").
extern CSequenceList g_SequenceList;
