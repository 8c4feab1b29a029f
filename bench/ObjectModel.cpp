// Object model speed: creation by class name, property look-up by name, and the text object form beside a plain read.
#include "files/File.h"
#include "files/MemFileBuf.h"
#include "object/Object.h"
#include "object/ObjectStream.h"
#include "properties/JStringProperty.h"
#include "properties/PropertyTypes.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Times how a small registered class is created, found by name, written as text and read back. The
// class lists eight integers and a string in DeclareProperties, and the by-name benchmarks then
// reach the class and those properties through the class information. MakeText supplies the text
// for the write, read, plain-read and memcpy benchmarks, so the last three work on identical
// bytes. Set-up sits outside the timed loops except in the write benchmark, where building the
// text is the work being measured.
class CBenchObject : public CObject
{
    DECLARE_CLASS_INFO(CBenchObject)
    static void DeclareProperties();
    CBenchObject() { InitializeProperties(); }
    // The body runs before m_Name is destroyed, so the properties are taken down while the members
    // they describe still exist.
    ~CBenchObject() override { DestroyProperties(); }

    // Has no initialiser. The elements lie end to end, and DeclareProperties relies on that to
    // reach element i at 4 * i bytes past the start.
    s32 m_Values[8];
    CJString m_Name;
};
} // namespace

IMPLEMENT_CLASS_INFO(CBenchObject, CObject, 0.0f)

void CBenchObject::DeclareProperties()
{
    // The position of a name is also its index in m_Values. BM_FindPropertyByName repeats this
    // order in InOrder, so the two lists have to change together.
    static const char* const Names[] = {"Speed", "Size", "Hit Points", "Score", "Color", "Layer", "Delay", "Count"};
    // One property per array element, each 4 bytes wide. For "Score", i is 3, so its property
    // points 12 bytes past the start of m_Values.
    for (int i = 0; i < 8; ++i)
        ADD_PROPERTY(CBenchObject, JNEW CIntProperty(Names[i], JMEMBER_OFFSET(CBenchObject, m_Values) + 4 * i, 4, 0,
                                                     EDIT_MODE_EDITABLE, i));
    ADD_PROPERTY(CBenchObject, JNEW CJStringProperty("Name", JMEMBER_OFFSET(CBenchObject, m_Name),
                                                     JMEMBER_SIZE(CBenchObject, m_Name), 0, EDIT_MODE_EDITABLE, ""));
}

