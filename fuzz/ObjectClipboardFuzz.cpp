// Fuzz target: the "CObject" clipboard flavour pasted, with and without a base class, and plain text pasted as an
// object.
#include "FuzzSupport.h"

#include "FuzzClasses.h"
#include "object/ObjectClipboard.h"
#include "platform/Clipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    RegisterFuzzDynamicProperties();
    const SFuzzInput Input(pData, Size);
    const char* Flavour = (Input.Selector & 1) ? "CObject" : "Text";
    CClipboard::Instance()->SetData(Flavour, Input.pRest, static_cast<int>(Input.RestSize));
    CObjectClipboard* pClipboard = CObjectClipboard::Instance();
    pClipboard->GetClipboardClass();
    pClipboard->CanPaste(CFuzzPart::SGetClassInfo());
    const CClassInfo* pBase = (Input.Selector & 2) ? CFuzzPart::SGetClassInfo() : nullptr;
    CObject* pPasted = pClipboard->Paste((Input.Selector & 4) != 0, pBase);
    if (pPasted)
    {
        // What was pasted copies back onto the clipboard.
        pClipboard->Copy(pPasted);
        delete pPasted;
    }
    CClipboard::Instance()->SetData("Nothing", "", 0);
    return 0;
}
