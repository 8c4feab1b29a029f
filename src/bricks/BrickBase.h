// CBrickBase: the behaviour on every brick's sprite and the interface of the brick kinds.
#pragma once

#include "math/FPoint.h"
#include "scripting/BrickPlugInContainers.h"
#include "sprites/SpriteAI.h"

class CBrickStyleSheet;
class CSprite;

// STAND-IN: the brick base is Bricks 1's (style sheets, hits, destruction, movement; the plug-in half below is
// real). This one answers what the playfield asks of a brick: whether it counts for round completion, whether the
// brick layer skips it, and the ball-in-play notice.
class CBrickBase : public CSpriteAI
{
    DECLARE_CLASS_INFO(CBrickBase)
    static void DeclareProperties();

public:
    CBrickBase();
    ~CBrickBase() override;

    void Update(CSprite* pWhich, int Context) override;
    void SyncCheck() override { SyncCheckNext(); }

    virtual bool CountsForRoundCompletion() { return m_bCountsForCompletion != 0; }
    virtual bool IsSkippedByBrickLayer() { return false; }
    virtual void OnBallInPlay() { ++m_NumBallInPlayNotices; }

    // The brick on a sprite: its first behaviour when that is a brick; null otherwise.
    static CBrickBase* GetBrick(CSprite* pSprite);

    int m_bCountsForCompletion = 1;
    int m_NumBallInPlayNotices = 0;

    // ---- The plug-in half (scripting) --------------------------------------------------------------------------
    // Each update: Start on the list once (first update, whatever the round does); then, while the round is in
    // play, Update with a step of 1/60 s and PostUpdate; a set stop word ends the update at once (the brick is gone).
    // Messages reach the plug-ins through SendMessage; a hit sends CBrickHitByBallOrShotMessage before the kind
    // answers, and Destroy sends "BrickDestroyed" before the kind may refuse.
    void SendMessage(CMessage* pMessage) { m_PlugIns.OnMessage(pMessage); }
    // 0 no hit, 1 hit, 2 destroyed.
    int HitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector);
    // 1 when the brick is (or already was) destroyed, 0 when its kind refused.
    int Destroy(CHitterOfBricks* pDestroyer, u32 Flags);
    // The level editor's paste and removal: replaces every plug-in of the list.
    void AddPlugIn(CBrickPlugIn* pPlugIn) { m_PlugIns.SetPlugIns(pPlugIn); }
    void Draw(CSprite* pSprite, CFrameInterface* pDest) override;
    // The plug-ins' editor information over the round.
    void DrawEditorOverlay(CBrickEditorDrawInfo* pInfo);
    // Records the sprite and gives the plug-ins their brick.
    void OnAttached(CSprite* pSprite) override;

    // STAND-IN: what scripting calls of the brick until Bricks 1 builds it: the sprite placed at the brick position
    // plus (34, 23), the centre of its starting cell; destruction without score, statistics or tutorials; MoveTo
    // without the play-area test, pushing or blocking (check 0); the kind queries with the base answers.
    void AttachToSprite(CSprite* pSprite);
    CSprite* GetSprite() const { return m_pSprite; }
    CFPoint GetCenter() const { return CFPoint(m_BrickPosition.x + 34.0f, m_BrickPosition.y + 23.0f); }
    bool IsDestroyed() const;
    void DestroySelf() { Destroy(nullptr, 0); }
    void MoveTo(const CFPoint* pTarget, int Mode, int Check, int* pMoved);
    virtual bool IsIndestructible() { return false; }
    virtual bool SkipsBrickLayer() { return IsSkippedByBrickLayer(); }
    virtual bool IsDestructible() { return false; }
    virtual bool LetsBallPassThrough() { return false; }
    virtual bool CanBeMovedByPlugIn() { return true; }
    virtual bool ShouldBeDestroyedIfHitByPlayerShip() { return false; }
    virtual bool IsMissileTarget(const CFPoint*) { return CountsForRoundCompletion(); }
    virtual bool IsSolid() { return true; }
    virtual int OnHitByBallOrShot(CHitterOfBricks*, const CFPoint&) { return 2; }
    virtual int OnDestroyed(CHitterOfBricks*, u32) { return 0; }
    // The kind's display type name; the base has none.
    virtual const char* GetBrickTypeName() { return nullptr; }

    // ---- The style sheet ------------------------------------------------------------------------------------------
    // The style-sheet class this kind needs; the base accepts any style sheet.
    virtual CClassInfo* GetStyleSheetClassInfo();
    // Takes the style sheet at Index only when its class is (or derives from) the one the kind needs.
    bool SetStyleSheet(int Index);
    // The style sheet at the stored index; null when there is none.
    CBrickStyleSheet* GetStyleSheet() const;
    int GetStyleSheetIndex() const { return m_StyleSheetIndex; }

    CJString m_Name;
    CFPoint m_BrickPosition;
    s32 m_StyleSheetIndex = 0;
    CBrickPlugInSimultaneous m_PlugIns;
    int m_bPlugInsStarted = 0;
    CSprite* m_pSprite = nullptr;

private:
    int m_bMoving = 0;
};
