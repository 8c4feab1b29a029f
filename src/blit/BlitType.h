// CBlitType: a blit mode with its table of pixel loops per pair of formats and its blend level; the numbered
// list of blit types and the one explicit set-up of the blitters.
#pragma once

#include "foundation/List.h"
#include "foundation/Types.h"
#include "foundation/VirtualArray.h"
#include "frames/Palette.h"

class CBlitType;
class CFileBuf;
class CFrameInterface;
class CRect;

// A pixel loop: both rectangles are in pixel coordinates of their frames, clipped, not empty and (for the blit
// types that require it) of equal size.
typedef void (*BlitFunc)(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest,
                         const CRect* pDestRect, CBlitType* pBlitType);

// One entry of a loop table: the format pair it serves (bit depth and flags & 0xE of each side) and its loop.
struct CBlitFuncInfo
{
    CBlitFuncInfo() = default;
    CBlitFuncInfo(u32 SourceBitDepth, u32 SourceFormat, u32 DestBitDepth, u32 DestFormat, BlitFunc pFunc)
        : m_SourceBitDepth(SourceBitDepth), m_SourceFormat(SourceFormat), m_DestBitDepth(DestBitDepth),
          m_DestFormat(DestFormat), m_pBlitFunc(pFunc)
    {
    }
    u32 m_SourceBitDepth;
    u32 m_SourceFormat;
    u32 m_DestBitDepth;
    u32 m_DestFormat;
    BlitFunc m_pBlitFunc;
};

class CBlitType
{
public:
    CBlitType() = default;
    CBlitType(const CBlitType&) = delete;
    CBlitType& operator=(const CBlitType&) = delete;
    virtual ~CBlitType() = 0;

    // The loop for the two frames' formats, or null; the last answer is cached by the pair's format key.
    virtual BlitFunc GetBlitFunc(CFrameInterface* pSource, CFrameInterface* pDest);
    virtual CPalette* GetPalette() { return &m_Palette; }
    // The blend level as 4 bytes; Read restores it, and a short read leaves the blit type unchanged.
    virtual void Write(CFileBuf* pFile);
    virtual void Read(CFileBuf* pFile);
    virtual int RequiresSameSize() { return 1; }
    virtual int ReservedQuery() { return 0; }
    // Whether the loops read the source rectangle wrapped around the source, so that the frame's blit must clip
    // only the destination (the wrapping types answer true).
    virtual bool WrapsSource() { return false; }
    // What the loops read of the source to draw a pixel: kReadsPixel (the source pixel over it, its colour, alpha and
    // the run that holds it, and no other), kReadsShape (the same but its colour) or kReadsMore (other pixels, or
    // what a type cannot say).
    enum ESourceReads
    {
        kReadsMore,
        kReadsPixel,
        kReadsShape,
    };
    virtual ESourceReads GetSourceReads() { return kReadsMore; }

    // Registers a loop, replacing the loop of an entry with the same four keys.
    void AddFuncInfo(u32 SourceDepth, u32 SourceFormat, u32 DestDepth, u32 DestFormat, BlitFunc pFunc);
    BlitFunc FindFuncInfo(u32 SourceDepth, u32 SourceFormat, u32 DestDepth, u32 DestFormat) const;
    static u32 GetFormatKey(CFrameInterface* pSource, CFrameInterface* pDest);

    // The opacity 0..1; values outside are clamped and NaN counts as 0, so the level byte stays in 0..255.
    void SetBlendLevel(float Level);
    float GetBlendLevel() const { return m_BlendLevel; }
    int GetBlendLevelByte() const { return m_BlendLevelByte; }
    int GetBlendStep() const { return m_BlendStep; }
    u32 GetNumFuncInfos() const { return m_FuncInfoList.GetNumItems(); }

    CPalette m_Palette;
    CList<CBlitFuncInfo> m_FuncInfoList;
    float m_BlendLevel = 1.0f;
    s32 m_BlendStep = 0;
    s32 m_BlendLevelByte = 255;
    u32 m_LastFormatKey = 0;
    BlitFunc m_pLastBlitFunc = nullptr;
};

// The named, numbered blit types; the list refers to the objects and never deletes them.
class CBlitTypeList : public CTypedDynamicList<CBlitType*>
{
public:
    static CBlitTypeList* Instance();
};
inline CBlitTypeList* GetBlitTypeList()
{
    return CBlitTypeList::Instance();
}

// Fills the blit-type list with the numbered blit types (once).
void RegisterBlitTypes();

// The one set-up of the blitters, run by the application's start-up and by test fixtures before the first blit:
// the packing, scale and step tables, the clamp table, the span tables and the global blit types with their loops,
// and the numbered list. Running it again does nothing.
void InitBlitters();

// The global blit types (valid after InitBlitters).
class CBlitNormal;
class CBlitTrans;
CBlitNormal& GetBlitNormal();
CBlitTrans& GetBlitTrans();
