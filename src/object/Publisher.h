// CPublisher and CSubscriberReference: saved registrations of subscribers that a publisher tells when it publishes.
#pragma once

#include "foundation/ArrayPOD.h"
#include "object/Object.h"

#include <cstdint>

// One registration: the subscribing object (a reference, patched after a load) and the member through which it
// refers to the publisher.
class CSubscriberReference : public CObject
{
    DECLARE_CLASS_INFO(CSubscriberReference)
    static void DeclareProperties();
    CSubscriberReference() { InitializeProperties(); }
    ~CSubscriberReference() override { DestroyProperties(); }

    CObject* m_pSubscriber;
    u32 m_MemberOffset; // all bits set when not given
    CJString m_MemberName;
};

// Owns its registrations, never the subscribers. A damaged file can leave an empty (null) registration in the list:
// every walk of the list passes over it. Files of the older form list only the subscribers ("Subscriber");
// they are converted into registrations once the load's references are patched.
class CPublisher : public CObject
{
    DECLARE_CLASS_INFO(CPublisher)
    static void DeclareProperties();
    CPublisher();
    ~CPublisher() override;

    void Subscribe(CObject* pSubscriber, u32 MemberOffset, const char* MemberName);
    // Removes the first registration of pSubscriber.
    void Unsubscribe(CObject* pSubscriber);
    bool IsSubscribed(CObject* pSubscriber);
    // Calls the hook of every registered subscriber, the last registered first.
    void Publish(std::uintptr_t A, std::uintptr_t B);
    // Converts a loaded older list and brings the class names up to date when they are stale.
    void RefreshSubscriberNames();
    void PostLoad(CGenericTypedCObjectPointer* pSlot) override;

    u32 GetNumSubscribers() const { return m_pSubscribers.GetNumItems(); }
    CSubscriberReference* GetSubscriberReference(u32 Index) const { return m_pSubscribers[Index]; }
    const CArrayPOD<const char*>& GetSubscriberClassNames() const { return m_SubscriberClassNames; }

    CArrayPOD<CSubscriberReference*> m_pSubscribers;
    CArrayPOD<CObject*> m_LegacySubscribers;
    CArrayPOD<const char*> m_SubscriberClassNames;
    u32 m_bNamesStale = 1;

private:
    void ConvertLegacySubscribers();
};
