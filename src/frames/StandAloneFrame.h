// CStandAloneFrame: a frame that carries its own build options (which filters its source passes through, how its
// compressed cache is written, which blit type draws it) as properties kept in its object file.
#pragma once

#include "frames/Frame.h"

class CBlitType;

class CStandAloneFrame : public CFrame
{
    DECLARE_CLASS_INFO(CStandAloneFrame)
    static void DeclareProperties();

public:
    // The bits of m_BuildOptions.
    enum
    {
        OPTION_LOSS_LESS = 0x001,
        OPTION_RUN_LENGTH_ENCODE = 0x002,
        OPTION_CHANGE_BIT_DEPTH = 0x004,
        OPTION_CROP_COLOR_0 = 0x008,
        OPTION_DO_DITHER = 0x010,
        OPTION_RLE_ALL_COPY = 0x020,
        OPTION_CENTER_HOT_SPOT = 0x040,
        OPTION_LOAD_BLACK_BIASED = 0x080,
        OPTION_BLENDED_WITH_BLACK = 0x100,
        DEFAULT_BUILD_OPTIONS = 0x11E,
    };

    CStandAloneFrame();
    ~CStandAloneFrame() override;

    void PostLoad(CGenericTypedCObjectPointer* pSlot) override;
    // Makes the frame's own chain from the given one (null: the default chain) and its options, then builds.
    bool BuildFromSource(const char* Folder, const char* Name, CFrameFilter* pFilters, bool bInCacheFolder,
                         int OpenFlags) override;

    // The options' setters: each stores a changed value, then rebuilds the frame while the level editor is open.
    virtual void SetRunLengthEncode(bool bOn);
    void SetRLEAllCopy(bool bOn);
    void SetCropColor0(bool bOn);
    void SetDoDither(bool bOn);
    void SetLossLess(bool bOn);
    void SetJpegQuality(u32 Quality);
    void SetCenterHotSpot(bool bOn);
    void SetBlendedWithBlack(bool bOn);
    // Also chooses the blit type: "Blend Black Bias" when on, "Transparent Mask" when off.
    void SetLoadBlackBiased(bool bOn);
    // Also sets "Load Black Biased" when the blit type is the black-bias one.
    void SetBlitTypeIndex(int Index);

    bool GetOption(u32 Bit) const { return (m_BuildOptions & Bit) != 0; }
    // The blit type the frame is meant to be drawn with; null when the index names none.
    CBlitType* GetBlitType() const;
    // Saves the object file, drops the cache and builds again, so that an artist sees an option's effect at once.
    void Rebuild();

    u32 m_BuildOptions = DEFAULT_BUILD_OPTIONS;
    u32 m_JpegQuality = 80;
    s32 m_BlitTypeIndex;

private:
    // Stores the bit; true when it changed.
    bool StoreOption(u32 Bit, bool bOn);
};
