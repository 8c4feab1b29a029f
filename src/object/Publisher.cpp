// Publishers and subscriber references: registration, publishing, the saved form and the conversion of old files.
#include "object/Publisher.h"

#include "properties/ArrayProperty.h"
#include "properties/JStringProperty.h"
#include "properties/ObjectReferenceProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PropertyTypes.h"

// Keeps a publisher's registrations and, beside them, a list of subscriber class names in which
// entry i belongs to registration i. PostLoad only marks the names stale; subscribing,
// unsubscribing, looking up and publishing each begin with RefreshSubscriberNames, which first
// turns an older list into registrations and then remakes the names. Any change to one list has to
// be made at the same index of the other, or the two drift apart until the next load marks them
// stale again.
IMPLEMENT_CLASS_INFO(CSubscriberReference, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CPublisher, CObject, 4.0f)

void CSubscriberReference::DeclareProperties()
{
    using C = CSubscriberReference;
    ADD_PROPERTY(C, JNEW CPObjectReferenceProperty("Subscriber", JMEMBER_OFFSET(C, m_pSubscriber),
                                                   JMEMBER_SIZE(C, m_pSubscriber), 0, CObject::SGetClassInfo(),
                                                   EDIT_MODE_READ_ONLY));
    // The default is the same value ConvertLegacySubscribers stores, so a converted registration
    // reads as one whose member was not given.
    ADD_PROPERTY(C, JNEW CUintProperty("Member Offset", JMEMBER_OFFSET(C, m_MemberOffset), 4, 0, EDIT_MODE_EDITABLE,
                                       0xFFFFFFFFu));
    ADD_PROPERTY(C, JNEW CJStringProperty("Member Name", JMEMBER_OFFSET(C, m_MemberName), JMEMBER_SIZE(C, m_MemberName),
                                          0, EDIT_MODE_EDITABLE, ""));
}

void CPublisher::DeclareProperties()
{
    using C = CPublisher;
    SGetClassInfo()->AddAlternativeName("CBroadcaster");
    ADD_PROPERTY(C, NewArrayPODProperty<CSubscriberReference*>(
                        "Objects Listening", JMEMBER_OFFSET(C, m_pSubscribers), JMEMBER_SIZE(C, m_pSubscribers),
                        "m_pSubscribers",
                        JNEW CPObjectProperty("Subscriber Ref", 0, sizeof(void*), 0,
                                              CSubscriberReference::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr),
                        EDIT_MODE_EDITABLE));
    ADD_PROPERTY(
        C, NewArrayPODProperty<CObject*>("Subscriber", JMEMBER_OFFSET(C, m_LegacySubscribers),
                                         JMEMBER_SIZE(C, m_LegacySubscribers), "m_LegacySubscribers",
                                         JNEW CPObjectReferenceProperty("Subscriber", 0, sizeof(void*), 0,
                                                                        CObject::SGetClassInfo(), EDIT_MODE_READ_ONLY),
                                         EDIT_MODE_READ_ONLY));
}

CPublisher::CPublisher()
{
    InitializeProperties();
}

CPublisher::~CPublisher()
{
    // The count shrinks with each deletion, so it is read again on every pass. The subscribers the
    // registrations point at are left alone.
    while (m_pSubscribers.GetNumItems() > 0)
        m_pSubscribers.DeleteItem(m_pSubscribers.GetNumItems() - 1);
    DestroyProperties();
}

void CPublisher::Subscribe(CObject* pSubscriber, u32 MemberOffset, const char* MemberName)
{
    // Has to precede the append. With three loaded registrations and no names made yet, the new
    // registration would sit at index 3 and its name at index 0.
    RefreshSubscriberNames();
    CSubscriberReference* pReference = new (__FILE__, __LINE__) CSubscriberReference;
    // Defaults go in before the three values below, which they would otherwise overwrite.
    pReference->SetPropertiesToDefaults();
    pReference->m_pSubscriber = pSubscriber;
    pReference->m_MemberOffset = MemberOffset;
    pReference->m_MemberName = MemberName;
    m_pSubscribers.Add(pReference);
    // A null subscriber is accepted and still takes a name, which keeps the indexes of both lists
    // equal.
    m_SubscriberClassNames.Add(pSubscriber ? pSubscriber->GetClassInfo()->GetName() : "(null)");
}

