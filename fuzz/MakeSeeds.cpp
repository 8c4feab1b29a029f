// Writes the seed inputs of the fuzz targets with the project's own writers: fuzz_seeds <corpus folder>. The zip
// archives come from zip and Python (make-corpus.sh).
#include "FuzzSupport.h"

#include "FuzzBlocks.h"
#include "FuzzClasses.h"
#include "files/File.h"
#include "files/MemFileBuf.h"
#include "files/ZLibCompressor.h"
#include "blit/BlitType.h"
#include "bricks/BrickBasicDestructible.h"
#include "files/LocalizedText.h"
#include "frames/Color.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "game/DemoRecorder.h"
#include "game/Playfield.h"
#include "game/PlayerAI.h"
#include "math/Polygon2D.h"
#include "math/Random.h"
#include "object/NetworkMessageStream.h"
#include "object/ObjectClipboard.h"
#include "object/ObjectStream.h"
#include "platform/Clipboard.h"
#include "platform/HalRegistry.h"
#include "platform/HalSettings.h"
#include "properties/ArrayProperty.h"
#include "properties/BlobProperty.h"
#include "properties/DynamicProperty.h"
#include "properties/ObjectArrayProperty.h"
#include "properties/TemplateValueProperty.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "records/Stats.h"
#include "sprites/ParticleGenerator.h"
#include "sprites/Background.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"
#include "object/ObjectTestClasses.h"
#include "properties/PropertyTestClasses.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Absolute path of the corpus folder. The main function sets it once before the first seed
// function runs, and Save puts it in front of each target folder, so nothing may be saved before
// that.
std::string g_Out;

// Stores one seed as <corpus folder>/Target/Name and creates the folders that are still absent.
// Opening the stream truncates an existing file, so a second seed with the same target and name
// replaces the first. Several functions write to the same target, ObjectText and SequenceCache for
// example, so names have to be unique within a target and not just within one function.
void Save(const std::string& Target, const std::string& Name, const std::string& Bytes)
{
    const std::filesystem::path Folder = g_Out + "/" + Target;
    std::filesystem::create_directories(Folder);
    // Binary mode matters because many seeds hold "\r\n" pairs and zero bytes. A text-mode stream
    // may translate line ends on some platforms, and the target would then get other bytes than
    // the writer produced.
    std::ofstream Out(Folder / Name, std::ios::binary);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

// Copies Length bytes into a string of its own, so the caller may free the buffer straight
// afterwards. Zero bytes are kept because the length is given explicitly. A negative length counts
// as zero; converted to size_t unchecked, -1 would turn into the largest possible size.
std::string Bytes(const void* pData, int Length)
{
    return std::string(static_cast<const char*>(pData), static_cast<size_t>(Length > 0 ? Length : 0));
}

// The whole of a memory file written through F, as bytes.
template <class F> std::string Written(F Write)
{
    // The length is asked for while the file still has its buffer. DetachBuffer then hands the
    // block over to this function, which copies it and frees it with delete[]. F gets the open
    // file by reference and may write several things in a row; they all end up in one result.
    CFile File;
    File.Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite);
    Write(File);
    const int Length = File.GetLength();
    u8* pBlock = static_cast<u8*>(File.DetachBuffer());
    std::string Result = Bytes(pBlock, Length);
    delete[] pBlock;
    return Result;
}

