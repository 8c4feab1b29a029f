// Fuzz target: objects in the binary form. The first byte chooses the class and whether the stream keeps
// references; the rest is the stream, holding up to four objects of that class.
#include "FuzzSupport.h"

#include "FuzzClasses.h"
#include "files/MemFileBuf.h"
#include "foundation/Debug.h"
#include "object/ObjectStream.h"
#include "object/ObjectTestClasses.h"
#include "properties/PropertyTestClasses.h"

#include <vector>

namespace
{
// Reads objects of one class from a single stream until four are held, the bytes run out or a read
// fails, then finishes the stream's references before any object is written out. The selector's
// low seven bits pick the class and its top bit the reference mode, which reading and writing
// share. The objects outlive the input stream and are deleted last.
CClassInfo* ClassOf(int Selector)
{
    switch (Selector % 6)
    {
    case 0:
        return CFuzzEverything::SGetClassInfo();
    case 1:
        return CFuzzPart::SGetClassInfo();
    case 2:
        return CFuzzPartVariant::SGetClassInfo();
    case 3:
        return CTestDerived::SGetClassInfo();
    case 4:
        return CTestCareer::SGetClassInfo();
    default:
        return CValueHolder::SGetClassInfo();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    RegisterFuzzDynamicProperties();
    const SFuzzInput Input(pData, Size);
    // For 0x83 this passes 3, which picks CTestDerived, while the top bit selects kModeKeep below.
    CClassInfo* pClass = ClassOf(Input.Selector & 0x7F);
    const int Mode = (Input.Selector & 0x80) ? CReferencePatcher::kModeKeep : CReferencePatcher::kModeDrop;
    std::vector<CObject*> Objects;
    {
        CObjectStream Stream;
        Stream.Attach(JNEW CMemFileBuf(const_cast<uint8_t*>(Input.pRest), static_cast<u32>(Input.RestSize), 0),
                      CFile::modeRead, Mode);
        Stream.SetBinary(true);
        while (Objects.size() < 4 && Stream.GetBytesLeft() > 0)
        {
            CObject* pObject = pClass->CreateObject(__FILE__, __LINE__);
            // Taken before the read, so that a failure rolls back to the state the earlier objects
            // left.
            const CReferencePatcher::SMark Mark = Stream.GetReferencePatcher()->GetMark();
            if (!pObject->ReadBinary(&Stream))
            {
                Stream.GetReferencePatcher()->RollBack(Mark);
                delete pObject;
                break;
            }
            Objects.push_back(pObject);
        }
        // Called after the loop, so that references are settled once for all the objects, while
        // the stream still exists.
        Stream.FinishReferences();
    }
    // What was read writes out in both forms.
    for (CObject* pObject : Objects)
    {
        CObjectStream Out;
        Out.Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite, Mode);
        pObject->WriteBinary(&Out);
        pObject->WriteAscii(&Out, true);
        Out.FinishReferences();
    }
    for (CObject* pObject : Objects)
        delete pObject;
    return 0;
}