void CPublisher::Unsubscribe(CObject* pSubscriber)
{
    RefreshSubscriberNames();
    for (u32 i = 0; i < m_pSubscribers.GetNumItems(); ++i)
    {
        // The null test guards the dereference after it. Passing a null pSubscriber removes the
        // first registration that holds no subscriber, not an empty entry of the list.
        if (!m_pSubscribers[i] || m_pSubscribers[i]->m_pSubscriber != pSubscriber) continue;
        m_pSubscribers.DeleteItem(i);
        m_SubscriberClassNames.RemoveAt(i);
        // Stopping here leaves further registrations of the same subscriber in place: one made
        // twice needs two calls.
        return;
    }
}

bool CPublisher::IsSubscribed(CObject* pSubscriber)
{
    RefreshSubscriberNames();
    for (u32 i = 0; i < m_pSubscribers.GetNumItems(); ++i)
        if (m_pSubscribers[i] && m_pSubscribers[i]->m_pSubscriber == pSubscriber) return true;
    return false;
}

void CPublisher::Publish(std::uintptr_t A, std::uintptr_t B)
{
    RefreshSubscriberNames();
    // A hook may change the list, so the index is checked against the current count each time. If
    // the hook at index 2 of three removes two registrations, the count is 1: index 1 is passed
    // over and index 0 is still visited.
    for (u32 i = m_pSubscribers.GetNumItems(); i-- > 0;)
        if (i < m_pSubscribers.GetNumItems() && m_pSubscribers[i] && m_pSubscribers[i]->m_pSubscriber)
            m_pSubscribers[i]->m_pSubscriber->SubscriberHook(A, B);
}

void CPublisher::ConvertLegacySubscribers()
{
    // Taking from the end reverses the order: A, B, C becomes C, B, A, and Publish, walking
    // backwards, then calls A, B, C.
    while (m_LegacySubscribers.GetNumItems() > 0)
    {
        const u32 Last = m_LegacySubscribers.GetNumItems() - 1;
        CSubscriberReference* pReference = new (__FILE__, __LINE__) CSubscriberReference;
        pReference->SetPropertiesToDefaults();
        pReference->m_pSubscriber = m_LegacySubscribers[Last];
        pReference->m_MemberOffset = 0xFFFFFFFFu;
        pReference->m_MemberName.Empty();
        m_pSubscribers.Add(pReference);
        m_LegacySubscribers.RemoveAt(Last);
    }
}

void CPublisher::RefreshSubscriberNames()
{
    if (!m_bNamesStale) return;
    // An older list converts only now: a load that keeps references patches them when its stream finishes, and
    // the conversion must copy the patched pointers, not the numbers waiting to be patched.
    ConvertLegacySubscribers();
    // The names are made again from the registrations, which a read has replaced since they were last made.
    m_SubscriberClassNames.FreeAll();
    for (u32 i = 0; i < m_pSubscribers.GetNumItems(); ++i)
    {
        // An empty registration gets a placeholder name instead of being skipped, so later names
        // keep their index.
        const CObject* pSubscriber = m_pSubscribers[i] ? m_pSubscribers[i]->m_pSubscriber : nullptr;
        m_SubscriberClassNames.Add(pSubscriber ? pSubscriber->GetClassInfo()->GetName() : "(null)");
    }
    m_bNamesStale = 0;
}

void CPublisher::PostLoad(CGenericTypedCObjectPointer* pSlot)
{
    // Stays set even when the list is converted below; the next refresh then finds nothing to
    // convert and only makes the names.
    m_bNamesStale = 1;
    // A load that drops references has nothing left to patch: the older list converts at once.
    if (pSlot) ConvertLegacySubscribers();
    CObject::PostLoad(pSlot);
}
