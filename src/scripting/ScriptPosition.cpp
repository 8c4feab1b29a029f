// Script positions.
#include "scripting/ScriptPosition.h"

#include "foundation/StringUtil.h"
#include "game/BrickBase.h"
#include "game/Playfield.h"
#include "properties/ObjectProperty.h"
#include "properties/PointProperty.h"
#include "sprites/Sprite.h"

// Gives scripts one way to ask for a position, whatever it is based on. A relative point adds its
// offset to the centre of the brick passed in, an absolute point holds fixed coordinates, and a
// named object follows the sprite of a brick found in the playfield. The named form remembers the
// last position it found, so its answer depends on earlier calls.
IMPLEMENT_ABSTRACT_CLASS_INFO(CScriptPosition, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CScriptPositionPointRelativeToBrickStartingPosition, CScriptPosition, 1.0f)
IMPLEMENT_CLASS_INFO(CScriptPositionAbsolutePoint, CScriptPosition, 1.0f)
IMPLEMENT_CLASS_INFO(CScriptPositionNamedObject, CScriptPosition, 1.0f)

namespace
{
// Serves the classes that have an m_Position field; the named object declares its own "Position",
// which holds a reference.
template <class C> void DeclarePoint()
{
    ADD_PROPERTY(C, JNEW CFPointProperty("Position", JMEMBER_OFFSET(C, m_Position), JMEMBER_SIZE(C, m_Position), 0,
                                         EDIT_MODE_EDITABLE, 0.0f, 0.0f));
}
} // namespace

void CScriptPositionPointRelativeToBrickStartingPosition::DeclareProperties()
{
    SGetClassInfo()->SetDisplayName("Relative Point");
    // Objects stored under this other class name are matched to the relative point.
    SGetClassInfo()->AddAlternativeName("CScriptedPosition");
    DeclarePoint<CScriptPositionPointRelativeToBrickStartingPosition>();
}

CScriptPositionPointRelativeToBrickStartingPosition::CScriptPositionPointRelativeToBrickStartingPosition()
{
    InitializeProperties();
}

CScriptPositionPointRelativeToBrickStartingPosition::~CScriptPositionPointRelativeToBrickStartingPosition()
{
    DestroyProperties();
}

void CScriptPositionPointRelativeToBrickStartingPosition::OffsetBy(const CFPoint* pDelta)
{
    // Shifts the offset itself, so the change lasts for all later calls of GetPosition. The
    // pointer must not be null.
    m_Position.x += pDelta->x;
    m_Position.y += pDelta->y;
}

CFPoint CScriptPositionPointRelativeToBrickStartingPosition::GetPosition(CBrickBase* pBrick)
{
    // Without a brick the bare offset is returned. With a centre of (200, 150) an offset of (100,
    // 0) gives (300, 150).
    if (!pBrick) return m_Position;
    const CFPoint Center = pBrick->GetCenter();
    return CFPoint(Center.x + m_Position.x, Center.y + m_Position.y);
}

void CScriptPositionAbsolutePoint::DeclareProperties()
{
    DeclarePoint<CScriptPositionAbsolutePoint>();
}

CScriptPositionAbsolutePoint::CScriptPositionAbsolutePoint()
{
    InitializeProperties();
}

CScriptPositionAbsolutePoint::~CScriptPositionAbsolutePoint()
{
    DestroyProperties();
}

void CScriptPositionNamedObject::DeclareProperties()
{
    using C = CScriptPositionNamedObject;
    SGetClassInfo()->AddAlternativeName("CScriptPositionNammedObject");
    ADD_PROPERTY(C, JNEW CObjectProperty("Position", JMEMBER_OFFSET(C, m_Reference), JMEMBER_SIZE(C, m_Reference), 0,
                                         CScriptReferenceToTarget::SGetClassInfo(), EDIT_MODE_EDITABLE));
}

// Until a brick has been found, GetPosition returns this (-1, -1).
CScriptPositionNamedObject::CScriptPositionNamedObject() : m_LastPosition(-1.0f, -1.0f)
{
    InitializeProperties();
}

CScriptPositionNamedObject::~CScriptPositionNamedObject()
{
    DestroyProperties();
}

CFPoint CScriptPositionNamedObject::GetPosition(CBrickBase*)
{
    CPlayfield* pPlayfield = GetPlayfield();
    // The lookup is repeated on each call. When the playfield, the brick or its sprite is absent,
    // the last known position stands, so a mover chasing a brick that has gone heads for where it
    // was last seen.
    if (CBrickBase* pFound = pPlayfield ? pPlayfield->FindBrick(&m_Reference) : nullptr)
        if (CSprite* pSprite = pFound->GetSprite()) m_LastPosition = pSprite->m_Position;
    return m_LastPosition;
}

void CScriptPositionNamedObject::ReadCustomProperties(const char* Name, const char* Value, CObjectStream* pStream)
{
    // Only the name of the reference is set; the position is found later by GetPosition. The key
    // differs from "Position", which holds the whole reference.
    if (StrICmp(Name, "Position Name") == 0)
    {
        m_Reference.m_Name = Value;
        return;
    }
    CScriptPosition::ReadCustomProperties(Name, Value, pStream);
}
