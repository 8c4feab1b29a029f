// CSubscriber: the base of every object that can subscribe to a publisher.
#pragma once

#include <cstdint>

// Every CObject is a subscriber; a publisher calls the hook of each registered subscriber when it publishes. The two
// words are passed through from the publisher and have no fixed meaning.
class CSubscriber
{
public:
    virtual void SubscriberHook(std::uintptr_t A, std::uintptr_t B)
    {
        (void)A;
        (void)B;
    }
    virtual ~CSubscriber() = default;
};
