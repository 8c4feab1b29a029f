// CBrickBase: the behaviour on every brick's sprite and the interface of the brick kinds.
#pragma once

#include "sprites/SpriteAI.h"

class CSprite;

// STAND-IN: the brick base is Bricks 1's (style sheets, hits, destruction, movement, plug-ins). This one answers
// what the playfield asks of a brick: whether it counts for round completion, whether the brick layer skips it,
// and the ball-in-play notice.
class CBrickBase : public CSpriteAI
{
    DECLARE_CLASS_INFO(CBrickBase)
    static void DeclareProperties() {}

public:
    CBrickBase() = default;

    void Update(CSprite* pWhich, int Context) override { UpdateNext(pWhich, Context); }
    void SyncCheck() override { SyncCheckNext(); }

    virtual bool CountsForRoundCompletion() { return m_bCountsForCompletion != 0; }
    virtual bool IsSkippedByBrickLayer() { return false; }
    virtual void OnBallInPlay() { ++m_NumBallInPlayNotices; }

    // The brick on a sprite: its first behaviour when that is a brick; null otherwise.
    static CBrickBase* GetBrick(CSprite* pSprite);

    int m_bCountsForCompletion = 1;
    int m_NumBallInPlayNotices = 0;
};