// Returns the whole content of a file below the fuzz root, given by a relative name. It fetches
// what the program's own writers left on disk. If the file can't be opened, the iterators meet at
// once and the result is an empty string.
std::string ReadBack(const std::string& Name)
{
    std::ifstream In(FuzzRoot() + "/" + Name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

// A CFuzzEverything with every member away from its default, references between its parts.
void Fill(CFuzzEverything& Object)
{
    // Defaults come first because the lines below override them one by one. Called later, this
    // would wipe out the values already set.
    Object.SetPropertiesToDefaults();
    Object.m_Int = 12;
    Object.m_Uint = 0;
    Object.m_bBool = 0;
    Object.m_Bits = 2;
    Object.m_Float = -2.75f;
    Object.m_Double = 1e-3;
    Object.m_LongLong = -1234567890123LL;
    Object.m_Text = "a line with = and { braces }";
    Object.m_Point = CPoint(-7, 9);
    Object.m_FPoint = CFPoint(0.5f, -0.25f);
    Object.m_Outline.InsertPoint(0.0f, 0.0f, -1);
    Object.m_Outline.InsertPoint(10.5f, 0.0f, -1);
    Object.m_Outline.InsertPoint(10.5f, 8.0f, -1);
    Object.m_Choice = 2;
    Object.m_Effects = 5;
    const u8 Blob[] = {0x00, 0x20, 0x7B, 0x7D, 0x21, 0xFF, 'A', '\r', '\n'};
    // The blob is set through its property, which is looked up by name in the class info. The size
    // is passed along, so all nine bytes go in although the first one is zero.
    static_cast<CBlobProperty*>(CFuzzEverything::SGetClassInfo()->FindProperty("Blob"))
        ->SetBytes(&Object, Blob, sizeof Blob);
    CClassInfo* pClass = CFuzzEverything::SGetClassInfo();
    auto* pValues = static_cast<CPropertyArrayProperty*>(pClass->FindProperty("Values"));
    // The count has to be set before the elements are touched, since GetElement hands out the
    // address of a slot in the array. The slots are untyped here, so the casts must match the
    // element type of the property: s32 for Values, CObject* for Refs further down.
    pValues->SetCount(&Object, 2);
    *reinterpret_cast<s32*>(pValues->GetElement(&Object, 0)) = 4;
    *reinterpret_cast<s32*>(pValues->GetElement(&Object, 1)) = -9;
    Object.m_Embedded.m_Size = 8;
    Object.m_Embedded.m_Label = "inside";
    auto* pParts = static_cast<CObjectArrayProperty*>(pClass->FindProperty("Parts"));
    // After this call both elements are real objects that can be filled in, unlike Refs below,
    // whose slots hold just pointers to objects that exist elsewhere.
    pParts->SetCount(&Object, 2, -1);
    auto* pFirst = static_cast<CFuzzPart*>(pParts->GetElement(&Object, 0));
    auto* pSecond = static_cast<CFuzzPart*>(pParts->GetElement(&Object, 1));
    pFirst->m_Size = 1;
    pSecond->m_Size = 2;
    // The references stay inside this one object: the second part points to the first, the owned
    // part to the embedded one, m_pReference to the second part, and Refs to the embedded and the
    // owned part. A writer that keeps references therefore finds each target within the object it
    // is writing. Some of them are addresses of members, so a filled object must stay where it is.
    pSecond->m_pPeer = pFirst;
    // A separately allocated part of another class than the embedded one, so the writer has to
    // store which class it is. The pointer is handed to Object, and nothing here deletes it.
    CFuzzPartVariant* pOwned = JNEW CFuzzPartVariant;
    pOwned->SetPropertiesToDefaults();
    pOwned->m_Weight = 3.0f;
    pOwned->m_pPeer = &Object.m_Embedded;
    Object.m_pOwned = pOwned;
    Object.m_pReference = pSecond;
    auto* pRefs = static_cast<CPropertyArrayProperty*>(pClass->FindProperty("Refs"));
    pRefs->SetCount(&Object, 2);
    *reinterpret_cast<CObject**>(pRefs->GetElement(&Object, 0)) = &Object.m_Embedded;
    *reinterpret_cast<CObject**>(pRefs->GetElement(&Object, 1)) = pOwned;
    Object.m_pKind = CFuzzPartVariant::SGetClassInfo();
    // Scale is no member of the class but a dynamic property registered on CObject, so it is found
    // through the registry. RegisterFuzzDynamicProperties has to run first for that; without the
    // registration the lookup gives null and the object is left without a scale.
    auto* pScale =
        static_cast<CFloatProperty*>(CObject::SGetClassInfo()->GetDynamicPropertyRegistry()->FindByName("Scale"));
    if (pScale) pScale->SetDynamicValue(&Object, 0.5f);
}

// Builds five new objects on each call, and the caller deletes them. The order is part of the
// contract: TextSeeds and BinarySeeds use the position as the number in the file name, and the
// Selectors table in BinarySeeds lists the classes in the same order. A new sample belongs at the
// end, together with a new selector.
std::vector<CObject*> SampleObjects()
{
    auto* pEverything = JNEW CFuzzEverything;
    Fill(*pEverything);
    auto* pPlain = JNEW CFuzzEverything;
    pPlain->SetPropertiesToDefaults();
    auto* pDerived = JNEW CTestDerived;
    pDerived->SetPropertiesToDefaults();
    pDerived->m_Speed = 42;
    pDerived->m_Name = "Ball";
    pDerived->m_Extra = 7;
    auto* pCareer = JNEW CTestCareer;
    pCareer->SetPropertiesToDefaults();
    pCareer->m_Stats.m_Best.m_Label = "best";
    pCareer->m_StartTime = 1234567;
    auto* pHolder = JNEW CValueHolder;
    pHolder->SetPropertiesToDefaults();
    pHolder->m_Flags = 3;
    return {pEverything, pPlain, pDerived, pCareer, pHolder};
}

void TextSeeds()
{
    int Index = 0;
    for (CObject* pObject : SampleObjects())
    {
        int Length = 0;
        u8* pText = pObject->WriteToTextBuffer(&Length);
        Save("ObjectText", "object-" + std::to_string(Index), Bytes(pText, Length));
        // Each ObjectClipboard seed carries one byte in front of its data: 7 here, and 3, 4 or 1
        // for the seeds after the loop. The ObjectText seed made from the same buffer has no such
        // byte, so the text itself can be shared.
        std::string Clipboard(1, '\7');
        Save("ObjectClipboard", "object-" + std::to_string(Index), Clipboard + Bytes(pText, Length));
        delete[] pText;
        // Without references, as files are saved.
        CObjectStream Stream;
        Stream.Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite, CReferencePatcher::kModeDrop);
        pObject->WriteAscii(&Stream, true);
        // References are finished before the length is read, so that anything this step adds or
        // changes in the stream is part of the seed.
        Stream.FinishReferences();
        const int FileLength = Stream.GetLength();
        u8* pBlock = static_cast<u8*>(Stream.DetachBuffer());
        Save("ObjectText", "file-" + std::to_string(Index), Bytes(pBlock, FileLength));
        delete[] pBlock;
        ++Index;
        delete pObject;
    }
    // What the object clipboard itself puts there.
    CFuzzPartVariant Part;
    Part.SetPropertiesToDefaults();
    Part.m_Label = "copied";
    // This takes the real route through the clipboard: the object clipboard writes the part, and
    // the raw data is then fetched from the platform clipboard under the name "CObject". The data
    // is copied into the seed and not freed here, because it stays with the clipboard. Without
    // data, the seed is left out.
    CObjectClipboard::Instance()->Copy(&Part);
    int Size = 0;
    const void* pData = CClipboard::Instance()->GetData("CObject", &Size);
    if (pData) Save("ObjectClipboard", "copied-part", std::string(1, '\3') + Bytes(pData, Size));
    Save("ObjectClipboard", "plain-text", std::string(1, '\4') + "just some text");
    // A round and a round set as the round-set editor's Copy and Copy All put them there.
    CBrickLayout Round;
    Round.m_DisplayName = CEnglishAndLocalizedString(CJString("Copied Round"), CJString("Copied Round"));
    // The brick is allocated on its own and handed to the layout's list, so it isn't deleted here.
    CBrickBase* pBrick = JNEW CBrickNormal;
    pBrick->m_BrickPosition = CFPoint(100.0f, 120.0f);
    pBrick->m_Name = "Brick#101";
    Round.m_InitialBrickLayout.Add(pBrick);
    CRoundSetUserMade RoundSet;
    RoundSet.m_DisplayName = "Copied Set";
    // Round lives on the stack and is also copied to the clipboard by itself, so the set gets two
    // clones of it rather than its address. The clones are made after the brick was added and so
    // include it.
    for (int i = 0; i < 2; ++i)
        RoundSet.m_RoundArray.Add(static_cast<CBrickLayout*>(Round.Clone(__FILE__, __LINE__)));
    const std::pair<CObject*, const char*> Copies[] = {{&Round, "copied-round"}, {&RoundSet, "copied-round-set"}};
    for (const auto& [pObject, Name] : Copies)
    {
        // Copy and GetData form a pair for each object. The data has to be saved before the next
        // round of the loop, which copies to the same clipboard.
        CObjectClipboard::Instance()->Copy(pObject);
        pData = CClipboard::Instance()->GetData("CObject", &Size);
        if (pData) Save("ObjectClipboard", Name, std::string(1, '\1') + Bytes(pData, Size));
    }
}

void BinarySeeds()
{
    // The selector of each class as the target numbers them.
    const int Selectors[] = {0, 0, 3, 4, 5};
    int Index = 0;
    for (CObject* pObject : SampleObjects())
    {
        // Each object is written once per reference mode, which gives ten files from five samples.
        // The plain name is for dropped references, the one ending in "-keep" for kept ones.
        for (int Mode : {CReferencePatcher::kModeDrop, CReferencePatcher::kModeKeep})
        {
            CObjectStream Stream;
            Stream.Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite, Mode);
            // The same object is written twice into one stream, and FinishReferences runs once for
            // both. The seed thus also covers a second object that starts where the first one ends
            // and shares its reference bookkeeping.
            pObject->WriteBinary(&Stream);
            pObject->WriteBinary(&Stream);
            Stream.FinishReferences();
            const int Length = Stream.GetLength();
            u8* pBlock = static_cast<u8*>(Stream.DetachBuffer());
            // The low bits choose the class and the top bit the reference mode, so both fit into
            // the first byte. For CTestCareer at index 3 this gives 4 with dropped references and
            // 0x84 with kept ones.
            const char Selector =
                static_cast<char>(Selectors[Index] | (Mode == CReferencePatcher::kModeKeep ? 0x80 : 0));
            Save("ObjectBinary",
                 "object-" + std::to_string(Index) + (Mode == CReferencePatcher::kModeKeep ? "-keep" : ""),
                 std::string(1, Selector) + Bytes(pBlock, Length));
            delete[] pBlock;
        }
        ++Index;
        delete pObject;
    }
}

