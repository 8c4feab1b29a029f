// CFrameOverlayOptions (its data half) and the global overlay options list.
#include "frames/FrameOverlayOptions.h"

#include "frames/FrameList.h"
#include "object/ClassInfo.h"
#include "properties/ChoiceProperty.h"

// Registers the overlay options' single property, a preview frame chosen from the global frame
// list, and loads options objects from their files. The list corrects an index before passing it
// to the base array, and accepts from a file only an object of its own class.
IMPLEMENT_CLASS_INFO(CFrameOverlayOptions, CObject, 1.0f)

CFrameOverlayOptionsList g_FrameOverlayOptionsList;

void CFrameOverlayOptions::DeclareProperties()
{
    using C = CFrameOverlayOptions;
    CListProperty* pPreview = JNEW CListProperty("Frame To Preview On", JMEMBER_OFFSET(C, m_FrameToPreviewOn), 4, 0,
                                                 &g_FrameList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
    // A frame that is gone previews on the first one.
    pPreview->SetUnknownGivesDefault(1);
    ADD_PROPERTY(C, pPreview);
}

CFrameOverlayOptions::CFrameOverlayOptions()
{
    InitializeProperties();
}

CFrameOverlayOptions::~CFrameOverlayOptions()
{
    DestroyProperties();
}

CFrameOverlayOptions* CFrameOverlayOptionsList::GetItem(int Index)
{
    const int NumItems = static_cast<int>(GetNumItems());
    if (NumItems == 0) return nullptr;
    if (Index < 0 || Index >= NumItems) Index = 0;
    return CObjectArrayTemplate<CFrameOverlayOptions, CFrameOverlayOptions>::GetItem(Index);
}

CObject* CFrameOverlayOptionsList::CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot)
{
    CJString Path;
    GetItemFilePathOf(Folder, Name, &Path);
    CObject* pObject = CObject::CreateFromFile(Path, GetOpenFlags(), false, ppSlot, false);
    // Cleared whatever the load did, so the slot cannot keep a pointer to an object that the class
    // check below deletes.
    if (ppSlot) *ppSlot = nullptr;
    // The call above names no class, so the type of the result has to be checked here.
    if (pObject && !pObject->IsA(CFrameOverlayOptions::SGetClassInfo()))
    {
        delete pObject;
        return nullptr;
    }
    return pObject;
}
