// The rising power-up texts and their display options.
#include "game/PrintPowerUpTextAI.h"

#include "blit/BlitType.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "game/GeneralObjects.h"
#include "game/Playfield.h"
#include "math/FPoint.h"
#include "properties/ChoiceProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "sprites/Background.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"
#include "sprites/SyncCheck.h"

// Shows short texts that rise and fade over the play area. Spawn wraps a text in a sprite of the
// foreground list; OnAttached starts its countdown, Update runs it down and flags the sprite dead,
// and Draw works out opacity and height from the time left. The texts share the display options,
// the blend mask and this serial, which goes up by one per text: its distance from a text's own
// number tells how many newer texts there are.
int g_PowerUpTextSerial = 0;

IMPLEMENT_CLASS_INFO(CPowerUpTextDisplayOptions, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CPrintPowerUpTextAI, CSpriteAIBackground, 1.0f)

void CPowerUpTextDisplayOptions::DeclareProperties()
{
    using C = CPowerUpTextDisplayOptions;
    ADD_PROPERTY(C, JNEW CListProperty("Font To Print With", JMEMBER_OFFSET(C, m_Font), 4, 0, &g_FontList,
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C,
                 JNEW CFloatProperty("Display Time", JMEMBER_OFFSET(C, m_DisplayTime), 4, 0, EDIT_MODE_EDITABLE, 2.0f));
    ADD_PROPERTY(
        C, JNEW CFloatProperty("Remain Opaque", JMEMBER_OFFSET(C, m_RemainOpaque), 4, 0, EDIT_MODE_EDITABLE, 75.0f));
    ADD_PROPERTY(C, JNEW CFloatProperty("Speed", JMEMBER_OFFSET(C, m_Speed), 4, 0, EDIT_MODE_EDITABLE, 10.0f));
    ADD_PROPERTY(C, JNEW CFloatProperty("Speed Increase Per Multiple Items",
                                        JMEMBER_OFFSET(C, m_SpeedIncreasePerMultipleItems), 4, 0, EDIT_MODE_EDITABLE,
                                        1.0f));
    ADD_PROPERTY(C, JNEW CIntProperty("Max Height To Draw At", JMEMBER_OFFSET(C, m_MaxHeightToDrawAt), 4, 0,
                                      EDIT_MODE_EDITABLE, 600));
}

CPowerUpTextDisplayOptions::CPowerUpTextDisplayOptions()
{
    InitializeProperties();
}

CPowerUpTextDisplayOptions::~CPowerUpTextDisplayOptions()
{
    DestroyProperties();
}

CPowerUpTextDisplayOptions* GetPowerUpTextDisplayOptions()
{
    return GetGeneralObjectOrDefaults<CPowerUpTextDisplayOptions>("Power Up Text Display Options");
}

namespace
{
// The text draws itself; its sprite shows one blank frame, so that nothing of the sequence list shows under it.
CSequence* GetBlankSequence()
{
    // Built on the first call, at the bit depth of that moment, then shared by the text sprites
    // and kept until the program ends.
    static CSequence* s_pBlank = nullptr;
    if (!s_pBlank)
    {
        s_pBlank = JNEW CSequence;
        CFrame* pFrame = JNEW CFrame;
        pFrame->Create(1, 1, GetGameBitDepth());
        pFrame->FillWithByte(0);
        s_pBlank->AddFrame(pFrame, false, false);
    }
    return s_pBlank;
}

CBlitType* GetTransparentMask()
{
    CBlitTypeList* pList = GetBlitTypeList();
    const int Index = pList->Find("Transparent Mask", -1);
    return Index >= 0 ? pList->GetValue(Index) : nullptr;
}
} // namespace

CPrintPowerUpTextAI::CPrintPowerUpTextAI(const CJString& Text) : m_Text(Text), m_Serial(++g_PowerUpTextSerial) {}

CSprite* CPrintPowerUpTextAI::Spawn(const CFPoint* Position, const CJString& Text)
{
    CPlayfield* pPlayfield = GetPlayfield();
    // Checked before the AI is made, so a call without a playfield uses up no serial and speeds up
    // no other text.
    if (!pPlayfield) return nullptr;
    CSprite* pSprite = JNEW CSprite;
    pSprite->AddAI(JNEW CPrintPowerUpTextAI(Text));
    pSprite->SetPosition(*Position);
    pSprite->UseSequence(GetBlankSequence());
    pSprite->m_pBlitType = GetTransparentMask();
    pPlayfield->m_pForegroundSprites->AddSprite(pSprite);
    return pSprite;
}

void CPrintPowerUpTextAI::OnAttached(CSprite* pSprite)
{
    pSprite->m_Friction = 1.0f;
    // Fixes the countdown at the display time of this moment. A later change of that option leaves
    // it alone but still shifts opacity and height, which read the option again.
    m_TimeLeft = GetPowerUpTextDisplayOptions()->m_DisplayTime;
}

void CPrintPowerUpTextAI::Update(CSprite* pWhich, int)
{
    const CPowerUpTextDisplayOptions* pOptions = GetPowerUpTextDisplayOptions();
    const int Newer = g_PowerUpTextSerial - m_Serial;
    // One update takes off 1/60, plus as much again per newer text at the default increase.
    // Starting from 2.0, the newest text lasts about 120 updates and one with a single newer text
    // about 60. The rise follows the time left, so older texts climb faster too.
    m_TimeLeft -= (1.0f + static_cast<float>(Newer) * pOptions->m_SpeedIncreasePerMultipleItems) / 60.0f;
    if (m_TimeLeft < 0.0f) pWhich->m_Flags |= SPRITE_FLAG_DEAD;
}

float CPrintPowerUpTextAI::GetOpacity() const
{
    const CPowerUpTextDisplayOptions* pOptions = GetPowerUpTextDisplayOptions();
    // A fade span of 0 (opaque for the whole time, or no display time) would divide by 0: opaque throughout.
    const float FadeSpan = pOptions->m_DisplayTime * (1.0f - pOptions->m_RemainOpaque * 0.01f);
    if (!(FadeSpan > 0.0f)) return m_TimeLeft >= 0.0f ? 1.0f : 0.0f;
    // With a display time of 2.0 and 75 percent opaque the span is 0.5: 1.0 left gives 2, cut to
    // 1, and 0.25 left gives half opacity.
    const float Opacity = m_TimeLeft / FadeSpan;
    return Opacity > 1.0f ? 1.0f : Opacity < 0.0f ? 0.0f : Opacity;
}

void CPrintPowerUpTextAI::GetDrawPosition(CSprite* pSprite, int Width, int PointSize, int* pX, int* pY) const
{
    const CPowerUpTextDisplayOptions* pOptions = GetPowerUpTextDisplayOptions();
    int y =
        static_cast<int>(pSprite->m_Position.y < 0.0f ? pSprite->m_Position.y - 0.5f : pSprite->m_Position.y + 0.5f);
    // The cap holds the starting height, before the rise is taken off. From y 650 with the cap at
    // 600, 1.0 of 2.0 left, speed 10 and point size 20, the top is 600 - 10 - 20 = 570.
    if (y > pOptions->m_MaxHeightToDrawAt) y = pOptions->m_MaxHeightToDrawAt;
    *pY = y - static_cast<int>((pOptions->m_DisplayTime - m_TimeLeft) * pOptions->m_Speed) - PointSize;
    int x =
        static_cast<int>(pSprite->m_Position.x < 0.0f ? pSprite->m_Position.x - 0.5f : pSprite->m_Position.x + 0.5f);
    CRect Area = kScoreBoardPlayArea;
    if (CPlayfield* pPlayfield = GetPlayfield()) Area = pPlayfield->m_PlayArea;
    if (x < Area.left + Width / 2 + 4) x = Area.left + Width / 2 + 4;
    // Comes after the left limit, so a text wider than the area is held at the right edge and
    // sticks out on the left.
    if (x > Area.right - Width / 2 - 4) x = Area.right - Width / 2 - 4;
    *pX = x;
}

void CPrintPowerUpTextAI::Draw(CSprite* pSprite, CFrameInterface* pFrame)
{
    const CPowerUpTextDisplayOptions* pOptions = GetPowerUpTextDisplayOptions();
    // No display time means no text at all.
    if (!(pOptions->m_DisplayTime > 0.0f)) return;
    CFont* pFont = pOptions->m_Font > 0 ? g_FontList.GetItem(pOptions->m_Font) : nullptr;
    if (!pFont) return;
    CBlitType* pMask = GetTransparentMask();
    if (pMask) pMask->SetBlendLevel(GetOpacity());
    int x, y;
    GetDrawPosition(pSprite, pFont->GetTextWidth(m_Text), pFont->GetPointSize(), &x, &y);
    pFont->DrawText(pFrame, x, y, m_Text, 1);
    // The mask is one object from the shared list, so its level goes back to full; otherwise
    // whatever is drawn with it next would take over this text's fade.
    if (pMask) pMask->SetBlendLevel(1.0f);
}

void CPrintPowerUpTextAI::SyncCheck()
{
    // The one member that changes from update to update; opacity and rise follow from it.
    SyncCheckFloat(m_TimeLeft);
    SyncCheckNext();
}