void CompressedSeeds()
{
    const std::string Text = "ENGLISH: The brick falls[END]\r\nLOCALIZED: again and again and again[END]\r\n";
    std::string Binary;
    // Multiples of 7 cut down to one byte: 0, 7, 14 and so on up to 252 at i = 36, then 3 at i =
    // 37. As 7 is odd, the first 256 steps produce each byte value once. From i = 256 the pattern
    // starts over, so the last 44 bytes repeat the first 44.
    for (int i = 0; i < 300; ++i)
        Binary += static_cast<char>(i * 7);
    const std::pair<const char*, std::string> Blocks[] = {{"text", Text}, {"empty", ""}, {"binary", Binary}};
    // The three blocks differ in what they ask of the compressor: text with repeated words, no
    // data at all, and bytes of every value. The "plain" seed after the loop is saved as it is, so
    // the target also sees a file that never went through the compressor.
    for (const auto& [Name, Block] : Blocks)
        Save("CompressedFile", Name, Written([&](CFile& File) {
                 CZLibCompressor::CompressToFile(&File, Block.data(), static_cast<u32>(Block.size()), 6);
             }));
    Save("CompressedFile", "plain", "not compressed\r\nsecond line\r\n");
}

void StreamSeeds()
{
    for (int Variant = 0; Variant < 4; ++Variant)
    {
        // A new stream for each variant, so nothing from one seed carries over to the next. The
        // block readers are registered and the remap managers reset before the first block is
        // written. The buffer is copied while it still belongs to the stream, so there is nothing
        // to free.
        CNetworkMessageStream Stream;
        Stream.AddRegisteredBlockReaders(kFuzzBlockFlag);
        Stream.ResetRemapManagers();
        WriteFuzzBlocks(&Stream, Variant);
        Save("MessageStream", "blocks-" + std::to_string(Variant),
             Bytes(Stream.GetBuffer(), static_cast<int>(Stream.GetLength())));
    }
}

void MathSeeds()
{
    CPolygon2D Square;
    for (const auto& Point : {CFPoint(0, 0), CFPoint(10, 0), CFPoint(10, 10), CFPoint(0, 10)})
        Square.InsertPoint(Point.x, Point.y, -1);
    // The square is closed after its last point, while the triangle is left open, so both states
    // of a polygon get into the seeds. In "square-triangle" the two are written to the same file,
    // and reading has to go on right behind the first one.
    Square.Close();
    CPolygon2D Triangle;
    Triangle.InsertPoint(-5.5f, 1.0f, -1);
    Triangle.InsertPoint(3.25f, -8.0f, -1);
    Triangle.InsertPoint(2.0f, 6.0f, -1);
    CPolygon2D Empty;
    Save("Polygon2D", "square-triangle", Written([&](CFile& File) {
             Square.Write(File);
             Triangle.Write(File);
         }));
    Save("Polygon2D", "triangle", Written([&](CFile& File) { Triangle.Write(File); }));
    Save("Polygon2D", "empty", Written([&](CFile& File) { Empty.Write(File); }));

    for (u32 Seed : {1u, 987654321u})
    {
        CRandom Random;
        Random.Seed(Seed);
        // Advances the generator before its state is saved, so that the seeds also hold states
        // from the middle of a sequence. The number of draws depends on the seed: 1 % 500 gives 1
        // draw, and 987654321 % 500 gives 321.
        for (u32 i = 0; i < Seed % 500; ++i)
            Random.GetRandom(100);
        Save("Random", "seed-" + std::to_string(Seed), Written([&](CFile& File) { Random.Write(File); }));
    }
}

void LocalTextSeeds()
{
    // The three entries cover different shapes: a plain word, a text whose two placeholders change
    // places in the translation, and a text with a line break inside. The last one shows that an
    // entry ends at [END] and not at the end of the line.
    const std::string Table = "ENGLISH: Play[END]\r\nLOCALIZED: Spielen[END]\r\n\r\n"
                              "ENGLISH: %d and %s[Name][END]\r\nLOCALIZED: %s[Name] und %d[END]\r\n"
                              "ENGLISH: Two\r\nlines[END]\r\nLOCALIZED: Zwei\r\nZeilen[END]\r\n";
    Save("LocalText", "table", Table);
    // The table as the program extends it with the texts it lacks.
    FuzzWriteFile("Local.txt", Table.data(), Table.size());
    {
        // The inner block ends the life of the table before the file is read back, so whatever its
        // destructor does is finished by then. Neither text passed to LocalizeString is in the
        // table: the first comes with a second argument, the other with null and with a percent
        // sign that belongs to its wording.
        CLocalizedText Loaded;
        Loaded.Load("Local.txt");
        CJString Text("Quit");
        Loaded.LocalizeString(&Text, "menu");
        CJString Other("100% sure");
        Loaded.LocalizeString(&Other, nullptr);
    }
    Save("LocalText", "extended", ReadBack("Local.txt"));
    // A table line in UTF-16 with the high byte first, announced by the byte order mark 0xFE 0xFF.
    // Every second byte is zero, so the length has to come from sizeof; a search for a terminating
    // zero would stop after the mark.
    const u8 Wide[] = {0xFE, 0xFF, 0, 'E', 0, 'N', 0, 'G', 0, 'L', 0, 'I', 0, 'S', 0, 'H',  0, ':',
                       0,    ' ',  0, 'A', 0, '[', 0, 'E', 0, 'N', 0, 'D', 0, ']', 0, '\r', 0, '\n'};
    Save("LocalText", "wide", Bytes(Wide, sizeof Wide));
}

