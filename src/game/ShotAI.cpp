// The shots' base and the straight shot.
#include "game/ShotAI.h"

#include "frames/Sequence.h"
#include "game/ListedItems.h"
#include "game/Playfield.h"
#include "properties/ChoiceProperty.h"
#include "properties/TemplateValueProperty.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

IMPLEMENT_ABSTRACT_CLASS_INFO(CShotAI, CHitterOfBricks, 0.0f)
IMPLEMENT_ABSTRACT_CLASS_INFO(CShotBasic, CShotAI, 0.0f)

namespace
{
// Shots live 30 seconds at most.
const u32 kShotLifetime = 1800;
// Above this the shot has left the play area.
const float kTopOfPlay = 10.0f;
} // namespace

void CShotAI::Launch(CLayeredSprite* pSprite)
{
    m_pSprite = pSprite;
    pSprite->AddAI(this);
    pSprite->SetDuration(kShotLifetime);
    if (CPlayfield* pPlayfield = GetPlayfield()) pPlayfield->m_pShots->AddSprite(pSprite);
}

CShotAI* CShotAI::GetShotAI(CSprite* pSprite)
{
    if (!pSprite || !pSprite->m_pAI || !pSprite->m_pAI->IsA(CShotAI::SGetClassInfo())) return nullptr;
    return static_cast<CShotAI*>(pSprite->m_pAI);
}

void CShotBasic::DeclareProperties()
{
    using C = CShotBasic;
    ADD_PROPERTY(C, JNEW CListProperty("Shot Sequence", JMEMBER_OFFSET(C, m_ShotSequence), 4, 0, &g_SequenceList,
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CFloatProperty("Shot Speed", "Pixels/Sec", JMEMBER_OFFSET(C, m_ShotSpeed), 4, 0,
                                        EDIT_MODE_EDITABLE, 500.0f, nullptr, 1.0f, 6000.0f, 0.0f));
}

CShotBasic::CShotBasic()
{
    InitializeProperties();
}

CShotBasic::~CShotBasic()
{
    DestroyProperties();
}

void CShotBasic::Launch(CLayeredSprite* pSprite)
{
    CShotAI::Launch(pSprite);
    // The shot is drawn and collides through its one layer.
    if (CSequence* pSequence = GetListedSequence(m_ShotSequence)) pSprite->AddLayer(pSequence);
    pSprite->m_Velocity = CFPoint(0.0f, -m_ShotSpeed / 60.0f);
    pSprite->m_Friction = 1.0f;
}

void CShotBasic::Update(CSprite* pWhich, int)
{
    // The sprite's own motion moves the shot; nothing after it in the chain runs.
    if (pWhich->m_Position.y < kTopOfPlay) pWhich->m_Flags |= SPRITE_FLAG_DEAD;
}
