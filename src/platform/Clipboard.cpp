// CClipboard and the in-process clipboard store beneath it.
#include "platform/Clipboard.h"

#include "foundation/Debug.h"
#include "foundation/JString.h"
#include "foundation/StringUtil.h"

#include <cstring>

namespace
{
constexpr u32 FourCC(char a, char b, char c, char d)
{
    return (static_cast<u32>(static_cast<u8>(a)) << 24) | (static_cast<u32>(static_cast<u8>(b)) << 16) |
           (static_cast<u32>(static_cast<u8>(c)) << 8) | static_cast<u32>(static_cast<u8>(d));
}
constexpr u32 kTypeText = FourCC('T', 'E', 'X', 'T');
constexpr u32 kTypeUnicodeText = FourCC('u', 't', 'x', 't');

// SDL 1.2 has no clipboard, so copy and paste stay inside the program: the store holds the one block put last,
// as the system clipboard would after a put that clears it.
struct ClipboardStore
{
    u32 Type = 0;
    u8* pData = nullptr;
    u32 Size = 0;
    bool HasData = false;

    ~ClipboardStore() { Clear(); }
    void Clear()
    {
        delete[] pData;
        pData = nullptr;
        Size = 0;
        HasData = false;
    }
};

ClipboardStore& GetStore()
{
    static ClipboardStore s_Store;
    return s_Store;
}
} // namespace

u32 ClipboardFlavorToScrapType(const char* Flavour)
{
    if (!Flavour) return FourCC('?', '?', '?', '?');
    if (StrICmp(Flavour, "Text") == 0) return kTypeText;
    if (StrICmp(Flavour, "UnicodeText") == 0) return kTypeUnicodeText;
    if (StrICmp(Flavour, "CObject") == 0) return FourCC('C', 'O', 'b', 'j');
    if (StrICmp(Flavour, "Dirty CObject") == 0) return FourCC('D', 'C', 'o', 'b');
    return FourCC('?', '?', '?', '?');
}

int ClipboardPutData(const char* Flavour, const void* Data, int Size)
{
    if (Size < 0 || (Size > 0 && !Data)) return -50; // the classic "bad parameter" status
    ClipboardStore& Store = GetStore();
    Store.Clear();
    Store.Type = ClipboardFlavorToScrapType(Flavour);
    if (Size > 0)
    {
        Store.pData = new (__FILE__, __LINE__) u8[Size];
        std::memcpy(Store.pData, Data, static_cast<size_t>(Size));
    }
    Store.Size = static_cast<u32>(Size);
    Store.HasData = true;
    return 0;
}

void* ClipboardGetData(const char* Flavour, int* pSize)
{
    const u32 Type = ClipboardFlavorToScrapType(Flavour);
    const ClipboardStore& Store = GetStore();
    if (!Store.HasData || Store.Type != Type) return nullptr;
    const u32 DataSize = Store.Size;
    if (DataSize > 0x7FFFFFFDu) return nullptr;

    const u8* pSource = Store.pData;
    u32 TextSize = DataSize;
    u32 BlockSize = DataSize;
    if (Type == kTypeUnicodeText)
    {
        // A leading byte-order mark is dropped; its two bytes then hold the terminator.
        if (DataSize >= 2 && ((pSource[0] == 0xFE && pSource[1] == 0xFF) || (pSource[0] == 0xFF && pSource[1] == 0xFE)))
        {
            pSource += 2;
            TextSize -= 2;
        }
        BlockSize = TextSize + 2;
    }
    else if (Type == kTypeText)
    {
        BlockSize = DataSize + 1;
    }

    // Other flavours end by overwriting their own last byte; an empty block still gets one byte to hold the zero.
    u8* pBlock = new (__FILE__, __LINE__) u8[BlockSize > 0 ? BlockSize : 1];
    if (TextSize > 0) std::memcpy(pBlock, pSource, TextSize);
    if (Type == kTypeUnicodeText)
    {
        pBlock[BlockSize - 2] = 0;
        pBlock[BlockSize - 1] = 0;
    }
    else if (Type == kTypeText || BlockSize > 0)
    {
        pBlock[BlockSize - 1] = 0;
    }
    else
    {
        pBlock[0] = 0;
    }
    if (pSize) *pSize = static_cast<int>(BlockSize);
    return pBlock;
}

CClipboard* CClipboard::Instance()
{
    static CClipboard s_Clipboard;
    return &s_Clipboard;
}

CClipboard::~CClipboard()
{
    ReleaseData();
}

int CClipboard::SetData(const char* Flavour, const void* Data, int Size)
{
    return ClipboardPutData(Flavour, Data, Size);
}

int CClipboard::SetText(const CJString& Text)
{
    if (Text.IsUnicode()) return SetData("UnicodeText", Text.GetpWideChars(), Text.GetLen() * 2 + 2);
    return SetData("Text", Text.GetpChars(), Text.GetLen() + 1);
}

const void* CClipboard::GetData(const char* Flavour, int* pSize)
{
    u8* pNew = static_cast<u8*>(ClipboardGetData(Flavour, pSize));
    ReleaseData();
    m_pHeldData = pNew;
    return pNew;
}

bool CClipboard::GetText(CJString* Text)
{
    int Size = 0;
    if (const void* pWide = GetData("UnicodeText", &Size))
    {
        // Whole characters only: an odd trailing byte is not part of the text.
        Text->Set(static_cast<const u16*>(pWide), Size / 2 - 1);
        if (Text->IsAscii()) Text->ConvertToAscii();
        return true;
    }
    if (const void* pText = GetData("Text", &Size))
    {
        Text->Set(static_cast<const char*>(pText));
        return true;
    }
    return false;
}

void CClipboard::ReleaseData()
{
    delete[] m_pHeldData;
    m_pHeldData = nullptr;
}