void SettingsSeeds()
{
    // The first byte picks the kind of settings input: 0 for INI text, 1 for a stored option
    // value, 2 for a stored registry value and 3 for the game's own keys. It is built with
    // std::string(1, '\0') because a literal that starts with a zero would end right there. The
    // text mixes both line endings and has a line outside any section, spaces around a name, an
    // entry without a name, an unclosed section header and no final line end.
    Save("Settings", "classic-ini",
         std::string(1, '\0') + "junk\r\n[Options]\n  Name  =  value  \n=x\n"
                                "; comment\n[broken\nCount=17\r\n[Other]\nk=v");
    const std::string Store = "home/.local/share/Tavolin/";
    // Each value is kept in a file of its own, whose path is made of the INI file, the section and
    // the name. All the option calls here write the same value, so each read-back has to come
    // right after its write and before the next call replaces the content. For the registry, the
    // backslash in the key turns into a folder level.
    HalWriteIniString("./Config.INI", "Options", "Value", "some text");
    Save("Settings", "value-text", std::string(1, '\1') + ReadBack(Store + "INI/Config.INI/Options/Value"));
    HalWriteIniFloat("./Config.INI", "Options", "Value", 2.5f);
    Save("Settings", "value-float", std::string(1, '\1') + ReadBack(Store + "INI/Config.INI/Options/Value"));
    // The second character doesn't fit into one byte, so the value can't be stored as plain 8-bit
    // text. The closing zero ends the string for CJString.
    const u16 Wide[] = {'A', 0x263A, 0};
    WriteOptionString("./Config.INI", "Options", "Value", CJString(Wide));
    Save("Settings", "value-wide", std::string(1, '\1') + ReadBack(Store + "INI/Config.INI/Options/Value"));
    COptionsFile Options;
    // This call names neither file nor section. The result is read from the same path as before,
    // so it relies on COptionsFile using the Options section of the same INI file.
    Options.WriteInt("Value", 17);
    Save("Settings", "value-masked", std::string(1, '\1') + ReadBack(Store + "INI/Config.INI/Options/Value"));
    RegistryWriteString("SOFTWARE\\Maker", "Value", "/opt/game");
    Save("Settings", "registry-text", std::string(1, '\2') + ReadBack(Store + "Registry/SOFTWARE/Maker/Value"));
    RegistryWriteInt("SOFTWARE\\Maker", "Value", -42);
    Save("Settings", "registry-int", std::string(1, '\2') + ReadBack(Store + "Registry/SOFTWARE/Maker/Value"));
    // The game's own keys: the Other Games address and its switches, a registry key that climbs out of the
    // registry, and volumes that are no numbers.
    Save("Settings", "game-other-games",
         std::string(1, '\3') + "[Channel]\r\nOther Games URL=https://example.org/games\r\n"
                                 "Other Games Button Text=More Games\r\nOther Games Enabled RegKey=SOFTWARE\\Maker\r\n"
                                 "Other Games Enabled Value Name=On\r\n");
    Save("Settings", "game-registry-dotdot",
         std::string(1, '\3') + "[Channel]\r\nOther Games URL RegKey=..\\..\\INI\\Config.INI\r\n"
                                 "Other Games URL Value Name=Options\r\nOther Games Enabled RegKey=../../..\r\n"
                                 "Other Games Enabled Value Name=..\r\n");
    Save("Settings", "game-volumes-text",
         std::string(1, '\3') + "[Options]\r\nMaster Volume=loud\r\nSFx Voume=nan\r\nMusic Volume=-99999999999\r\n"
                                 "Sounds Mixing Channels=x\r\nMaster Mute=yes\r\nSFx Voume=inf\r\n");
}
// A sequence of two frames and a null one, as its cache file (first byte 0) and its packed sequence file (first byte
// odd), then as a cache of run-length frames.
void SequenceSeeds()
{
    // The blitters and the bit depth are set up before the first frame is created. RoundFileSeeds
    // does the same before it makes its thumbnail picture.
    InitBlitters();
    SetGameBitDepth(16);
    CSequence Sequence;
    const int Sizes[][2] = {{3, 2}, {0, 0}, {5, 4}};
    for (const auto& Size : Sizes)
    {
        CFrame* pFrame = nullptr;
        // A width of 0 stands for "no frame": the null pointer is added as it is and takes index 1
        // between the two real frames. This covers sequences with gaps.
        if (Size[0])
        {
            pFrame = JNEW CFrame;
            pFrame->Create(Size[0], Size[1], 32);
            // Four bytes per pixel because the frame was created with 32 bits. For the 3 by 2
            // frame that is 24 bytes, for the 5 by 4 frame 80. The same value in all bytes gives
            // an even, mid-range content.
            std::memset(pFrame->m_pBuffer, 0x80, static_cast<size_t>(Size[0] * Size[1] * 4));
            pFrame->SetOffset(-1, -1);
        }
        Sequence.AddFrame(pFrame, false, false);
    }
    // Captures Sequence by reference and writes it as it is at the time of the call. That is why
    // one helper serves both the 32-bit cache and the run-length cache further down.
    auto Cache = [&](const char* Name, char Selector) {
        CObjectStream Stream;
        Stream.Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite, CReferencePatcher::kModeDrop);
        Sequence.WriteBinary(&Stream);
        const int Length = Stream.GetLength();
        u8* pBlock = static_cast<u8*>(Stream.DetachBuffer());
        Save("SequenceCache", Name, std::string(1, Selector) + Bytes(pBlock, Length));
        delete[] pBlock;
    };
    Cache("cache-32", 0);
    Save("SequenceCache", "sequence-lossless",
         std::string(1, '\3') + Written([&](CFile& File) { Sequence.WriteSequenceData(&File, 80, true, true); }));
    Save("SequenceCache", "sequence-jpeg",
         std::string(1, '\1') + Written([&](CFile& File) { Sequence.WriteSequenceData(&File, 50, false, false); }));
    // Changes the frames of Sequence in place. The 32-bit cache and both packed sequence files
    // therefore have to be written before this line, and only the run-length cache after it.
    Sequence.CompressFrames();
    Cache("cache-rle", 2);
}

// Demo streams of one to four sprite draws, written with the sprites' own writer over the targets' sequences.
void SpriteDemoSeeds()
{
    // The draws below refer to sequences by number, so the sequences have to be in the list before
    // a block is written for them.
    FuzzAddSequences();
    const struct
    {
        int Sequence, Frame, X, Y;
    } Draws[] = {{1, 0, 10, 10}, {2, 2, -190, 830}, {3, 16, 400, 300}, {2, 1, 799, -5}};
    for (size_t n = 0; n < std::size(Draws); ++n)
    {
        CNetworkMessageStream Stream;
        Stream.AddRegisteredBlockReaders(3);
        Stream.ResetRemapManagers();
        // The seeds build on each other: "draws-1" holds the first entry of the table, "draws-4"
        // all four in order. Some positions are negative or far out, such as -190, 830, so sprites
        // beyond the edges are recorded too.
        for (size_t k = 0; k <= n; ++k)
            CSprite::WriteDrawBlock(&Stream, Draws[k].Sequence, Draws[k].Frame, Draws[k].X, Draws[k].Y);
        Save("SpriteDemo", "draws-" + std::to_string(n + 1),
             Bytes(Stream.GetBuffer(), static_cast<int>(Stream.GetLength())));
    }
}

