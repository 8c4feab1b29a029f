// TrueType faces through FreeType over the file layer, and the font face list.
#include "frames/FreeTypeFontFace.h"

#include "files/File.h"
#include "files/FileEnum.h"
#include "files/FileNameArray.h"
#include "foundation/Assert.h"
#include "foundation/Debug.h"
#include "foundation/Log.h"
#include "frames/Color.h"
#include "frames/Frame.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

class CFreeTypeFontFaceData
{
public:
    FT_Face m_Face = nullptr;
    float m_PointSize = 0.0f;
    int m_AscenderHeight = 0;
    CFile m_File;
    FT_StreamRec m_Stream;
    FT_Open_Args m_OpenArgs;
};

namespace
{
// Shared by every face: started by the first face opened, shut down when the last one closes.
FT_Library s_Library = nullptr;
int s_NumOpenFaces = 0;

// The point sizes a face accepts; outside them the size in 1/64 points would not fit its integer.
constexpr float kMinPointSize = 1.0f;
constexpr float kMaxPointSize = 1000.0f;

[[noreturn]] void FatalFontError(const char* What, int Error)
{
    CJString Text;
    Text.Format("%s\n  error = 0x%04x\n", What, Error);
    // There is no other face to fall back on: without this one no text can be drawn, so the program ends here.
    Log(ELogLevel::Error, "FATAL ERROR: %s", Text.GetpChars());
    std::exit(1);
}

// FreeType's reads: a count of 0 only asks whether the position can be reached.
unsigned long StreamRead(FT_Stream pStream, unsigned long Offset, unsigned char* pBuffer, unsigned long Count)
{
    if (Count == 0) return 0;
    JASSERT(pBuffer);
    CFile* pFile = static_cast<CFile*>(pStream->descriptor.pointer);
    if (Offset > static_cast<unsigned long>(INT_MAX) || !pFile->Seek(static_cast<int>(Offset))) return 0;
    const int Read = pFile->Read(pBuffer, static_cast<int>(std::min<unsigned long>(Count, INT_MAX)));
    return Read > 0 ? static_cast<unsigned long>(Read) : 0;
}

void StreamClose(FT_Stream pStream)
{
    static_cast<CFile*>(pStream->descriptor.pointer)->Close();
}

// FreeType's memory comes from the engine's allocator, so that its glyph bitmaps and tables show in the memory
// counters and summaries like everything else.
void* MemoryAlloc(FT_Memory, long Size)
{
    return Size > 0 ? DebugAlloc(static_cast<std::size_t>(Size), __FILE__, __LINE__, kDebugAllocArray) : nullptr;
}

void MemoryFree(FT_Memory, void* pBlock)
{
    DebugFree(pBlock, kDebugAllocArray);
}

void* MemoryRealloc(FT_Memory Memory, long CurrentSize, long NewSize, void* pBlock)
{
    void* pNew = MemoryAlloc(Memory, NewSize);
    if (!pNew) return nullptr;
    if (pBlock) std::memcpy(pNew, pBlock, static_cast<std::size_t>(std::max(0L, std::min(CurrentSize, NewSize))));
    MemoryFree(Memory, pBlock);
    return pNew;
}

FT_MemoryRec_ s_Memory = {nullptr, MemoryAlloc, MemoryFree, MemoryRealloc};

FT_Error StartLibrary()
{
    FT_Error Error = FT_New_Library(&s_Memory, &s_Library);
    if (Error) return Error;
    FT_Add_Default_Modules(s_Library);
    FT_Set_Default_Properties(s_Library);
    return 0;
}

void StopLibrary()
{
    FT_Done_Library(s_Library);
    s_Library = nullptr;
}

int Clamp(int Value, int Low, int High)
{
    return std::min(std::max(Value, Low), High);
}
} // namespace

void CFreeTypeFontFace::Create(const char* FileName, float PointSize)
{
    CJString Error;
    int ErrorCode = 0;
    if (!Open(FileName, PointSize, &Error, &ErrorCode)) FatalFontError(Error.GetpChars(), ErrorCode);
}

