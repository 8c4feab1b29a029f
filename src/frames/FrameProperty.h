// Frames in the property system: CFrameProperty (a whole frame member in object files), and the two run-time caches
// that frames carry as dynamic values for the extended blit, CMaxAlphaFrameProperty and CMipMapFrameProperty.
#pragma once

#include "object/Object.h"
#include "properties/Property.h"

class CFrame;
class CFrameInterface;

// The member is a CFrame embedded in its owner. Text form: "CFrame(width,height,depth)", then "{", one line of
// hexadecimal digits per row of pixels, "}". Binary form: the frame file form.
// A frame member has no editor of its own (CreateEditor adds nothing).
class CFrameProperty : public CProperty
{
public:
    // OffsetAgain is not used.
    CFrameProperty(const char* Name, int Offset, int Size, int OffsetAgain, int EditMode, int DefaultWidth,
                   int DefaultHeight, int DefaultBitDepth);

    CFrame* GetFrame(CObject* pObject) const { return static_cast<CFrame*>(GetMember(pObject)); }
    const CFrame* GetFrame(const CObject* pObject) const { return static_cast<const CFrame*>(GetMember(pObject)); }

    CProperty* Clone() const override { return JNEW CFrameProperty(*this); }
    bool IsSimpleValue() const override { return false; }
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override;
    // A frame of the default size and depth filled with opaque black (index 1 in 8-bit frames).
    void SetToDefault(CObject* pObject) override;
    void PostLoad(CObject* pObject, bool bWithSlot) override;
    // The text form comes from WriteValueText; the text is left as it is.
    void GetAsString(const CObject*, CJString*) const override {}
    // Reads the rows that follow from pStream. A first line that is not "CFrame(w,h,d)" changes nothing and reads
    // no further line; a depth other than 8, 16, 24 or 32, a negative size, or pixels that the rest of the stream
    // cannot hold (two digits a byte) are refused the same way and fail the read in progress.
    void SetFromString(CObject* pObject, const char* Value, CObjectStream* pStream) override;
    using CProperty::SetFromString;
    void WriteValueText(const CObject* pObject, CFile* pFile) const override;
    void WriteBinary(const CObject* pObject, CFile* pFile) const override;
    bool ReadBinary(CObject* pObject, CFile* pFile) override;

    s32 m_DefaultWidth;
    s32 m_DefaultHeight;
    s32 m_DefaultBitDepth;
};

// The largest alpha byte of a 32-bit frame (255 for other depths), computed on the first request and kept.
class CMaxAlphaFrameProperty : public CObject
{
    DECLARE_CLASS_INFO(CMaxAlphaFrameProperty)
    static void DeclareProperties() {}

public:
    CMaxAlphaFrameProperty() = default;
    ~CMaxAlphaFrameProperty() override = default;

    // The frame's object, made and computed on the first request; null when the held value is of another class.
    static CMaxAlphaFrameProperty* Get(CFrameInterface* pFrame);
    // Makes, hands over and computes a new object whatever the frame held.
    static void Attach(CFrameInterface* pFrame);
    // Always true.
    bool Compute(CFrameInterface* pFrame);

    s32 m_MaxAlpha = 255;
};

// Up to 12 successively halved copies of a frame (mip levels), made on the first request and kept.
class CMipMapFrameProperty : public CObject
{
    DECLARE_CLASS_INFO(CMipMapFrameProperty)
    static void DeclareProperties() {}

public:
    enum
    {
        NUM_LEVELS = 12
    };

    CMipMapFrameProperty() = default;
    ~CMipMapFrameProperty() override;
    CMipMapFrameProperty(const CMipMapFrameProperty&) = delete;
    CMipMapFrameProperty& operator=(const CMipMapFrameProperty&) = delete;

    // The frame's object, with its levels built for this frame; null when the held value is of another class. A
    // value that was copied from another frame's is built again for this one.
    static CMipMapFrameProperty* Get(CFrameInterface* pFrame);
    static void Attach(CFrameInterface* pFrame);
    // Makes the levels (level 0 is half of the source, each further one half of the one before; a level that
    // cannot be made repeats the one before, level 0 the source), then crops the source and every level to their
    // visible pixels. Always true.
    bool Build(CFrameInterface* pSource);
    // A 24- or 32-bit source of even, non-zero width and height into pDest at half size, each pixel the rounded
    // mean of its 2 x 2 block per byte, offsets halved toward zero. False for a source that cannot be halved.
    static bool MakeHalfSizeFrame(CFrame* pDest, CFrameInterface* pSource);
    // The level that suits a reduction by both scales (each above 0), with the scales left to apply to it.
    CFrameInterface* GetFrameForScale(float* pScaleX, float* pScaleY);

    CFrameInterface* m_pFrame = nullptr; // the frame the levels were made from (not owned)
    CFrameInterface* m_pLevels[NUM_LEVELS] = {};

private:
    void FreeLevels();
};
