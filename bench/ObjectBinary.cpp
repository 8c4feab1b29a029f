// Binary object form beside the text form (1,000 objects written and read), and ranged integers in the bit stream.
#include "files/MemFileBuf.h"
#include "object/NetworkMessageStream.h"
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
class CBinaryBenchObject : public CObject
{
    DECLARE_CLASS_INFO(CBinaryBenchObject)
    static void DeclareProperties();
    CBinaryBenchObject() { InitializeProperties(); }
    ~CBinaryBenchObject() override { DestroyProperties(); }

    s32 m_Values[8];
    CJString m_Name;
};
} // namespace

IMPLEMENT_CLASS_INFO(CBinaryBenchObject, CObject, 0.0f)

void CBinaryBenchObject::DeclareProperties()
{
    static const char* const Names[] = {"Speed", "Size", "Hit Points", "Score", "Color", "Layer", "Delay", "Count"};
    for (int i = 0; i < 8; ++i)
        ADD_PROPERTY(CBinaryBenchObject,
                     JNEW CIntProperty(Names[i], JMEMBER_OFFSET(CBinaryBenchObject, m_Values) + 4 * i, 4, 0,
                                       EDIT_MODE_EDITABLE, i));
    ADD_PROPERTY(CBinaryBenchObject,
                 JNEW CJStringProperty("Name", JMEMBER_OFFSET(CBinaryBenchObject, m_Name),
                                       JMEMBER_SIZE(CBinaryBenchObject, m_Name), 0, EDIT_MODE_EDITABLE, ""));
}

namespace
{
const int kNumObjects = 1000;

// 1,000 objects in one stream, in the text or the binary form.
std::string MakeObjects(bool bBinary)
{
    CObjectStream Stream;
    Stream.Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite, CReferencePatcher::kModeDrop);
    CBinaryBenchObject Object;
    Object.SetPropertiesToDefaults();
    for (int i = 0; i < kNumObjects; ++i)
    {
        Object.m_Values[0] = i;
        Object.m_Values[5] = -i * 3;
        Object.m_Name.Format("Object number %d", i);
        if (bBinary)
            Object.WriteBinary(&Stream);
        else
            Object.WriteAscii(&Stream, true);
    }
    std::string Bytes(static_cast<size_t>(Stream.GetLength()), '\0');
    Stream.Seek(0);
    Stream.Read(Bytes.data(), static_cast<int>(Bytes.size()));
    return Bytes;
}

void BM_WriteObjects(benchmark::State& State)
{
    const bool bBinary = State.range(0) != 0;
    State.SetLabel(bBinary ? "binary" : "text");
    for (auto _ : State)
        benchmark::DoNotOptimize(MakeObjects(bBinary));
    State.SetItemsProcessed(State.iterations() * kNumObjects);
}
BENCHMARK(BM_WriteObjects)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Text: each object is created from the class name its text begins with, then read. Binary (1): the form names no
// class, so the reader creates the objects from the class record it already knows, as the sequence caches do.
// Binary (2): the same, with the class found by name first, as owned-object properties do.
void BM_ReadObjects(benchmark::State& State)
{
    const int Kind = static_cast<int>(State.range(0));
    State.SetLabel(Kind == 0 ? "text" : (Kind == 1 ? "binary" : "binary, class by name"));
    const std::string Bytes = MakeObjects(Kind != 0);
    for (auto _ : State)
    {
        CObjectStream Stream;
        Stream.Attach(JNEW CMemFileBuf(const_cast<char*>(Bytes.data()), static_cast<u32>(Bytes.size()), 0),
                      CFile::modeRead, CReferencePatcher::kModeDrop);
        for (int i = 0; i < kNumObjects; ++i)
        {
            CObject* pObject;
            if (Kind == 0)
            {
                pObject = CObject::CreateFromStream(&Stream);
            }
            else
            {
                pObject = Kind == 1
                              ? CBinaryBenchObject::SGetClassInfo()->CreateObject(__FILE__, __LINE__)
                              : CClassInfoList::Instance()->CreateObject("CBinaryBenchObject", __FILE__, __LINE__);
                if (!pObject->ReadBinary(&Stream)) State.SkipWithError("binary read failed");
            }
            benchmark::DoNotOptimize(pObject);
            delete pObject;
        }
    }
    State.SetItemsProcessed(State.iterations() * kNumObjects);
    State.SetBytesProcessed(State.iterations() * static_cast<s64>(Bytes.size()));
}
BENCHMARK(BM_ReadObjects)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Reference: memcpy of the binary bytes.
void BM_MemcpyBinaryBytes(benchmark::State& State)
{
    const std::string Bytes = MakeObjects(true);
    std::vector<char> Copy(Bytes.size());
    for (auto _ : State)
    {
        std::memcpy(Copy.data(), Bytes.data(), Bytes.size());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(State.iterations() * static_cast<s64>(Bytes.size()));
}
BENCHMARK(BM_MemcpyBinaryBytes)->Unit(benchmark::kMicrosecond);

const int kNumValues = 4096;

// Ranged integers of a range that is not a power of two (one bit saved in the middle), written then read.
void BM_BitStreamRangedInts(benchmark::State& State)
{
    CNetworkMessageStream Stream;
    for (auto _ : State)
    {
        Stream.Clear();
        for (int i = 0; i < kNumValues; ++i)
            Stream.WriteIntAsBits(i % 601 - 300, -300, 299);
        int Sum = 0;
        for (int i = 0; i < kNumValues; ++i)
            Sum += Stream.ReadIntAsBits(-300, 299);
        benchmark::DoNotOptimize(Sum);
    }
    State.SetItemsProcessed(State.iterations() * kNumValues);
}
BENCHMARK(BM_BitStreamRangedInts);

// Reference: the same values stored and summed as plain 32-bit words.
void BM_PlainIntArray(benchmark::State& State)
{
    std::vector<int> Values(kNumValues);
    for (auto _ : State)
    {
        for (int i = 0; i < kNumValues; ++i)
            Values[static_cast<size_t>(i)] = i % 601 - 300;
        benchmark::ClobberMemory();
        int Sum = 0;
        for (int i = 0; i < kNumValues; ++i)
            Sum += Values[static_cast<size_t>(i)];
        benchmark::DoNotOptimize(Sum);
    }
    State.SetItemsProcessed(State.iterations() * kNumValues);
}
BENCHMARK(BM_PlainIntArray);
} // namespace
