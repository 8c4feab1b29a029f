// CSubscriber: the base of every object that can subscribe to a publisher.
// STAND-IN: publishers and subscriber references are missing; only the base and its hook are here.
#pragma once

class CSubscriber
{
public:
    virtual void SubscriberHook() {}
    virtual ~CSubscriber() = default;
};
