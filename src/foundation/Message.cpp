// The message-type registry and the type ids of the engine's message classes.
#include "foundation/Message.h"

#include "foundation/StringUtil.h"
#include "foundation/VirtualArray.h"

CMessage::CMessage(const char* TypeName) : m_Type(RegisterMessageType(TypeName)) {}

CDynamicList* CMessage::GetMessageTypeList()
{
    // Never destroyed: static objects of other files may still send or register messages while the program ends.
    static CDynamicList* s_pList = JNEW CDynamicList;
    return s_pList;
}

unsigned CMessage::RegisterMessageType(const char* Name)
{
    CDynamicList* pList = GetMessageTypeList();
    const int Index = pList->Find(Name, -1);
    if (Index >= 0) return static_cast<unsigned>(Index);
    return static_cast<unsigned>(pList->Add(Name, 0u));
}

const char* CMessage::GetMessageTypeName(unsigned Id)
{
    CDynamicList* pList = GetMessageTypeList();
    if (Id >= pList->GetNumItems()) return nullptr;
    return pList->GetItemName(static_cast<int>(Id));
}

bool CMessage::IsMessageType(const char* Name) const
{
    const char* pOwn = GetMessageTypeName(m_Type);
    return pOwn && Name && StrICmp(pOwn, Name) == 0;
}

// Registered in this order before the program's entry runs.
unsigned CChangedAntiAliasingMessage::s_Type = CMessage::RegisterMessageType("CChangedAntiAliasingMessage");
unsigned CCharacterTypedMessage::s_Type = CMessage::RegisterMessageType("CCharacterTypedMessage");
unsigned CDoIdleProcessingMessage::s_Type = CMessage::RegisterMessageType("CDoIdleProcessingMessage");
unsigned CPlaySoundMessage::s_Type = CMessage::RegisterMessageType("CPlaySoundMessage");
unsigned CChangedGammaMessage::s_Type = CMessage::RegisterMessageType("CChangedGammaMessage");