// Demo files recorded by the game's recorder over the demo world: an empty recording, one frame, one frame of every
// block the playfield and the sprites write, and damaged copies of it whose playback must end cleanly.
void DemoSeeds()
{
    // The demo world has to exist before anything else here. The playfield, the sequence "Three",
    // the generator "Burst" and the background "Plain" are looked up below and used as found.
    FuzzAddDemoWorld();
    CDemoRecorder& Recorder = CDemoRecorder::Instance();
    CNetworkMessageStream* pStream = Recorder.GetStream();
    // Copies the recorder's stream as it is at that moment. One stream serves all three
    // recordings, so each result has to be taken after StopRecording and before the next
    // StartRecording.
    auto Take = [&] { return Bytes(pStream->GetBuffer(), static_cast<int>(pStream->GetLength())); };
    Recorder.StartRecording();
    Recorder.StopRecording();
    Save("Demo", "empty", Take());
    Recorder.StartRecording();
    Recorder.EndFrame();
    Recorder.StopRecording();
    Save("Demo", "one-frame", Take());

    CPlayfield* pWorld = GetPlayfield();
    CSequence* pThree = g_SequenceList.GetItem(g_SequenceList.Find("Three", -1));
    // The brick sprite is prepared and added before the recording starts, so it gets into the
    // stream through the Draw calls rather than through its setup. From AddSprite on it belongs to
    // the playfield's list, and DeleteAllSprites below clears it away.
    CSprite* pBrick = JNEW CSprite;
    pBrick->UseSequence(pThree);
    pBrick->m_CurFrame = 2;
    pBrick->SetPosition(CFPoint(5.0f, 120.0f));
    pBrick->SetVisible(true);
    pWorld->m_pBricks->AddSprite(pBrick);
    CParticleGeneratorInfo* pBurst = g_ParticleGeneratorInfoList.GetItem(g_ParticleGeneratorInfoList.Find("Burst", -1));
    CFrame Frame;
    Frame.Create(320, 240, 16);
    Recorder.StartRecording();
    CBrickLayout::ApplyBackgroundTheme(CBackgroundDefinitionList::Instance()->Find("Plain", -1), true);
    CPlayerAI::DrawElectricity(&Frame, CFPoint(40.0f, 200.0f), CFPoint(90.0f, 150.0f), CColor(140, 140, 255, 255), 3);
    const CFPoint At(60.0f, 70.0f), Velocity(1.5f, -0.5f), Acceleration(0.0f, -0.04f);
    // The two effect sprites cover both sides of the optional arguments. The first has a velocity
    // and an acceleration but no list of its own; the second names the list behind the effects and
    // leaves the motion out. The spark calls that follow vary their numbers in the same way, down
    // to zero.
    pWorld->SpawnAnimatedEffectSprite(false, pThree, &At, nullptr, &Velocity, &Acceleration, 0.5f);
    pWorld->SpawnAnimatedEffectSprite(false, pThree, &At, pWorld->m_pEffectsBehind, nullptr, nullptr, 1.0f);
    pWorld->SpawnSparks(&At, 0, 12.0f, 6.0f, 0.3f, pBurst, nullptr, nullptr);
    pWorld->SpawnSparks(&At, 1, 9.0f, 0.0f, 0.0f, pBurst, nullptr, nullptr);
    pWorld->SpawnSparks(&At, 1, 0.0f, 0.0f, 1.0f, pBurst, nullptr, nullptr);
    pWorld->Draw(&Frame);
    Recorder.EndFrame();
    // Updating the foreground sprites between the two draws means that the second frame is
    // recorded from a later state and isn't just a repeat of the first.
    pWorld->m_pForegroundSprites->Update();
    pWorld->Draw(&Frame);
    Recorder.EndFrame();
    Recorder.StopRecording();
    // The sprites are removed after the recording has stopped, so their removal is no part of it.
    // The stream is untouched by this and can still be taken afterwards.
    pWorld->DeleteAllSprites();
    const std::string Every = Take();
    Save("Demo", "every-block", Every);

    // Each damaged seed starts from a new copy of the full recording, so it has exactly one thing
    // wrong and playback gets as far as that point. Here the fourth byte of the leading count goes
    // up by one, while the readers listed behind it stay the same; the next seed sets all four
    // bytes to 0xFF.
    std::string Damaged = Every;
    Damaged[3] = static_cast<char>(Damaged[3] + 1);
    Save("Demo", "damaged-reader-count", Damaged);
    Damaged = Every;
    Damaged[0] = Damaged[1] = Damaged[2] = Damaged[3] = static_cast<char>(0xFF);
    Save("Demo", "damaged-oversized-count", Damaged);
    Save("Demo", "damaged-cut-short", Every.substr(0, Every.size() / 2));
    Damaged = Every;
    // Just the letter after the exclamation mark is replaced, which turns the name into
    // "!?ndOfFrameBlockReader". The length stays the same, so everything behind the name is still
    // in its place and only the lookup of the reader fails. Changing the length would damage the
    // rest of the stream as well.
    const size_t Name = Damaged.find("!EndOfFrameBlockReader");
    if (Name != std::string::npos) Damaged[Name + 1] = '?';
    Save("Demo", "damaged-unknown-reader", Damaged);
}

// A particle generator (first byte even) and a background with one generator of every creature (odd).
void ScenerySeeds()
{
    // Object text as the writers produce it: the class name, then the properties in braces, with
    // an array as a count followed by its items. The count is written by hand and has to match,
    // here 2 for the two particle types.
    Save("Scenery", "particles",
         std::string(1, '\0') +
             "CParticleGeneratorInfo\r\n{\r\nParticles=40\r\nVelocity=60\r\nParticle Types=Array\r\n{\r\n"
             "Array Count=2\r\nArray Item=CParticleType\r\n{\r\nWeight=3\r\n}\r\nArray Item=CParticleType\r\n{\r\n"
             "Weight=1\r\n}\r\n}\r\n}\r\n");
    std::string Generators;
    const struct
    {
        const char* Type;
        int Count, Layer;
    } Kinds[] = {{"CFishAI", 3, 1},    {"CFlockingSimulationAI", 1, 0}, {"CPlanktonAI", 5, 1},
                 {"CSeaWeedAI", 2, 0}, {"CSmokeGeneratorAI", 2, 0},     {"CRandomDebrisAI", 4, 1}};
    // Each entry becomes one array item with a nested creature object that has no properties and
    // so keeps its defaults. The array count below comes from std::size(Kinds), so a new creature
    // needs just a new row in the table.
    for (const auto& Kind : Kinds)
        Generators += std::string("Array Item=CBackgroundSpriteGenerator\r\n{\r\nType=") + Kind.Type +
                      "\r\n{\r\n}\r\nCount=" + std::to_string(Kind.Count) + "\r\nLayer=" + std::to_string(Kind.Layer) +
                      "\r\n}\r\n";
    Save("Scenery", "background",
         std::string(1, '\1') + "CBackgroundDefinition\r\n{\r\nShow Scoreboard=0\r\nSprite Generators=Array\r\n{\r\n" +
             "Array Count=" + std::to_string(std::size(Kinds)) + "\r\n" + Generators + "}\r\n}\r\n");
}

