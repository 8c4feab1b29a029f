// Game plug-ins: objects offered every message broadcast through the global plug-in list.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/Message.h"

class CGamePlugIn;

// The live plug-ins in construction order. Does not own them.
class CGamePlugInList
{
public:
    void Add(CGamePlugIn* pPlugIn) { m_PlugIns.Add(pPlugIn); }
    // Removes the first entry equal to pPlugIn, keeping the order of the others.
    void Remove(CGamePlugIn* pPlugIn);
    // Offers Message to every plug-in in list order, also after one handled it; true when any handled it.
    // Plug-ins added or removed by a handler are seen at once: the count is read again before every step.
    bool SendMessage(CMessage* pMessage);
    u32 GetNumItems() const { return m_PlugIns.GetNumItems(); }

private:
    CArrayPOD<CGamePlugIn*> m_PlugIns;
};

// Joins the global list at the end of its constructor and leaves it at the start of its destructor.
class CGamePlugIn
{
public:
    CGamePlugIn();
    virtual ~CGamePlugIn();
    CGamePlugIn(const CGamePlugIn&) = delete;
    CGamePlugIn& operator=(const CGamePlugIn&) = delete;

    // True when the plug-in handled the message.
    virtual bool HandleMessage(CMessage* pMessage) = 0;

    static CGamePlugInList& GetPlugInList();
};

// A plug-in that passes messages of one type (or of every type, id -1) to a function.
class CGamePlugInFunctionPointer : public CGamePlugIn
{
public:
    typedef bool (*Function)(CMessage* pMessage);
    // A null type name listens to every type.
    CGamePlugInFunctionPointer(Function pFunction, const char* TypeName)
        : m_pFunction(pFunction), m_TypeId(TypeName ? static_cast<s32>(CMessage::RegisterMessageType(TypeName)) : -1)
    {
    }
    CGamePlugInFunctionPointer(Function pFunction, s32 TypeId) : m_pFunction(pFunction), m_TypeId(TypeId) {}

    bool HandleMessage(CMessage* pMessage) override
    {
        if (m_TypeId != -1 && static_cast<unsigned>(m_TypeId) != pMessage->GetType()) return false;
        return m_pFunction(pMessage);
    }

private:
    Function m_pFunction;
    s32 m_TypeId;
};

// A plug-in that passes messages of one type (or of every type, id -1) to a member function of an owner.
template <class T> class CGamePlugInObjectFunction : public CGamePlugIn
{
public:
    typedef bool (T::*Function)(CMessage* pMessage);
    CGamePlugInObjectFunction(T* pOwner, Function pFunction, s32 TypeId)
        : m_pOwner(pOwner), m_pFunction(pFunction), m_TypeId(TypeId)
    {
    }

    bool HandleMessage(CMessage* pMessage) override
    {
        if (m_TypeId != -1 && static_cast<unsigned>(m_TypeId) != pMessage->GetType()) return false;
        return (m_pOwner->*m_pFunction)(pMessage);
    }

private:
    T* m_pOwner;
    Function m_pFunction;
    s32 m_TypeId;
};
