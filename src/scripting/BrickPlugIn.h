// CBrickPlugIn: a behaviour object on a brick, the records its calls pass, and the messages bricks send to it.
#pragma once

#include "foundation/Message.h"
#include "object/Object.h"

class CBrickBase;
class CFrameInterface;
class CHitterOfBricks;
class CSprite;

struct CBrickPlugInUpdateContext
{
    float m_TimeStep = 1.0f / 60.0f;
    // Set to 1 by a plug-in that has finished; containers read it.
    u32 m_bDone = 0;
};

struct CBrickPlugInPostUpdateContext
{
    // Set to 1 by a plug-in that replaced or removed its brick: nothing of the old brick may be touched again.
    u32 m_bStop = 0;
};

struct CBrickPlugInStartContext
{
};

struct CBrickPlugInDrawContext
{
    CFrameInterface* m_pDest = nullptr;
};

// The level editor's record of the brick it draws.
struct CBrickEditorDrawInfo
{
    CFrameInterface* m_pDest = nullptr;
    CSprite* m_pSprite = nullptr;
    u32 m_Color = 0;
    s32 m_bSelected = 0;
    s32 m_One = 1;
    s32 m_Brightness = 0;
    // The editor's frame counter, which paces the kinds' area previews, and the alpha of those outlines (0 hides
    // them).
    u32 m_FrameCounter = 0;
    s32 m_OutlineAlpha = 255;
};

struct CBrickPlugInEditorDrawContext
{
    CBrickEditorDrawInfo* m_pEditorDrawInfo = nullptr;
};

// The message types bricks and scripts exchange, registered on first use.
unsigned GetBrickHitByBallOrShotMessageType();
unsigned GetBrickDestroyedMessageType();
unsigned GetAdvanceToNextItemInSequenceMessageType();
unsigned GetTriggeredMessageType();

// A ball or shot hit the brick; sent to its plug-ins before the brick's kind decides what the hit does.
class CBrickHitByBallOrShotMessage : public CMessage
{
public:
    explicit CBrickHitByBallOrShotMessage(CHitterOfBricks* pHitter)
        : CMessage(GetBrickHitByBallOrShotMessageType()), m_pHitter(pHitter)
    {
    }
    CHitterOfBricks* m_pHitter;
};

// Every base operation does nothing but SetBrick, which stores the brick; a kind overrides what it needs. A brick
// calls Start once on its first update, then Update and PostUpdate every tick while the round is in play.
class CBrickPlugIn : public CObject
{
    DECLARE_CLASS_INFO(CBrickPlugIn)
    static void DeclareProperties() {}

public:
    CBrickPlugIn() = default;

    virtual void OnMessage(CMessage*) {}
    virtual void SetBrick(CBrickBase* pBrick) { m_pBrick = pBrick; }
    virtual void Update(CBrickPlugInUpdateContext*) {}
    virtual void Start(CBrickPlugInStartContext*) {}
    // The only place where a plug-in may replace or remove its brick (then it sets the stop word).
    virtual void PostUpdate(CBrickPlugInPostUpdateContext*) {}
    virtual void DrawEditorInfo(CBrickPlugInEditorDrawContext*) {}
    virtual void Draw(CBrickPlugInDrawContext*) {}

    CBrickBase* m_pBrick = nullptr;
};