// ---- BrickScript: plug-in lists in object text -------------------------------------------------------------------
void BrickScriptSeeds()
{
    // Each entry is one complete object. The item counts are part of the literals and have to be
    // changed along with the items; an empty entry such as "Simultaneous PlugIn=" counts as well.
    // The odd numbers sit at the limits of their types: 4294967295 is the largest 32-bit unsigned
    // value, and 1e-40 is below the smallest normal float. Names such as Host and HOST or Gate and
    // gate differ just in case, so name lookup is covered too.
    const char* const kScripts[] = {
        // Every plug-in and action class, nested.
        "CBrickPlugInSimultaneous\r\n{\r\nSimultaneous PlugIns=Array\r\n{\r\nItem Count=3\r\n"
        "Simultaneous PlugIn=CBrickPlugInSequence\r\n{\r\nWhen Done=Repeat Sequence\r\nSteps=Array\r\n{\r\n"
        "Item Count=2\r\nStep=CBrickPlugInTriggerActionEveryXSeconds\r\n{\r\nTime To Wait=0.1\r\n"
        "Repeat Limit=3\r\nAction=CActionSequence\r\n{\r\nWhen Done=Repeat Last Action\r\nAction=Array\r\n{\r\n"
        "Item Count=3\r\nAction=CActionPlaySound\r\n{\r\n}\r\nAction=CActionRandomAction\r\n{\r\n"
        "Action=Array\r\n{\r\nItem Count=1\r\nAction=CActionShuffledSequence\r\n{\r\n}\r\n}\r\n}\r\n"
        "Action=CAdvanceToNextItemInSequence\r\n{\r\nBrick With Sequence=CScriptReferenceToTarget\r\n{\r\n"
        "Name=Host\r\n}\r\n}\r\n}\r\n}\r\n}\r\nStep=CBrickPlugInSequence\r\n{\r\nWhen Done=Stop\r\n}\r\n"
        "}\r\n}\r\nSimultaneous PlugIn=CBrickPlugInTriggerActionWhenHit\r\n{\r\nRetrigger Disallow Time=0.01\r\n"
        "Action=CActionSimultaneousActions\r\n{\r\nAction=Array\r\n{\r\nItem Count=2\r\n"
        "Action=CAdvanceToNextItemInSequence\r\n{\r\nBrick With Sequence=CScriptReferenceToTarget\r\n{\r\n"
        "Name=gate\r\n}\r\n}\r\nAction=CActionPlaySound\r\n{\r\nSound=Missing.wav\r\n}\r\n}\r\n}\r\n}\r\n"
        "Simultaneous PlugIn=CBrickPlugInTriggerActionWhenDestroyed\r\n{\r\nAction=CActionRandomAction\r\n"
        "{\r\n}\r\n}\r\n}\r\n}\r\n",
        // Empty entries and an empty sequence.
        "CBrickPlugInSimultaneous\r\n{\r\nSimultaneous PlugIns=Array\r\n{\r\nItem Count=3\r\n"
        "Simultaneous PlugIn=\r\nSimultaneous PlugIn=CBrickPlugInSequence\r\n{\r\n}\r\n"
        "Simultaneous PlugIn=CBrickPlugInTriggerActionWhenHit\r\n{\r\n}\r\n}\r\n}\r\n",
        // Codes outside their tables and a step index past the end.
        "CBrickPlugInSequence\r\n{\r\nWhen Done=7\r\nCurrent Step Index=4000000000\r\nSteps=Array\r\n{\r\n"
        "Item Count=1\r\nStep=CBrickPlugInTriggerActionEveryXSeconds\r\n{\r\nTime To Wait=0\r\nRepeat Limit=0\r\n"
        "Action=CActionSequence\r\n{\r\nWhen Done=9\r\nNext Action Index=99\r\n}\r\n}\r\n}\r\n}\r\n",
        // Huge and negative times.
        "CBrickPlugInSimultaneous\r\n{\r\nSimultaneous PlugIns=Array\r\n{\r\nItem Count=2\r\n"
        "Simultaneous PlugIn=CBrickPlugInTriggerActionWhenHit\r\n{\r\nRetrigger Disallow Time=1e30\r\n"
        "Action=CActionPlaySound\r\n{\r\n}\r\n}\r\nSimultaneous PlugIn=CBrickPlugInTriggerActionEveryXSeconds\r\n"
        "{\r\nTime To Wait=-5\r\nRepeat Limit=4294967295\r\nAction=CActionPlaySound\r\n{\r\n}\r\n}\r\n}\r\n}\r\n",
        // A hit trigger that advances its own brick and a sequence nested three deep.
        "CBrickPlugInSequence\r\n{\r\nSteps=Array\r\n{\r\nItem Count=1\r\nStep=CBrickPlugInSequence\r\n{\r\n"
        "Steps=Array\r\n{\r\nItem Count=2\r\nStep=CBrickPlugInSequence\r\n{\r\n}\r\n"
        "Step=CBrickPlugInTriggerActionWhenHit\r\n{\r\nRetrigger Disallow Time=0\r\n"
        "Action=CAdvanceToNextItemInSequence\r\n{\r\nBrick With Sequence=CScriptReferenceToTarget\r\n{\r\n"
        "Name=HOST\r\n}\r\n}\r\n}\r\n}\r\n}\r\n}\r\n}\r\n",
        // Every waiting, ending and moving plug-in side by side, old property names among them.
        "CBrickPlugInSimultaneous\r\n{\r\nSimultaneous PlugIns=Array\r\n{\r\nItem Count=9\r\n"
        "Simultaneous PlugIn=CBrickPlugInWait\r\n{\r\nTime To Wait=1.5\r\n}\r\n"
        "Simultaneous PlugIn=CBrickPlugInWaitForBrickToBeDestroyed\r\n{\r\nTrigger Brick Name=Gate\r\n}\r\n"
        "Simultaneous PlugIn=CBrickPlugInDestroySelfIfOffScreen\r\n{\r\n}\r\n"
        "Simultaneous PlugIn=CBrickPlugInOrbit\r\n{\r\nCenter Point=50.000000,0.000000\r\nStop=Never\r\n}\r\n"
        "Simultaneous PlugIn=CBrickPlugInBlendPositions\r\n{\r\nPoint 1=CScriptPositionNamedObject\r\n{\r\n"
        "Position Name=Gate\r\n}\r\nPoint 2=CScriptPositionAbsolutePoint\r\n{\r\nPosition=300, 40\r\n}\r\n"
        "Rotate=1\r\n}\r\n"
        "Simultaneous PlugIn=CBrickPlugInMoveBetweenPoints\r\n{\r\nTime To Compleat One Leg=0\r\nStop=At End\r\n"
        "Start Type=Stay In Sync With Other Bricks On Same Line\r\n}\r\n"
        "Simultaneous PlugIn=CBrickPlugInMoveToPoint\r\n{\r\nEnd Point=CScriptPositionNamedObject\r\n{\r\n"
        "Position Name=gate\r\n}\r\n}\r\n"
        "Simultaneous PlugIn=CBrickPlugInMoveAlongPath\r\n{\r\nPath Name=Path300\r\nLoop Type=Back And Forth\r\n"
        "Ease InOut=100\r\n}\r\n"
        "Simultaneous PlugIn=CBrickPlugInChangeSelfAfterDelay\r\n{\r\nUpdates Until Change=40\r\n"
        "Change To Brick Style=Missing\r\n}\r\n}\r\n}\r\n",
        // Change-self inside a sequence, then the endings.
        "CBrickPlugInSequence\r\n{\r\nWhen Done=Stop\r\nSteps=Array\r\n{\r\nItem Count=5\r\n"
        "Step=CBrickPlugInWaitXSeconds\r\n{\r\nTime To Wait=0\r\n}\r\n"
        "Step=CBrickPlugInChangeSelfAfterDelay\r\n{\r\nUpdates Until Change=0\r\n}\r\n"
        "Step=CBrickPlugInChangeSelfAfterDelay\r\n{\r\nUpdates Until Change=3\r\n}\r\n"
        "Step=CBrickPlugInDestroySelf\r\n{\r\n}\r\nStep=CBrickPlugInDeleteSelf\r\n{\r\n}\r\n}\r\n}\r\n",
        // Huge, zero, negative and undefined times.
        "CBrickPlugInSimultaneous\r\n{\r\nSimultaneous PlugIns=Array\r\n{\r\nItem Count=8\r\n"
        "Simultaneous PlugIn=CBrickPlugInOrbit\r\n{\r\nSeconds Per Rotation=1e-45\r\nStop=1\r\n}\r\n"
        "Simultaneous PlugIn=CBrickPlugInOrbit\r\n{\r\nSeconds Per Rotation=-1e30\r\n}\r\n"
        "Simultaneous PlugIn=CBrickPlugInWaitXSeconds\r\n{\r\nTime To Wait=inf\r\n}\r\n"
        "Simultaneous PlugIn=CBrickPlugInMoveAlongPath\r\n{\r\nPath=CScriptReferenceToTarget\r\n{\r\n"
        "Name=Open\r\n}\r\nTime To Complete One Loop=-5\r\nStop=1e38\r\n}\r\n"
        "Simultaneous PlugIn=CBrickPlugInMoveAlongPath\r\n{\r\nPath Name=Zero\r\nTime To Complete One Loop=1e-40\r\n"
        "Loop Type=Forth And Back\r\nEase InOut=1e30\r\n}\r\n"
        "Simultaneous PlugIn=CBrickPlugInMoveBetweenPoints\r\n{\r\nTime To Complete One Leg=nan\r\n"
        "Ease InOut=-40\r\nStop=2.5\r\n}\r\n"
        "Simultaneous PlugIn=CBrickPlugInMoveToPoint\r\n{\r\nTime To Complete=-1e38\r\n}\r\n"
        "Simultaneous PlugIn=CBrickPlugInChangeSelfAfterDelay\r\n{\r\nUpdates Until Change=4294967295\r\n}\r\n"
        "}\r\n}\r\n",
        // Movers on paths of no, one and two points, each kind of loop.
        "CBrickPlugInSimultaneous\r\n{\r\nSimultaneous PlugIns=Array\r\n{\r\nItem Count=5\r\n"
        "Simultaneous PlugIn=CBrickPlugInMoveAlongPath\r\n{\r\nPath Name=Path0\r\n}\r\n"
        "Simultaneous PlugIn=CBrickPlugInMoveAlongPath\r\n{\r\nPath Name=Path1\r\nLoop Type=Loop Backwards\r\n}\r\n"
        "Simultaneous PlugIn=CBrickPlugInMoveAlongPath\r\n{\r\nPath Name=Path2\r\nLoop Type=Back And Forth\r\n"
        "Stop=At End\r\n}\r\n"
        "Simultaneous PlugIn=CBrickPlugInMoveAlongPath\r\n{\r\nPath Name=Path2\r\nLoop Type=Forth And Back\r\n}\r\n"
        "Simultaneous PlugIn=CBrickPlugInMoveAlongPath\r\n{\r\nPath Name=Gate\r\nLoop Type=7\r\n}\r\n}\r\n}\r\n",
        // A path brick read from the input, curved and open-ended, carrying plug-ins of its own.
        "CBrickPathPolygon\r\n{\r\nName=Read\r\nm_Polygon=0, 0, 60, 0, 60, 0.0001, 120, 40, 0, 90\r\n"
        "Experimental Curved Path=1\r\nPlugIns=CBrickPlugInSimultaneous\r\n{\r\nSimultaneous PlugIns=Array\r\n{\r\n"
        "Item Count=1\r\nSimultaneous PlugIn=CBrickPlugInDestroySelf\r\n{\r\n}\r\n}\r\n}\r\n}\r\n",
    };
    // The number in the file name is the position in the table. A script inserted in the middle
    // renames all later ones, so new scripts are best added at the end.
    int Index = 0;
    for (const char* pText : kScripts)
        Save("BrickScript", "script-" + std::to_string(Index++), pText);
}

