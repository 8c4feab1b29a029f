// CFrame: an image that owns its pixels (a main buffer and four further planes with row tables), its palette
// holder, and the frame-wide settings.
#pragma once

#include "frames/FrameInterface.h"
#include "frames/Palette.h"

class CClassInfo;
class CFile;
class CFont;
class CFrameFilter;
class CPoint;

// The object that carries a frame's own palette in the frame's "Palette" dynamic property.
class CPaletteHolder : public CObject
{
    DECLARE_CLASS_INFO(CPaletteHolder)
    static void DeclareProperties() {}

public:
    CPalette m_Palette;
};

class CFrame : public CFrameInterface
{
    DECLARE_CLASS_INFO(CFrame)
    static void DeclareProperties() {}

public:
    CFrame();
    ~CFrame() override;
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    // A preview of the frame on the "General" page.
    void AddCustomEditors(CObjectEditor* pEditor) override;
    u32 GetMemoryUsage() const override;

    bool Blit(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType) override;
    bool BlitX(CBlitXParams& Params) override;
    bool RenderShape2D(const CShape2D& Shape, CShapeFill& Fill) override;
    // The pixels of the shape that lie inside Part (the frame's pixels; null: everywhere), as the whole shape draws.
    bool RenderShapePart(const CShape2D& Shape, CShapeFill& Fill, const CRect* pPart);
    void Clear() override;
    void ClearRect(const CRect& Rect) override;
    void Fill(const CColor& Colour) override;
    void FillWithByte(int Value) override;
    void FillRect(const CRect& Rect, const CColor& Colour) override;
    int GetBitDepth() override;
    int GetBytesPerPixel() override;
    // Writable pixels: the frame counts as drawn into.
    u8* GetBuffer(const CRect&) override
    {
        MarkPixelsChanged();
        return m_pBuffer;
    }
    u8* GetBufferForRead() override { return m_pBuffer; }
    u8* GetBuffer20() override { return m_pBuffer20; }
    u8* GetBuffer40() override { return m_pBuffer40; }
    u8* GetBuffer60() override { return m_pBuffer60; }
    u8* GetBuffer80() override { return m_pBuffer80; }
    void GetRect(CRect* pOut) override;
    u32 GetFlags() override { return m_Flags; }
    u32 GetHeight() override { return m_Height; }
    u32 GetScanWidth() override { return m_pRowTable ? m_pRowTable[1] : 0; }
    u32 GetShiftX() override { return m_ShiftX; }
    u32 GetShiftY() override { return m_ShiftY; }
    int GetXOffset() override { return m_XOffset; }
    int GetYOffset() override { return m_YOffset; }
    u32 GetWidth() override { return m_Width; }
    const u32* GetRowTable() override { return m_pRowTable; }
    const u32* GetRowTable20() override { return m_pRowTable20; }
    const u32* GetRowTable40() override { return m_pRowTable40; }
    const u32* GetRowTable60() override { return m_pRowTable60; }
    const u32* GetRowTable80() override { return m_pRowTable80; }
    void DrawLine(int X1, int Y1, int X2, int Y2, const CColor& Colour) override;
    // The pixels of the line that lie inside Part (frame coordinates; null: everywhere), each as DrawLine draws it.
    void DrawLinePart(int X1, int Y1, int X2, int Y2, const CColor& Colour, const CRect* pPart);
    void DrawLineF(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width) override;
    // The pixels of the smoothed line that lie inside Part (drawing coordinates; null: everywhere), as DrawLineF
    // draws them.
    void DrawLineFPart(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width, const CRect* pPart);
    u32 GetPixel(int X, int Y) override;
    bool GetPixelColor(int X, int Y, CColor* pOut) override;
    void SetPixel(int X, int Y, const CColor& Colour) override;
    bool HitTest(int X, int Y) override;
    void RemapRect(const CRect& Rect, const u8* pTable) override;
    CPalette* GetPalette() override;

    // Runs the blit type's loop on rects in pixel coordinates of both frames (kept inside both frames).
    virtual bool BlitRectNoClip(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType);
    // Fills the frame from its caches when they are fresh, else from its source image in Folder (found as "-" +
    // Name, then Name) through the chain (null: the default chain), writing the caches again. False when neither
    // gives pixels. bInCacheFolder puts the frame file below "Cache"; OpenFlags go to every file operation.
    virtual bool BuildFromSource(const char* Folder, const char* Name, CFrameFilter* pFilters, bool bInCacheFolder,
                                 int OpenFlags);
    // The frame of Folder/Name, of the class its object file Folder/Name.txt names (when that is a frame class),
    // else of pFrameClass (null: CFrame) with default properties; built. Null when the build fails.
    static CFrame* CreateFromSourceFile(const char* Folder, const char* Name, CFrameFilter* pFilters,
                                        bool bInCacheFolder, int OpenFlags, CClassInfo* pFrameClass);
    // The second filter pass after the compressed cache: the depth change (BitDepth -1: the game depth), then the
    // run-length compression when bCompress.
    void ApplyPostCacheFilters(bool bDither, bool bCompress, int BitDepth);

