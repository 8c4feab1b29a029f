// CBrickLayerGantryPloter: the plotter, the machine that lays a round's bricks on screen (game/BrickLayer.h is the
// interface the playfield drives).
#pragma once

#include "game/BrickLayer.h"
#include "game/PointerToBeNulled.h"
#include "math/FPoint.h"

class CBrickBase;
class CBrickLayout;
class CFrameInterface;
class CSequence;

// The plotter: gears and a bar at the carriage's height, and a carriage that travels to the nearest brick still to
// lay, sets it with a sound and goes on; after the last brick it parks at the lower left and the ball comes into
// play. Travel speeds up as bricks are laid. The brick being travelled to may be destroyed on the way (blasts and
// countdowns run during laying): the carriage then goes on to the next.
class CBrickLayerGantryPloter : public CBrickLayer
{
    DECLARE_CLASS_INFO(CBrickLayerGantryPloter)
    static void DeclareProperties() {}

public:
    enum
    {
        kIdle = 0,
        kMoving = 1,
        kSetting = 2
    };

    CBrickLayerGantryPloter();

    void Start(CBrickLayout* pLayout) override;
    void Update() override;
    void Draw(CFrameInterface* pFrame) override;
    bool IsActive() override { return m_State != kIdle; }
    void Skip() override;

    int GetState() const { return m_State; }
    const CFPoint& GetPosition() const { return m_Position; }
    const CFPoint& GetTarget() const { return m_Target; }
    float GetSpeed() const { return m_Speed; }
    float GetCarriageFraction() const { return m_CarriageFraction; }
    float GetCarriageStep() const { return m_CarriageStep; }
    u32 GetBricksLaid() const { return m_BricksLaid; }
    // The brick being travelled to or set; null between bricks and once it is gone.
    CBrickBase* GetCurrentBrick() const { return m_pCurrentBrick; }

private:
    void PickNextBrick();
    void LayCurrentBrick();
    bool HasCurrentBrick() const;
    void Finish();

    CSequence* m_pLeftGears = nullptr;
    CSequence* m_pRightGears = nullptr;
    CSequence* m_pBar = nullptr;
    CSequence* m_pCarriage = nullptr;
    CFPoint m_Position;
    CFPoint m_Velocity;
    s32 m_State = kIdle;
    float m_BarFraction = 0.0f;
    float m_CarriageFraction = 0.0f;
    float m_CarriageStep = 1.0f;
    float m_Speed = 0.0f;
    u32 m_BricksLaid = 0;
    CBrickLayout* m_pLayout = nullptr;
    // Nulled when the brick goes (it goes with its sprite).
    CPointerToBeNulled<CBrickBase> m_pCurrentBrick;
    CFPoint m_Target;
};