// Round files: the template, every built kind, a thumbnail, an old style-sheet name and a wrong-kind brick among
// entries the clean-up drops.
void RoundFileSeeds()
{
    // Builds the text of one brick. The class name also serves as the brick's name, so two bricks
    // of the same class in one round share a name, as in the "old-style-sheet" seed.
    auto Brick = [](const char* Class, const char* StyleSheet, const char* Position) {
        return std::string("Brick=") + Class + "\r\n{\r\nName=" + Class + "\r\nBrick Position=" + Position +
               "\r\nStyle Sheet=" + StyleSheet + "\r\n}\r\n";
    };
    // Wraps brick texts into a round. NumBricks is written as given and not counted from the text,
    // so the caller has to keep the two in step. In "wrong-kind" the 5 includes the empty "Brick="
    // entry between the four real ones.
    auto Round = [](const std::string& Lines, int NumBricks, const std::string& Bricks) {
        return "CBrickLayout\r\n{\r\n" + Lines + "Bricks=Array\r\n{\r\nItem Count=" + std::to_string(NumBricks) +
               "\r\n" + Bricks + "}\r\n}\r\n";
    };
    Save("RoundFile", "template", "CBrickLayout\r\n{\r\nDisplay Name=Template\r\nBackground Type=Common/Common\r\n}\r\n");
    Save("RoundFile", "kinds",
         Round("Display Name=Kinds\r\nLast Brick ID Assigned=104\r\nAdditional Chance Of Getting Conditional Extra "
               "Life=5\r\n",
               3,
               Brick("CBrickNormal", "Common/Normal", "100,100") +
                   Brick("CBrickNearlyIndestructible", "Nearly Indestructible", "140,100") +
                   Brick("CBrickOptional", "Optional", "180.5,140.25")));
    Save("RoundFile", "old-style-sheet",
         Round("", 2, Brick("CBrickNormal", "Programmer/Old Normal", "100,100") +
                          Brick("CBrickNormal", "Common/Normal Blue", "100,140")));
    Save("RoundFile", "wrong-kind",
         Round("Capture Center=9000,-5\r\nCapture Width=4000000000\r\nThumbnail Quality=0\r\n", 5,
               Brick("CBrickOptional", "Common/Normal", "100,100") + Brick("CBrickNormal", "!None", "140,100") +
                   "Brick=\r\n" + Brick("CBrickNearlyIndestructible", "Common/Normal", "-900,4000") +
                   Brick("CBrickNormal", "Common/Normal", "1e30,-1e30")));
    // A layout with a stored thumbnail, written by the layout itself.
    InitBlitters();
    SetGameBitDepth(16);
    CFrame Picture;
    Picture.Create(105, 80, 16);
    Picture.Fill(CColor(30, 90, 200, 255));
    CBrickLayout Layout;
    // The quality is set before the thumbnail is encoded from the picture. The layout is written
    // only if the encoding succeeds; otherwise the corpus simply has no "thumbnail" seed.
    Layout.m_ThumbnailQuality = 50;
    if (Layout.EncodeThumbnail(&Picture))
    {
        int Length = 0;
        u8* pText = Layout.WriteToTextBuffer(&Length);
        Save("RoundFile", "thumbnail", Bytes(pText, Length));
        delete[] pText;
    }
}