    // Frame files: the frame dump at the game depth, and the depth-independent compressed frame file.
    // Writes the dump; false when the file cannot be written.
    bool SaveFrm(const char* Path, int OpenFlags);
    // Reads a dump into the frame; false, with the frame unchanged, for another version or a damaged file.
    bool LoadFrm(CFile* pFile);
    // Reads Cache/Folder/Name.Frame; false, with the frame empty, when it cannot be opened or is damaged.
    bool ReadCompressedFrameCache(const char* Folder, const char* Name);
    // The same from an open file positioned at the contents.
    bool ReadCompressedFrameCacheFrom(CFile* pFile);
    // The form byte and body at the file's position (no offsets); the frame becomes a plain 32-bit frame.
    bool ReadCompressedFrameData(CFile* pFile);

    using CFrameInterface::ClearRect;
    using CFrameInterface::DrawLine;
    using CFrameInterface::FillRect;
    using CFrameInterface::RemapRect;
    using CObject::CopyFrom;

    // A zeroed, uncompressed frame with offsets (0, 0). Sizes must fit the 16-bit size fields: a negative size or
    // one above 65535 leaves the frame empty and answers false.
    bool Create(int Width, int Height, int BitDepth);
    // Keeps the pixels when size and depth already match an uncompressed frame; returns the scan width (0 for an
    // unknown depth or a refused size).
    int AllocateBuffer(int Width, int Height, int BitDepth);
    void InitGeometry(int RowPitch, bool bBuildRowTable);
    bool SetSize(int Width, int Height) { return Create(Width, Height, GetBitDepth()); }
    void SetBitDepth(int BitDepth);
    void FreeBuffers();
    // Changes whenever the frame's pixels are freed, made again or drawn into (every write path of the frame, a
    // blit's destination included, moves it), and differs from every other frame's: a frame whose address and
    // generation stand still holds the same pixels.
    u32 GetPixelsGeneration() const { return m_PixelsGeneration; }
    // What the frame shows, as far as it can change under the same address: its pixels (made again or drawn into,
    // they take a new generation) and its offsets, which place them.
    u64 GetStamp() const
    {
        return m_PixelsGeneration | static_cast<u64>(static_cast<u16>(m_XOffset)) << 32 |
               static_cast<u64>(static_cast<u16>(m_YOffset)) << 48;
    }
    // Gives the frame a new generation; the write paths call it, and so does code that writes its pixels directly.
    void MarkPixelsChanged();
    void SetOffset(int X, int Y)
    {
        m_XOffset = static_cast<s16>(X);
        m_YOffset = static_cast<s16>(Y);
    }
    void MoveOffset(int dx, int dy) { SetOffset(m_XOffset + dx, m_YOffset + dy); }

    // An uncompressed copy of the rect (source drawing coordinates) of any frame, offsets (0, 0).
    void CopyRect(CFrameInterface* pSource, const CRect& Rect);
    void CopyFrom(CFrameInterface* pSource);
    void CopyPixelsFrom(CFrameInterface* pSource);
    void ReallocateBuffers();

    CPaletteHolder* GetOrCreatePaletteHolder();
    void SetPalette(const CPalette& Palette);
    void RemovePaletteHolder();

    // Pixel helpers (drawing coordinates unless said otherwise).
    void FillRectWithIndex(int Left, int Top, int Right, int Bottom, int Value);
    void EraseFrameAt(CFrameInterface* pSource, int X, int Y);
    // The bounding box in pixel coordinates of the set pixels; (0, 0, 0, 0) when none.
    void GetOpaqueRect(CRect* pOut);
    bool HasVisiblePixels();
    bool HasColor0();
    bool RandomOpaquePoint(CPoint* pOut);
    // Pixel coordinates, 8-bit frames.
    u8* GetPixelAddress(int X, int Y) { return m_pBuffer + m_pRowTable[Y] + X; }
    int GetAverageColorIndex(CPalette* pPalette, const u8* pRGBTable);
    void DrawPaletteChart(int SelectedIndex, CFont* pFont);