bool CFreeTypeFontFace::Open(const char* FileName, float PointSize, CJString* pError, int* pErrorCode)
{
    if (pErrorCode) *pErrorCode = 0;
    Destroy();
    if (!s_Library)
    {
        const FT_Error Error = StartLibrary();
        if (Error)
        {
            s_Library = nullptr;
            FatalFontError("Could not initialize FreeType library", Error);
        }
    }
    CFreeTypeFontFaceData* pData = JNEW CFreeTypeFontFaceData;
    bool bOpened = FileName && pData->m_File.Open(FileName, CFile::modeRead | GetAbsolutePathFlags(FileName));
    const int Length = bOpened ? pData->m_File.GetLength() : 0;
    if (bOpened)
    {
        std::memset(&pData->m_Stream, 0, sizeof(pData->m_Stream));
        pData->m_Stream.size = static_cast<unsigned long>(std::max(Length, 0));
        pData->m_Stream.descriptor.pointer = &pData->m_File;
        pData->m_Stream.read = StreamRead;
        pData->m_Stream.close = StreamClose;
        std::memset(&pData->m_OpenArgs, 0, sizeof(pData->m_OpenArgs));
        pData->m_OpenArgs.flags = FT_OPEN_STREAM;
        pData->m_OpenArgs.stream = &pData->m_Stream;
        // FreeType closes the stream itself when the open fails.
        bOpened = FT_Open_Face(s_Library, &pData->m_OpenArgs, 0, &pData->m_Face) == 0;
        if (!bOpened) pData->m_Face = nullptr;
    }
    // Letters are looked up by Unicode code: a face without that map is refused when it opens.
    const FT_Error CharmapError = bOpened ? FT_Select_Charmap(pData->m_Face, FT_ENCODING_UNICODE) : 0;
    if (!bOpened || CharmapError)
    {
        if (pError && CharmapError)
            *pError = "Invalid charmap.\n";
        else if (pError)
        {
            *pError = FileName ? FileName : "";
            *pError += " is not a font file or could not be opened";
        }
        if (pErrorCode) *pErrorCode = CharmapError;
        if (pData->m_Face) FT_Done_Face(pData->m_Face);
        delete pData;
        if (s_NumOpenFaces == 0) StopLibrary();
        return false;
    }
    // NaN and sizes whose 1/64 points would not fit the integer are taken to the nearest size accepted.
    if (!(PointSize >= kMinPointSize)) PointSize = std::isnan(PointSize) ? 12.0f : kMinPointSize;
    PointSize = std::min(PointSize, kMaxPointSize);
    pData->m_PointSize = PointSize;
    const FT_F26Dot6 Height = static_cast<FT_F26Dot6>(PointSize * 64.0f);
    // One pixel wider than high: faces are set 13 by 12 pixels per em at 12 points.
    FT_Set_Char_Size(pData->m_Face, Height + 64, Height, 72, 72);
    pData->m_AscenderHeight = 0;
    ++s_NumOpenFaces;
    m_pData = pData;
    return true;
}

void CFreeTypeFontFace::Destroy()
{
    if (!m_pData) return;
    FT_Done_Face(m_pData->m_Face);
    if (--s_NumOpenFaces == 0) StopLibrary();
    delete m_pData;
    m_pData = nullptr;
}

int CFreeTypeFontFace::GetAscenderHeight() const
{
    return m_pData ? m_pData->m_AscenderHeight : 0;
}

int CFreeTypeFontFace::GetMaxLetterSize() const
{
    // Four ems and a margin: far beyond any real glyph of the size, small enough that a letter stays cheap.
    return m_pData ? static_cast<int>(std::ceil(m_pData->m_PointSize)) * 4 + 64 : 0;
}

