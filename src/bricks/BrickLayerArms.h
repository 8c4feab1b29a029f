// CBrickLayerArms: the brick-laying machine of arms that reach in from the side of the playfield; CBrickLayerArm.
#pragma once

#include "foundation/ArrayPOD.h"
#include "game/BrickLayer.h"
#include "game/PointerToBeNulled.h"
#include "math/FPoint.h"

class CBrickBase;
class CSequence;

// One arm: it rides up and down on its gear and reaches into the playfield by playing through its arm animation.
// It serves the bricks whose x lies in its band ("Left Bounds" included, "Right Bounds" not), reaching each one by
// the frame whose tip lies over the brick (the "Arm" sequence's coordinates) and the height that brings that tip
// onto it; the nearest brick in frames and height goes first. Out of bricks it folds to the nearer end of its
// animation and parks at "Y Position When Off Screen".
class CBrickLayerArm : public CObject
{
    DECLARE_CLASS_INFO(CBrickLayerArm)
    static void DeclareProperties();

public:
    enum
    {
        kIdle = 0,
        kMoving = 1,
        kLaying = 2
    };

    CBrickLayerArm();
    ~CBrickLayerArm() override;

    void Start(CBrickLayout* pLayout);
    void Update();
    void Draw(CFrameInterface* pFrame);
    bool IsActive() const { return m_State != kIdle; }
    void Stop();

    // The tip of frame Index (clamped to the animation) relative to the arm's height, plus (0, HeightOffset).
    CFPoint GetArmTip(int Index, float HeightOffset) const;
    // The frame whose tip lies over Point; 0 without coordinates.
    int ChooseFrame(const CFPoint& Point) const;
    float GetReachCost(const CFPoint& Point) const;
    int GetNumFrames() const;

    int GetState() const { return m_State; }
    float GetHeight() const { return m_Height; }
    float GetFrame() const { return m_Frame; }
    float GetSpeed() const { return m_Speed; }
    u32 GetBricksLaid() const { return m_BricksLaid; }
    CBrickBase* GetCurrentBrick() const { return m_pCurrentBrick; }

    s32 m_GearSequence = 0;
    s32 m_ArmSequence = 0;
    s32 m_LeftBounds = 0;
    s32 m_RightBounds = 0;
    s32 m_ParkedY = 720;
    float m_InitialPosition = 0.0f;
    s32 m_PlacedParticle = 0;

private:
    void PickNextBrick();
    void LayCurrentBrick();
    bool HasCurrentBrick() const;

    CSequence* m_pGear = nullptr;
    CSequence* m_pArm = nullptr;
    float m_Height = 999.0f;
    float m_Frame = 0.0f;
    float m_VerticalVelocity = 0.0f;
    float m_FrameVelocity = 0.0f;
    s32 m_State = kIdle;
    float m_Speed = 1.0f;
    u32 m_BricksLaid = 0;
    CBrickLayout* m_pLayout = nullptr;
    // Nulled when the brick goes: blasts and countdowns run while bricks are laid.
    CPointerToBeNulled<CBrickBase> m_pCurrentBrick;
    float m_TargetHeight = 0.0f;
    float m_TargetFrame = 0.0f;
};

// All arms work at once; the laying ends when every arm has parked (or on a skip). Bricks outside every band appear
// when the machine finishes; a machine without arms finishes at its first update.
class CBrickLayerArms : public CBrickLayer
{
    DECLARE_CLASS_INFO(CBrickLayerArms)
    static void DeclareProperties();

public:
    CBrickLayerArms();
    ~CBrickLayerArms() override;

    void Start(CBrickLayout* pLayout) override;
    void Update() override;
    void Draw(CFrameInterface* pFrame) override;
    bool IsActive() override;
    void Skip() override;

    u32 GetNumArms() const { return m_Arms.GetNumItems(); }
    CBrickLayerArm* GetArm(u32 Index) const { return Index < m_Arms.GetNumItems() ? m_Arms[Index] : nullptr; }
    // Takes the arm over (for machines built in code).
    void AddArm(CBrickLayerArm* pArm) { m_Arms.Add(pArm); }

    int m_bActive = 0;
    CArrayPOD<CBrickLayerArm*> m_Arms;

private:
    void Finish();
};
