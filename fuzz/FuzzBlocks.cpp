// Block readers covering every read of the message stream: bit groups, raw values, strings, list items, objects and
// embedded files. Each reads exactly what its writer below writes.
#include "FuzzBlocks.h"

#include "FuzzClasses.h"
#include "object/BlockReader.h"
#include "object/NetworkMessageStream.h"
#include "foundation/VirtualArray.h"

#include <memory>

namespace
{
// Pairs each block reader with a writer, so that WriteFuzzBlocks can fill a stream with
// well-formed blocks as seeds. For each block it hands the reader object to BeginBlock and then
// calls the matching writer; on the way back the reader object runs its read function over the
// same fields. The list pair also shares the two lists below, which SetUpFuzzBlockReaders must
// fill before a list block is read or written. A change to the order, width or bounds of a read
// needs the same change in its writer, or the later fields no longer line up.
CDynamicList* g_pNames = nullptr;
CDynamicList* g_pColours = nullptr;

void ReadBitsBlock(CNetworkMessageStream* pStream)
{
    bool bFlag = false;
    pStream->ReadBool(&bFlag);
    pStream->ReadBits(7);
    pStream->ReadBits(31);
    pStream->ReadIntAsBits(-100, 100);
    // A range with a single value, the narrowest there is: an edge case for working out the bit
    // width.
    pStream->ReadIntAsBits(0, 0);
    CFPoint Point;
    pStream->ReadFPointAsBits(&Point, -800, 800, -600, 600);
    pStream->ReadFloatAsBits(0.0f, 1.0f, 12);
    pStream->ReadFloatAsByte(-1.0f, 1.0f);
    pStream->ReadFloatAsShort(0.0f, 1000.0f);
}

void WriteBitsBlock(CNetworkMessageStream* pStream, int Variant)
{
    pStream->WriteBool(Variant & 1);
    pStream->WriteBits(static_cast<u32>(Variant) & 0x7F, 7);
    // The mask keeps the sum within the 31 bits written, whatever Variant adds: Variant 1 gives
    // 0x5EADBEF0.
    pStream->WriteBits((0x5EADBEEFu + static_cast<u32>(Variant)) & 0x7FFFFFFFu, 31);
    // The remainder keeps the sign of Variant and stays within -99 to 99, inside the bounds: 250
    // gives 50 and -250 gives -50.
    pStream->WriteIntAsBits(Variant % 100, -100, 100);
    pStream->WriteIntAsBits(0, 0, 0);
    // Variant is the x unreduced, so it lies within the bounds below only from -800 to 800.
    const CFPoint Point(static_cast<float>(Variant), -3.5f);
    pStream->WriteFPointAsBits(&Point, -800, 800, -600, 600);
    pStream->WriteFloatAsBits(0.25f, 0.0f, 1.0f, 12);
    pStream->WriteFloatAsByte(-0.5f, -1.0f, 1.0f);
    pStream->WriteFloatAsShort(500.0f, 0.0f, 1000.0f);
}

void ReadRawBlock(CNetworkMessageStream* pStream)
{
    u8 Byte;
    s16 Short;
    u16 Count = 0;
    s32 Int;
    u32 Word;
    float Float;
    double Double;
    s64 Long;
    CFPoint Point;
    pStream->Read(&Byte);
    pStream->Read(&Short);
    pStream->Read(&Int);
    pStream->Read(&Word);
    pStream->Read(&Float);
    pStream->Read(&Double);
    pStream->Read(&Long);
    pStream->Read(&Point);
    // The count steers what is read next, so it is used only if its own read succeeded; the
    // results above are dropped because nothing here depends on them.
    if (pStream->Read(&Count))
    {
        u8 Bytes[64];
        // A u16 count can reach 65535 but the buffer holds 64 bytes; a longer run is skipped
        // instead of copied.
        if (Count <= sizeof Bytes)
            pStream->ReadBytes(Bytes, Count);
        else
            pStream->SkipBytes(Count);
    }
    // No local buffer is filled here, so this count needs no comparison with 64.
    if (pStream->Read(&Count)) pStream->ReadBytesInPlace(Count);
}

void WriteRawBlock(CNetworkMessageStream* pStream, int Variant)
{
    // The casts fix the type, and so the width, of each raw value; they must match the variables
    // in ReadRawBlock. Variant 300 is cut to 44 here.
    pStream->Write(static_cast<u8>(Variant));
    pStream->Write(static_cast<s16>(-Variant));
    pStream->Write(static_cast<s32>(Variant * 1000));
    pStream->Write(static_cast<u32>(0x80000000u + static_cast<u32>(Variant)));
    pStream->Write(1.5f * static_cast<float>(Variant));
    pStream->Write(0.125 * Variant);
    // The shift puts the value above the low 32 bits: Variant 1 becomes 1099511627776, which would
    // read as 0 if the upper half were lost.
    pStream->Write(static_cast<s64>(Variant) << 40);
    pStream->Write(CFPoint(1.0f, static_cast<float>(Variant)));
    const u8 Bytes[5] = {1, 2, 3, 4, static_cast<u8>(Variant)};
    pStream->Write(static_cast<u16>(sizeof Bytes));
    pStream->WriteBytes(Bytes, sizeof Bytes);
    // The second run sends only the first three bytes, 1, 2 and 3, for the read in place.
    pStream->Write(static_cast<u16>(3));
    pStream->WriteBytes(Bytes, 3);
}

void ReadStringsBlock(CNetworkMessageStream* pStream)
{
    pStream->ReadStringInPlace();
    CJString Text;
    pStream->ReadString(&Text);
    char* pCopy = nullptr;
    // On success the copy belongs to the caller and came from an array allocation, hence delete[].
    if (pStream->ReadStringCopy(&pCopy, __FILE__, __LINE__)) delete[] pCopy;
}

void WriteStringsBlock(CNetworkMessageStream* pStream, int Variant)
{
    // An even Variant sends the empty string. With the choice by bit 2 below, Variants 0 to 3
    // cover the four combinations.
    pStream->WriteString(Variant & 1 ? "Brick" : "");
    // 0x263A does not fit in one byte, so this text cannot be sent as narrow characters; the
    // closing 0 ends it.
    const u16 Wide[] = {'B', 0x263A, 'x', 0};
    if (Variant & 2)
        pStream->WriteString(CJString(Wide));
    else
        pStream->WriteString(CJString("narrow"));
    pStream->WriteString("copy me");
}

void ReadListBlock(CNetworkMessageStream* pStream)
{
    int Index = 0;
    pStream->ReadListItemReference(&Index, g_pNames);
    pStream->ReadListItemReference(&Index, g_pColours);
    // Returns to the first list after the second was used, so a list is also met when it is not
    // new to the stream.
    pStream->ReadListItemReference(&Index, g_pNames);
}

void WriteListBlock(CNetworkMessageStream* pStream, int Variant)
{
    // The divisors are the list sizes, three names and two colours, and Variant must not be
    // negative. Variant 4 sends 1 (Brick), 0 (Red) and 2 (Paddle).
    pStream->WriteListItemReference(Variant % 3, g_pNames);
    pStream->WriteListItemReference(Variant % 2, g_pColours);
    pStream->WriteListItemReference((Variant + 1) % 3, g_pNames);
}

void ReadObjectBlock(CNetworkMessageStream* pStream)
{
    std::unique_ptr<CFuzzEverything> pObject(JNEW CFuzzEverything);
    pObject->SetPropertiesToDefaults();
    pObject->ReadFromNetworkStream(pStream);
    // A derived object read through a base pointer; the virtual destructor lets the base pointer
    // delete it.
    std::unique_ptr<CFuzzPart> pPart(JNEW CFuzzPartVariant);
    pPart->SetPropertiesToDefaults();
    pPart->ReadFromNetworkStream(pStream);
}

void WriteObjectBlock(CNetworkMessageStream* pStream, int Variant)
{
    CFuzzEverything Object;
    Object.SetPropertiesToDefaults();
    CFuzzEverything Reference;
    Reference.SetPropertiesToDefaults();
    Object.m_Int = Variant;
    Object.m_Text = "sent";
    Object.m_Outline.InsertPoint(1.0f, 2.0f, -1);
    Object.m_Outline.InsertPoint(5.0f, 2.0f, -1);
    Object.m_Values.Add(Variant);
    // An odd Variant writes against an object that holds only defaults, an even one without a
    // reference, so seeds hold both forms.
    Object.WriteToNetworkStream(pStream, Variant & 1 ? &Reference : nullptr);
    CFuzzPartVariant Part;
    Part.SetPropertiesToDefaults();
    Part.m_Size = Variant;
    Part.WriteToNetworkStream(pStream, nullptr);
}

void ReadFileBlock(CNetworkMessageStream* pStream)
{
    // The name is fixed here; the block supplies only the length and the bytes.
    pStream->ReadFile("embedded.bin", 0);
}

void WriteFileBlock(CNetworkMessageStream* pStream, int Variant)
{
    // An embedded file: its length, then its bytes.
    const char Text[] = "embedded file bytes";
    // Leaves out the closing zero: 19 bytes for an odd Variant, and an empty file for an even one.
    const u32 Length = Variant & 1 ? sizeof Text - 1 : 0;
    pStream->Write(Length);
    pStream->WriteBytes(Text, Length);
}

CBlockReaderFunction g_BitsReader("!Fuzz::Bits", kFuzzBlockFlag, ReadBitsBlock);
CBlockReaderFunction g_RawReader("!Fuzz::Raw", kFuzzBlockFlag, ReadRawBlock);
CBlockReaderFunction g_StringsReader("!Fuzz::Strings", kFuzzBlockFlag, ReadStringsBlock);
CBlockReaderFunction g_ListReader("!Fuzz::List", kFuzzBlockFlag, ReadListBlock);
CBlockReaderFunction g_ObjectReader("!Fuzz::Object", kFuzzBlockFlag, ReadObjectBlock);
CBlockReaderFunction g_FileReader("!Fuzz::File", kFuzzBlockFlag, ReadFileBlock);
} // namespace