bool CFreeTypeFontFace::RenderGlyph(CFrame* pLetter, unsigned short Code, const CColor* pColor)
{
    JASSERT(m_pData);
    FT_Face Face = m_pData->m_Face;
    const FT_Error CharmapError = FT_Select_Charmap(Face, FT_ENCODING_UNICODE);
    if (CharmapError) FatalFontError("Invalid charmap.\n", CharmapError);
    const FT_UInt GlyphIndex = FT_Get_Char_Index(Face, Code);
    if (FT_Load_Glyph(Face, GlyphIndex, FT_LOAD_NO_BITMAP)) return false;
    const int Limit = GetMaxLetterSize();
    // A glyph too large for a letter is refused from its outline's box: rendering it first would cost time and
    // memory growing with its area (a face with a tiny em makes every glyph hundreds of pixels across).
    if (Face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
    {
        FT_BBox Box;
        FT_Outline_Get_CBox(&Face->glyph->outline, &Box);
        const s64 BoxWidth = ((static_cast<s64>(Box.xMax) + 63) >> 6) - (static_cast<s64>(Box.xMin) >> 6);
        const s64 BoxHeight = ((static_cast<s64>(Box.yMax) + 63) >> 6) - (static_cast<s64>(Box.yMin) >> 6);
        if (BoxWidth > Limit || BoxHeight > Limit) return false;
    }
    FT_Glyph Glyph = nullptr;
    if (FT_Get_Glyph(Face->glyph, &Glyph) || !Glyph) return false;
    if (FT_Glyph_To_Bitmap(&Glyph, FT_RENDER_MODE_NORMAL, nullptr, 1))
    {
        FT_Done_Glyph(Glyph);
        return false;
    }
    const FT_BitmapGlyph BitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(Glyph);
    const FT_Bitmap& Bitmap = BitmapGlyph->bitmap;
    // Whole pixels; a hostile face's metrics are limited so that the cell stays small.
    const int Ascender = Clamp(static_cast<int>(Face->size->metrics.ascender >> 6), 0, Limit);
    const int Descent = Clamp(static_cast<int>((-Face->size->metrics.descender) >> 6), -Limit, Limit);
    const int Advance = Clamp(static_cast<int>(Face->glyph->advance.x >> 6), 0, Limit);
    if (m_pData->m_AscenderHeight == 0) m_pData->m_AscenderHeight = Ascender;
    bool bBuilt = false;
    const int Width = static_cast<int>(Bitmap.width);
    const int Rows = static_cast<int>(Bitmap.rows);
    if (Bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && Width <= Limit && Rows <= Limit &&
        pLetter->Create(std::max({1, Advance, Width}), std::max({1, Rows, Ascender + Descent}), 32))
    {
        // The glyph goes to (left bearing, ascender - top bearing) of the cell; what falls outside is clipped.
        const CColor::SColor32 Colour = pColor->m_Color32;
        const int Left = BitmapGlyph->left;
        const int Top = Ascender - BitmapGlyph->top;
        const int CellWidth = pLetter->m_Width;
        const int CellHeight = pLetter->m_Height;
        // A negative pitch means rows run upwards in memory from the buffer; the top row is the farthest.
        const u8* pTopRow = Bitmap.buffer;
        if (Bitmap.pitch < 0 && Rows > 0) pTopRow -= static_cast<long>(Bitmap.pitch) * (Rows - 1);
        for (int y = std::max(0, -Top); y < Rows && Top + y < CellHeight; ++y)
        {
            const u8* pCoverage = pTopRow + static_cast<long>(Bitmap.pitch) * y;
            u8* pRow = pLetter->m_pBuffer + static_cast<std::size_t>(pLetter->m_pRowTable[Top + y]) * 4;
            for (int x = std::max(0, -Left); x < Width && Left + x < CellWidth; ++x)
            {
                u8* pPixel = pRow + (Left + x) * 4;
                pPixel[0] = Colour.Blue;
                pPixel[1] = Colour.Green;
                pPixel[2] = Colour.Red;
                pPixel[3] = pCoverage[x];
            }
        }
        pLetter->SetOffset(0, 1 - Descent);
        bBuilt = true;
    }
    FT_Done_Glyph(Glyph);
    return bBuilt;
}

CFileNameArray* GetFontFaceList()
{
    static CFileNameArray s_List;
    return &s_List;
}

const char* GetFontFaceFolder()
{
    return "Resources/";
}

void LoadFontFaceList()
{
    static bool s_bLoaded = false;
    if (s_bLoaded) return;
    s_bLoaded = true;
    CFileEnumInputs Inputs;
    Inputs.SetFiles(GetFontFaceFolder(), "ttf");
    CFileNameArray* pList = GetFontFaceList();
    pList->Fill(Inputs, 0);
    pList->RemoveFolder(Inputs);
    pList->SortNoCase();
}