// The Progress target: a selector byte, then "Stats.dat", "Roundsets.dat" or a set file as the game writes them.
void ProgressSeeds()
{
    // Turns any object into its text form and frees the buffer the writer allocated, so the seeds
    // below can be put together from plain strings.
    auto Text = [](CObject& Object) {
        int Length = 0;
        u8* pText = Object.WriteToTextBuffer(&Length);
        std::string Out = Bytes(pText, Length);
        delete[] pText;
        return Out;
    };
    // Makes sure a sequence of this name is in the list before the first player is created. The
    // check keeps it from being added a second time; an empty sequence is enough here.
    if (g_SequenceList.Find("Default Player Ship", -1) < 0)
        g_SequenceList.AddItem(JNEW CSequence, "Default Player Ship");
    CStats Stats;
    CPlayerStats* pPlayer = JNEW CPlayerStats;
    pPlayer->m_Name = "Reef";
    pPlayer->m_SelectedRoundSet = "./Rounds/F";
    pPlayer->m_bRoundSetSelected = 1;
    Stats.AddPlayer(pPlayer);
    // The record comes from the player and is filled in through the pointer, so the changes end up
    // in Stats without being added again. The suspended game and the two finished games are
    // allocated here and handed over to the record.
    CPlayerStatsForRoundSet* pRecord = pPlayer->GetStatsForRoundSet("Fuzz");
    pRecord->m_HighestRoundCompleted = 12;
    pRecord->RecordRingsFound(3, 2);
    pRecord->m_pSuspendedGame = JNEW CSuspendedGameStats;
    pRecord->m_pSuspendedGame->m_BallsLeft = 2;
    for (u32 Score : {900u, 1000u})
    {
        CGameStats* pGame = JNEW CGameStats;
        pGame->m_PointsScored = Score;
        pRecord->m_AllGamesPlayed.Add(pGame);
    }
    // The statistics are turned into text once, after all changes, and used for two seeds. Both
    // hold the same content: the first plain behind a 0, the second compressed behind a 3. The
    // first byte stays outside the compressed block, so the target can read it before unpacking
    // anything.
    const std::string StatsText = Text(Stats);
    Save("Progress", "stats", std::string(1, '\0') + StatsText);
    Save("Progress", "stats-compressed", std::string(1, '\3') + Written([&](CFile& File) {
                                             CZLibCompressor::CompressToFile(
                                                 &File, StatsText.data(), static_cast<u32>(StatsText.size()), 6);
                                         }));
    CRoundSetInfoCache Cache;
    for (const char* Name : {"Tavolin Umbervale Standard", "F"})
    {
        CRoundSetInfoCacheItem* pItem = JNEW CRoundSetInfoCacheItem;
        pItem->m_FileName = Name;
        pItem->m_DisplayName = Name;
        pItem->m_TotalRoundsInSet = 30;
        Cache.m_RoundSets.Add(pItem);
    }
    Save("Progress", "cache", std::string(1, '\1') + Text(Cache));
    // This seed and "user-made" below share the first byte 2, so it is the class name in the text
    // that tells a set of separate files from one that contains its rounds. The list is written by
    // hand and also names a round called Missing.
    Save("Progress", "separate",
         std::string(1, '\2') + "CRoundSetSeparateFiles\r\n{\r\nDisplay Name=Separate\r\nRound List=Array\r\n{\r\n"
                                "Item Count=3\r\nRound=Tavolin 01 A\r\nRound=Template\r\nRound=Missing\r\n}\r\n}\r\n");
    CRoundSetUserMade Made;
    Made.m_DisplayName = "Lagoon";
    for (int i = 0; i < 2; ++i)
    {
        CBrickLayout* pRound = JNEW CBrickLayout;
        pRound->m_Author = "Reef";
        pRound->m_Notes[0] = "No rings here";
        Made.m_RoundArray.Add(pRound);
    }
    Save("Progress", "user-made", std::string(1, '\2') + Text(Made));
}

} // namespace

// Unused here; the support code names it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t)
{
    return 0;
}

// The power-up types of the special balls and guns as their files hold them, with hostile numbers and empty or
// unknown templates.
void PowerUpSeeds()
{
    // Pairs of seed name and object text. Adjacent literals are joined without anything in
    // between, and some property names run across such a seam: "Ball Splitter " and "Gun=" form
    // one name. The space at the end of a piece therefore has to stay.
    const char* const Seeds[][2] = {
        {"powerup-splitter",
         "CPowerUpGunBallSplitter\r\n{\r\nName=Splitter Gun\r\nBall Splitter "
         "Gun=CAccessoryGunBallSplitter\r\n{\r\nShot Speed=1e30\r\nSplit Count for Large Balls=4294967295\r\nSpeed "
         "Increase on Large Ball Split=-3\r\nParticles/Time For Ball Particle Gen=nan\r\nShot "
         "Type=CShotStingerMissile\r\n{\r\nTurn Speed=inf\r\nAcceleration=-1e38\r\nFriction=nan\r\n}\r\n}\r\n}\r\n"},
        {"powerup-splitter-empty", "CPowerUpGunBallSplitter\r\n{\r\nName=Splitter Gun\r\nBall Splitter Gun=\r\n}\r\n"},
        {"powerup-stinger",
         "CPowerUpAddAccessoryToShip\r\n{\r\nShip Accessory=CAccessoryStingerMissileGun\r\n{\r\nShot "
         "Type=CShotStingerMissile\r\n{\r\nThrust Particles=Missing\r\nTurn Speed=3.14159\r\nShot "
         "Speed=0\r\n}\r\n}\r\n}\r\n"},
        {"powerup-bomb-ball", "CPowerUpBombBall\r\n{\r\nBall Plug-In=CBallPlugInBombBall\r\n{\r\nRadius Of Explosion "
                              "X=-5\r\nExplosion Delay=1e9\r\n}\r\nCharging Effect Lines=4294967295\r\n}\r\n"},
        {"powerup-bumper", "CPowerUpSaftyBumper\r\n{\r\nBrick to Spawn=Nowhere\r\n}\r\n"},
    };
    // These seeds go to the same target as the object and file seeds of TextSeeds. The "powerup-"
    // prefix keeps the names apart, so none replaces another. The target takes plain object text,
    // so no byte is put in front.
    for (const auto& Seed : Seeds)
        Save("ObjectText", Seed[0], Seed[1]);
}

int main(int argc, char** argv)
{
    // Exactly one argument is expected. Anything else ends the program with code 2 before a folder
    // or file has been created.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    // The path is made absolute before the setup runs, so a later change of the working directory
    // can't send the seeds elsewhere.
    g_Out = std::filesystem::absolute(argv[1]).string();
    FuzzSetUp();
    // Has to come before TextSeeds and BinarySeeds, because Fill looks up the dynamic property
    // Scale for the sample objects of both.
    RegisterFuzzDynamicProperties();
    // The order isn't arbitrary. SpriteDemoSeeds and DemoSeeds work with sequences and frames but
    // don't call InitBlitters or SetGameBitDepth themselves; SequenceSeeds does so ahead of them.
    // The sequence list is shared as well, so what one function adds is still there for those
    // after it.
    TextSeeds();
    BinarySeeds();
    CompressedSeeds();
    StreamSeeds();
    MathSeeds();
    LocalTextSeeds();
    SettingsSeeds();
    SequenceSeeds();
    SpriteDemoSeeds();
    DemoSeeds();
    ScenerySeeds();
    BrickScriptSeeds();
    RoundFileSeeds();
    ProgressSeeds();
    PowerUpSeeds();
    return 0;
}