void SetUpFuzzBlockReaders()
{
    // The first list doubles as the mark that set-up is done, so repeated calls neither leak lists
    // nor add items twice.
    if (g_pNames) return;
    RegisterFuzzDynamicProperties();
    g_pNames = JNEW CDynamicList;
    g_pNames->Add("Ball", 0);
    g_pNames->Add("Brick", 1);
    g_pNames->Add("Paddle", 2);
    g_pColours = JNEW CDynamicList;
    g_pColours->Add("Red", 0);
    g_pColours->Add("Blue", 1);
}

void WriteFuzzBlocks(CNetworkMessageStream* pStream, int Variant)
{
    SetUpFuzzBlockReaders();
    pStream->BeginBlock(&g_BitsReader);
    WriteBitsBlock(pStream, Variant);
    pStream->BeginBlock(&g_RawReader);
    WriteRawBlock(pStream, Variant);
    pStream->BeginBlock(&g_StringsReader);
    WriteStringsBlock(pStream, Variant);
    pStream->BeginBlock(&g_ListReader);
    WriteListBlock(pStream, Variant);
    pStream->BeginBlock(&g_ObjectReader);
    WriteObjectBlock(pStream, Variant);
    pStream->BeginBlock(&g_FileReader);
    WriteFileBlock(pStream, Variant);
    // The first reader comes up again with other values, so a stream also holds two blocks of one
    // kind, the second after an embedded file.
    pStream->BeginBlock(&g_BitsReader);
    WriteBitsBlock(pStream, Variant + 1);
}
