// The stand-in brick layer.
#include "bricks/BrickLayer.h"

#include "game/Playfield.h"
#include "rounds/BrickLayout.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"

// Runs the laying as two calls: Start builds the layout and sets m_bActive, and the next Update
// goes through Skip, which clears the flag, reveals the bricks and starts the ball.
IMPLEMENT_CLASS_INFO(CBrickLayer, CObject, 1.0f)

void CBrickLayer::Start(CBrickLayout* pLayout)
{
    if (pLayout) pLayout->BuildPlayfield(true);
    m_bActive = true;
}

void CBrickLayer::Update()
{
    if (m_bActive) Skip();
}

void CBrickLayer::Skip()
{
    if (!m_bActive) return;
    // Cleared first, so a second Skip returns early.
    m_bActive = false;
    RevealAllBricks();
    if (CPlayfield* pPlayfield = GetPlayfield()) pPlayfield->StartBallInPlay();
}

void CBrickLayer::RevealAllBricks()
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield) return;
    for (CSprite* pSprite = pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
        pSprite->SetVisible(true);
}
