// Fuzz target: an object file in the text form, read keeping references and dropping them; what was read is
// written out, read again, copied and compared.
#include "FuzzSupport.h"

#include "FuzzClasses.h"
#include "files/MemFileBuf.h"
#include "foundation/Debug.h"
#include "object/Object.h"

namespace
{
void UseObject(CObject* pObject)
{
    int Length = 0;
    u8* pText = pObject->WriteToTextBuffer(&Length);
    CObject* pAgain = CObject::CreateFromText(pText, Length);
    delete[] pText;
    CObject* pCopy = pObject->Clone(__FILE__, __LINE__);
    pCopy->IsEqual(pObject);
    delete pCopy;
    delete pAgain;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    RegisterFuzzDynamicProperties();
    for (bool bKeepReferences : {true, false})
    {
        CMemFileBuf* pBuffer = JNEW CMemFileBuf(const_cast<uint8_t*>(pData), static_cast<u32>(Size), 0);
        CObject* pObject = CObject::CreateFromBuffer(pBuffer, 0, nullptr, bKeepReferences);
        if (!pObject) continue;
        UseObject(pObject);
        delete pObject;
    }
    return 0;
}