    // The frame list's file conventions: source images, the cache files listed when there are none, and the
    // object file beside each source image.
    static const char* GetFileExtension() { return "TGA,RLA"; }
    static const char* GetCacheExtension();
    static const char* GetItemFileExtension() { return "txt"; }

    s16 m_XOffset = 0;
    s16 m_YOffset = 0;
    u8* m_pBuffer = nullptr;
    u8 m_ShiftX = 0;
    u8 m_ShiftY = 0;
    u16 m_Width = 0;
    u16 m_Height = 0;
    u32* m_pRowTable = nullptr;
    u8* m_pBuffer20 = nullptr;
    u32* m_pRowTable20 = nullptr;
    u8* m_pBuffer40 = nullptr;
    u32* m_pRowTable40 = nullptr;
    u8* m_pBuffer60 = nullptr;
    u32* m_pRowTable60 = nullptr;
    u8* m_pBuffer80 = nullptr;
    u32* m_pRowTable80 = nullptr;
    u32 m_PixelsGeneration;
    u32 m_Flags = 0;

private:
    // Exchanges the pixels (sizes, offsets, buffers, row tables, flags) of two frames.
    void SwapPixels(CFrame& Other);
    // Whether the pixel (pixel coordinates) lies in a drawn run of the plane; *ppValue then points at its value.
    bool FindInRun(const u8* pPlane, const u32* pRows, int X, int Y, int Bpp, const u8** ppValue, int* pAlphaIndex);
};

// The "Palette" dynamic property of frames (an owned CPaletteHolder).
CProperty* GetFramePaletteProperty();

// Frame-wide settings.
int GetGameBitDepth(); // 8 until set
void SetGameBitDepth(int BitDepth);
bool GetFrameCacheCompression(); // on by default
void SetFrameCacheCompression(int bOn);
bool GetNoJPEG(); // off by default
void SetNoJPEG(int bOn);
// The stand-alone frame's per-build options: no JPEG (off) and the JPEG quality (65).
void SetStandAloneBuildOptions(bool bNoJPEG, int JPEGQuality);
bool GetStandAloneNoJPEG();
int GetStandAloneJPEGQuality();

// What the file writers read whole through its buffers: pFrame itself when it is a CFrame (which owns its pixels),
// else pCopy made an uncompressed copy of pFrame's rectangle, with offsets so that it covers the same drawing
// rectangle (a proxy's own size is its clipping rectangle's, its buffers another frame's). Null for an empty rectangle.
CFrame* GetFrameOwningPixels(CFrameInterface* pFrame, CFrame* pCopy);

// Frame files.
constexpr u8 FRAME_FILE_VERSION = '5';
// Writes the frame dump of any frame; false when a byte could not be written.
bool WriteFrm(CFrameInterface* pFrame, CFile* pFile);
// Writes Cache/Folder/Name.Frame: the offsets, then the lossless planar or the JPEG form of the frame's pixels.
bool WriteCompressedFrameCache(CFrameInterface* pFrame, const char* Folder, const char* Name, int JPEGQuality,
                               bool bNoJPEG);
// The same contents into an open file, their blocks deflated at the level (the files use 9; 0 stores them, for a
// round trip in memory that only wants the pixels the file gives, which the level does not change).
bool WriteCompressedFrameCacheTo(CFrameInterface* pFrame, CFile* pFile, int JPEGQuality, bool bNoJPEG,
                                 int DeflateLevel);
// The form byte and body of a plain 32-bit frame whose rows are exactly its width. The lossy form is chosen by its
// size against the lossless one's, which depends on the level: only without the lossy form may the level differ
// from the files' and still give the same pixels.
bool WriteCompressedFrameData(CFrame* pFrame32, CFile* pFile, int JPEGQuality, bool bNoJPEG, int DeflateLevel = 9);
// The frame dump's path for Folder (or Cache/Folder) and Name at the chain's depth (null: the game depth); empty for
// a depth without a dump. Answers false for 32 bits.
bool GetFrmFileName(CJString* pOut, const char* Folder, const char* Name, CFrameFilter* pFilters, bool bInCacheFolder);
// Cache/Folder/Name.Frame.
void GetCompressedFrameFileName(CJString* pOut, const char* Folder, const char* Name);
// The extension frame lists look for below "Cache" when a folder holds no source image: "FRAME" while the cache is
// compressed, else the dump's extension at the game depth; null for another depth.
const char* GetFrmExtension();
// The process-wide default filter chain of frames, rebuilt at each call for the game depth of the moment: dead-alpha
// removal, colour-0 cropping, black-blending removal, the dithering depth change and run-length colour 0.
CFrameFilter* GetDefaultFrameFilters();
