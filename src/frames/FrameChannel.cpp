// CFrameChannel and CFrameChannelList: class records, properties, the "Channel List3" property and the look-ups.
#include "frames/FrameChannel.h"

#include "foundation/VirtualArray.h"
#include "frames/Frame.h"
#include "object/ClassInfo.h"
#include "properties/ArrayProperty.h"
#include "properties/ChoiceProperty.h"
#include "properties/PObjectProperty.h"

// Hangs extra typed frames on an object through one hidden dynamic property whose value is a
// channel list. The free functions at the end all reach that list through g_pChannelListProperty:
// adding creates it on demand, looking up scans it, removing drops it whole. They use the pointer
// unchecked, so RegisterChannelListProperty must have run before the first call.
IMPLEMENT_CLASS_INFO(CFrameChannel, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CFrameChannelList, CObject, 1.0f)

namespace
{
// The channel types as a choice list: the code is the index.
CDynamicList& ChannelTypeList()
{
    // Built on the first call, so the list is ready whenever DeclareProperties asks for it,
    // whatever the order of static initialisation.
    static CDynamicList* s_pList = [] {
        CDynamicList* pList = JNEW CDynamicList;
        pList->Add("ZBuffer", FRAME_CHANNEL_ZBUFFER);
        pList->Add("Normals", FRAME_CHANNEL_NORMALS);
        return pList;
    }();
    return *s_pList;
}

CPObjectProperty* g_pChannelListProperty = nullptr;

void RegisterChannelListProperty(void*)
{
    // The offset is 0 because the list lives in an object's dynamic property data, not in a
    // member.
    g_pChannelListProperty = JNEW CPObjectProperty("Channel List3", 0, sizeof(CObject*), 0,
                                                   CFrameChannelList::SGetClassInfo(), EDIT_MODE_HIDDEN, nullptr);
    // Channels come from the image files each time; they are not written into object text.
    g_pChannelListProperty->m_bWriteText = 0;
    g_pChannelListProperty->AddAsDynamicPropertyOf(CFrameInterface::SGetClassInfo(), 1);
}
// The comma expression makes the call for its side effect during static initialisation; the
// constant itself is just 0.
const int s_RegisterChannelList = (CallStaticFunction(nullptr, RegisterChannelListProperty), 0);
} // namespace

void CFrameChannel::DeclareProperties()
{
    using C = CFrameChannel;
    // The size 4 is that of the u32 m_ChannelType and must change with it.
    ADD_PROPERTY(C, JNEW CListProperty("ChannelType", JMEMBER_OFFSET(C, m_ChannelType), 4, 0, &ChannelTypeList(),
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CPObjectProperty("Channel", JMEMBER_OFFSET(C, m_pChannel), sizeof(CFrame*), 0,
                                          CFrame::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr));
}

CFrameChannel::CFrameChannel()
{
    InitializeProperties();
}

CFrameChannel::~CFrameChannel()
{
    // There is no delete here: ownership of the frame rests on this call and the declared
    // "Channel" property.
    DestroyProperties();
}

void CFrameChannelList::DeclareProperties()
{
    using C = CFrameChannelList;
    CPObjectProperty* pElement = JNEW CPObjectProperty("Channels/Channel", 0, sizeof(CObject*), 0,
                                                       CFrameChannel::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr);
    ADD_PROPERTY(C, NewArrayPODProperty<CFrameChannel*>("Channels/Channels", JMEMBER_OFFSET(C, m_Channels),
                                                        JMEMBER_SIZE(C, m_Channels), "m_Channels", pElement,
                                                        EDIT_MODE_EDITABLE));
}

CFrameChannelList::CFrameChannelList()
{
    InitializeProperties();
}

CFrameChannelList::~CFrameChannelList()
{
    DestroyProperties();
}

// Duplicate types are not refused. After adding type 0 with frame A and then type 0 with frame B,
// GetChannel(0) still returns A.
void CFrameChannelList::AddChannel(int Type, CFrame* pFrame)
{
    CFrameChannel* pChannel = JNEW CFrameChannel;
    pChannel->m_ChannelType = static_cast<u32>(Type);
    pChannel->m_pChannel = pFrame;
    m_Channels.Add(pChannel);
}

CFrame* GetChannel(CObject* pObject, int Type)
{
    CObject* pHeld = g_pChannelListProperty->GetDynamicObject(pObject);
    // The class test is what makes the cast below valid.
    if (!pHeld || !pHeld->IsA(CFrameChannelList::SGetClassInfo())) return nullptr;
    const CFrameChannelList* pList = static_cast<CFrameChannelList*>(pHeld);
    // Null entries are skipped, but a matching channel with a null frame ends the search and gives
    // null.
    for (u32 i = 0; i < pList->m_Channels.GetNumItems(); ++i)
        if (pList->m_Channels[i] && pList->m_Channels[i]->m_ChannelType == static_cast<u32>(Type))
            return pList->m_Channels[i]->m_pChannel;
    return nullptr;
}

void AddChannel(CObject* pObject, int Type, CFrame* pFrame)
{
    CObject* pHeld = g_pChannelListProperty->GetDynamicObject(pObject);
    // A held object of another class is replaced by a new list.
    if (!pHeld || !pHeld->IsA(CFrameChannelList::SGetClassInfo()))
    {
        CFrameChannelList* pList = JNEW CFrameChannelList;
        pList->SetPropertiesToDefaults();
        g_pChannelListProperty->SetDynamicObject(pObject, pList);
        pHeld = pList;
    }
    static_cast<CFrameChannelList*>(pHeld)->AddChannel(Type, pFrame);
}

void RemoveChannels(CObject* pObject)
{
    // Frames obtained earlier from GetChannel must not be used afterwards, since they go with the
    // list.
    if (pObject->HasDynamicPropertyData(g_pChannelListProperty))
        pObject->RemoveDynamicPropertyData(g_pChannelListProperty);
}
