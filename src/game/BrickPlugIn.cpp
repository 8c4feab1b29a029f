// The brick plug-in base and the scripting message types.
#include "game/BrickPlugIn.h"

IMPLEMENT_ABSTRACT_CLASS_INFO(CBrickPlugIn, CObject, 1.0f)

// Ids come from function-local getters so that no file depends on another file's static initialisation order.
unsigned GetBrickHitByBallOrShotMessageType()
{
    static const unsigned s_Type = CMessage::RegisterMessageType("CBrickHitByBallOrShotMessage");
    return s_Type;
}

unsigned GetBrickDestroyedMessageType()
{
    static const unsigned s_Type = CMessage::RegisterMessageType("BrickDestroyed");
    return s_Type;
}

unsigned GetAdvanceToNextItemInSequenceMessageType()
{
    static const unsigned s_Type = CMessage::RegisterMessageType("AdvanceToNextItemInSequence");
    return s_Type;
}

unsigned GetTriggeredMessageType()
{
    static const unsigned s_Type = CMessage::RegisterMessageType("Triggered");
    return s_Type;
}

namespace
{
// Registered at start-up as well, so the type ids do not depend on which brick happens to be hit first.
[[maybe_unused]] const unsigned s_RegisterTypes =
    GetBrickHitByBallOrShotMessageType() + GetBrickDestroyedMessageType() +
    GetAdvanceToNextItemInSequenceMessageType() + GetTriggeredMessageType();
} // namespace
