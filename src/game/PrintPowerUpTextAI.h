// CPrintPowerUpTextAI: a text (a power-up's name, a bonus line) that rises from where it happened and fades out;
// CPowerUpTextDisplayOptions, how every such text looks (the general object "Power Up Text Display Options").
#pragma once

#include "foundation/JString.h"
#include "sprites/BackgroundSprite.h"

class CFPoint;

class CPowerUpTextDisplayOptions : public CObject
{
    DECLARE_CLASS_INFO(CPowerUpTextDisplayOptions)
    static void DeclareProperties();

public:
    CPowerUpTextDisplayOptions();
    ~CPowerUpTextDisplayOptions() override;

    s32 m_Font = 0; // index of the font list; 0 is none
    float m_DisplayTime = 2.0f;
    float m_RemainOpaque = 75.0f; // percent of the display time
    float m_Speed = 10.0f;        // pixels per second
    float m_SpeedIncreasePerMultipleItems = 1.0f;
    s32 m_MaxHeightToDrawAt = 600;
};

// The general object, or the defaults when the data has none (or one of another class).
CPowerUpTextDisplayOptions* GetPowerUpTextDisplayOptions();

// Texts created so far.
extern int g_PowerUpTextSerial;

// Each text ages one update per update, and faster by the number of texts made after it, so older texts clear the
// way for newer ones.
class CPrintPowerUpTextAI : public CSpriteAIBackground
{
    DECLARE_CLASS_INFO(CPrintPowerUpTextAI)
    static void DeclareProperties() {}

public:
    CPrintPowerUpTextAI() = default;
    explicit CPrintPowerUpTextAI(const CJString& Text);

    // A sprite of the playfield's foreground list carrying the text at Position; null without a playfield.
    static CSprite* Spawn(const CFPoint* Position, const CJString& Text);

    void OnAttached(CSprite* pSprite) override;
    void Update(CSprite* pWhich, int Context) override;
    void Draw(CSprite* pSprite, CFrameInterface* pFrame) override;
    void SyncCheck() override;

    // Where the text's centre and top are drawn now, for a text Width pixels wide in a font of PointSize.
    void GetDrawPosition(CSprite* pSprite, int Width, int PointSize, int* pX, int* pY) const;
    // 1 while opaque, then down to 0.
    float GetOpacity() const;

    CJString m_Text;
    float m_TimeLeft = 0.0f;
    int m_Serial = 0;
};
