// Script positions: a point on the playfield named by a plug-in, relative to where its brick was laid, fixed, or
// wherever a named brick is now.
#pragma once

#include "game/ScriptTarget.h"
#include "math/FPoint.h"
#include "object/Object.h"

class CBrickBase;

class CScriptPosition : public CObject
{
    DECLARE_CLASS_INFO(CScriptPosition)
    static void DeclareProperties() {}

public:
    CScriptPosition() = default;

    // The level editor moves positions by the opposite of a brick's move to keep relative points in place.
    virtual void OffsetBy(const CFPoint*) {}
    // pBrick is the plug-in's own brick.
    virtual CFPoint GetPosition(CBrickBase* pBrick) = 0;
};

// The centre of the cell the brick was laid in plus "Position": it stays put while plug-ins move the brick.
class CScriptPositionPointRelativeToBrickStartingPosition : public CScriptPosition
{
    DECLARE_CLASS_INFO(CScriptPositionPointRelativeToBrickStartingPosition)
    static void DeclareProperties();

public:
    CScriptPositionPointRelativeToBrickStartingPosition();
    ~CScriptPositionPointRelativeToBrickStartingPosition() override;
    void OffsetBy(const CFPoint* pDelta) override;
    CFPoint GetPosition(CBrickBase* pBrick) override;

    CFPoint m_Position;
};

class CScriptPositionAbsolutePoint : public CScriptPosition
{
    DECLARE_CLASS_INFO(CScriptPositionAbsolutePoint)
    static void DeclareProperties();

public:
    CScriptPositionAbsolutePoint();
    ~CScriptPositionAbsolutePoint() override;
    CFPoint GetPosition(CBrickBase*) override { return m_Position; }

    CFPoint m_Position;
};

// Where the first brick the reference names is now; the last place seen once it is gone, (-1, -1) before it was
// ever found.
class CScriptPositionNamedObject : public CScriptPosition
{
    DECLARE_CLASS_INFO(CScriptPositionNamedObject)
    static void DeclareProperties();

public:
    CScriptPositionNamedObject();
    ~CScriptPositionNamedObject() override;
    CFPoint GetPosition(CBrickBase* pBrick) override;
    // The older flat key "Position Name" is the reference's name.
    void ReadCustomProperties(const char* Name, const char* Value, CObjectStream* pStream) override;

    CScriptReferenceToTarget m_Reference;
    CFPoint m_LastPosition;
};