namespace
{
void BM_CreateObjectByClassName(benchmark::State& State)
{
    CClassInfoList* pList = CClassInfoList::Instance();
    for (auto _ : State)
    {
        // The name has to match the class registered by IMPLEMENT_CLASS_INFO above.
        CObject* pObject = pList->CreateObject("CBenchObject", __FILE__, __LINE__);
        // Setting the defaults is inside the loop, so the figure covers creation, defaults and
        // deletion together.
        pObject->SetPropertiesToDefaults();
        benchmark::DoNotOptimize(pObject);
        // The destructor is virtual, so deleting through the base pointer still runs
        // ~CBenchObject.
        delete pObject;
    }
}
BENCHMARK(BM_CreateObjectByClassName);

// Reference: the same allocation and release through malloc.
void BM_MallocSameSize(benchmark::State& State)
{
    for (auto _ : State)
    {
        // Counts only the object's own bytes, not memory that its members or properties hold
        // elsewhere.
        void* p = std::malloc(sizeof(CBenchObject));
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
}
BENCHMARK(BM_MallocSameSize);

// Class look-up by name; the class count grows with the registered test classes only, so look up both a name
// that hits and one that misses (the miss walks the fallbacks).
void BM_FindClassByName(benchmark::State& State)
{
    CClassInfoList* pList = CClassInfoList::Instance();
    for (auto _ : State)
    {
        // The hit and the miss share one iteration, so the reported time is the sum of both.
        benchmark::DoNotOptimize(pList->FindClass("CBenchObject"));
        benchmark::DoNotOptimize(pList->FindClass("BenchObject"));
    }
}
BENCHMARK(BM_FindClassByName);

// Property look-up as the reader meets them: in table order (the hint hits) and out of order.
void BM_FindPropertyByName(benchmark::State& State)
{
    CClassInfo* pClass = CBenchObject::SGetClassInfo();
    static const char* const InOrder[] = {"Speed", "Size", "Hit Points", "Score", "Color", "Layer", "Delay", "Count"};
    // The same eight names, arranged so that none is followed by its successor in the table.
    // Argument 1 selects this list and argument 0 the ordered one.
    static const char* const Shuffled[] = {"Count", "Speed", "Delay", "Size", "Layer", "Hit Points", "Color", "Score"};
    const char* const* pNames = State.range(0) ? Shuffled : InOrder;
    for (auto _ : State)
        for (int i = 0; i < 8; ++i)
            benchmark::DoNotOptimize(pClass->FindProperty(pNames[i]));
    State.SetItemsProcessed(State.iterations() * 8);
}
BENCHMARK(BM_FindPropertyByName)->Arg(0)->Arg(1);

// 1,000 objects in one text stream.
std::string MakeText()
{
    CObjectStream Stream;
    Stream.Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite, CReferencePatcher::kModeDrop);
    CBenchObject Object;
    // The loop below changes only m_Values[0] and the name; without this the other seven integers
    // would be written uninitialised.
    Object.SetPropertiesToDefaults();
    for (int i = 0; i < 1000; ++i)
    {
        Object.m_Values[0] = i;
        Object.m_Name.Format("Object number %d", i);
        Object.WriteAscii(&Stream, true);
    }
    std::string Text(static_cast<size_t>(Stream.GetLength()), '\0');
    // Writing leaves the position at the end, so it has to go back to the start before the bytes
    // are read into Text.
    Stream.Seek(0);
    Stream.Read(Text.data(), static_cast<int>(Text.size()));
    return Text;
}

// Each iteration includes the stream set-up, the name formatting and the copy back into a string,
// not only WriteAscii.
void BM_WriteTextObjects(benchmark::State& State)
{
    for (auto _ : State)
        benchmark::DoNotOptimize(MakeText());
}
BENCHMARK(BM_WriteTextObjects)->Unit(benchmark::kMicrosecond);

void BM_ReadTextObjects(benchmark::State& State)
{
    const std::string Text = MakeText();
    for (auto _ : State)
    {
        CObjectStream Stream;
        // The buffer gets the address of Text's own bytes, so Text is declared outside the loop
        // and outlives each stream. The cast only satisfies the parameter type, as the stream is
        // opened for reading.
        Stream.Attach(JNEW CMemFileBuf(const_cast<char*>(Text.data()), static_cast<u32>(Text.size()), 0),
                      CFile::modeRead, CReferencePatcher::kModeDrop);
        // Has to equal the number of objects MakeText writes, since each call takes one object
        // from the stream.
        for (int i = 0; i < 1000; ++i)
        {
            CObject* pObject = CObject::CreateFromStream(&Stream);
            benchmark::DoNotOptimize(pObject);
            delete pObject;
        }
    }
    State.SetBytesProcessed(State.iterations() * static_cast<s64>(Text.size()));
}
BENCHMARK(BM_ReadTextObjects)->Unit(benchmark::kMicrosecond);

// Reference: the same bytes read line by line through the same memory file, no parsing.
void BM_PlainReadSameBytes(benchmark::State& State)
{
    const std::string Text = MakeText();
    for (auto _ : State)
    {
        CFile File;
        File.Attach(JNEW CMemFileBuf(const_cast<char*>(Text.data()), static_cast<u32>(Text.size()), 0),
                    CFile::modeRead);
        CJString Line;
        // Summing the lengths gives the loop a result that DoNotOptimize can keep alive.
        size_t Total = 0;
        while (File.ReadLine(Line))
            Total += static_cast<size_t>(Line.GetLen());
        benchmark::DoNotOptimize(Total);
    }
    State.SetBytesProcessed(State.iterations() * static_cast<s64>(Text.size()));
}
BENCHMARK(BM_PlainReadSameBytes)->Unit(benchmark::kMicrosecond);

// Reference: memcpy of the same bytes.
void BM_MemcpySameBytes(benchmark::State& State)
{
    const std::string Text = MakeText();
    std::vector<char> Copy(Text.size());
    for (auto _ : State)
    {
        std::memcpy(Copy.data(), Text.data(), Text.size());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(State.iterations() * static_cast<s64>(Text.size()));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMicrosecond);
} // namespace
