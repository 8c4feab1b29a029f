// CMessage and the message-type registry; the engine's own message classes.
#pragma once

#include "foundation/JString.h"
#include "foundation/Types.h"

class CDynamicList;

// The base of every message offered to the game plug-ins. A message type is a name; its id is the name's index in
// the registry, handed out on first registration and valid for one run only (ids are never written to files).
class CMessage
{
public:
    // Registers TypeName when it is new.
    explicit CMessage(const char* TypeName);
    explicit CMessage(unsigned TypeId) : m_Type(TypeId) {}
    virtual ~CMessage() = default;

    unsigned GetType() const { return m_Type; }
    // Whether this message's type name is Name, without regard to letter case.
    bool IsMessageType(const char* Name) const;

    // The id of Name, appending it to the registry on first use.
    static unsigned RegisterMessageType(const char* Name);
    // Null when Id was never handed out.
    static const char* GetMessageTypeName(unsigned Id);
    static CDynamicList* GetMessageTypeList();

    unsigned m_Type;
    u32 m_Word = 0; // unused by the engine's messages
};

// A sequence changed its render offsets for a new anti-aliasing setting.
class CChangedAntiAliasingMessage : public CMessage
{
public:
    CChangedAntiAliasingMessage() : CMessage(s_Type) {}
    static unsigned s_Type;
};

// A key that no window took.
class CCharacterTypedMessage : public CMessage
{
public:
    explicit CCharacterTypedMessage(int Character) : CMessage(s_Type), m_Character(Character) {}
    static unsigned s_Type;
    int m_Character;
};

// A request for idle processing (the jukebox services its streams).
class CDoIdleProcessingMessage : public CMessage
{
public:
    CDoIdleProcessingMessage() : CMessage(s_Type) {}
    static unsigned s_Type;
};

// A request to play a user-interface sound by name.
class CPlaySoundMessage : public CMessage
{
public:
    explicit CPlaySoundMessage(const char* Name) : CMessage(s_Type), m_SoundName(Name) {}
    explicit CPlaySoundMessage(const CJString& Name) : CMessage(s_Type), m_SoundName(Name) {}
    static unsigned s_Type;
    CJString m_SoundName;
};

// The screen brightness changed (1.0 = unchanged); the game repaints the whole screen with it.
class CChangedGammaMessage : public CMessage
{
public:
    explicit CChangedGammaMessage(float Gamma) : CMessage(s_Type), m_Gamma(Gamma) {}
    static unsigned s_Type;
    float m_Gamma;
};
