// CLayeredSprite: a sprite drawn as a stack of CSpriteLayer, each with its own sequence, fraction and offset; and
// the sound triggers that sprites record into demos.
#pragma once

#include "foundation/List.h"
#include "foundation/PooledClassBase.h"
#include "sprites/Sprite.h"

class CSequence;

enum : u32
{
    SPRITE_LAYER_VISIBLE = 0x01,
    SPRITE_LAYER_SOLID = 0x02
};

// A layer runs through its sequence by a fraction from 0 to 1, so animations keep their speed whatever their
// frame count; -1 means the frame index was set directly.
// Set while the editor shows a round's layout: animations then start at their first frame, so the layout looks the
// same every time.
extern bool g_bShowingLayoutInEditor;

class CSpriteLayer : public CPooledClassBase
{
public:
    explicit CSpriteLayer(CSequence* pSequence) : m_pSequence(pSequence) {}

    void SetSequence(CSequence* pSequence);
    void SetFraction(float Fraction);
    // A phase from the game's random generator; 0, drawing nothing from it, while a layout is shown in the editor.
    void SetRandomFraction();
    void SetFrameIndex(u32 Index);
    CFrame* GetFrame() const;
    int GetSequenceIndex() const;
    float GetFractionPerUpdate() const;
    // True once the end is reached.
    bool AdvanceFraction(float Delta);
    bool UpdateOnce() { return AdvanceFraction(GetFractionPerUpdate()); }
    void AdvanceLooping(float Delta);
    void UpdateLooping() { AdvanceLooping(GetFractionPerUpdate()); }

    CSequence* m_pSequence;
    u32 m_FrameIndex = 0;
    float m_Fraction = 0.0f;
    u32 m_Flags = SPRITE_LAYER_VISIBLE | SPRITE_LAYER_SOLID;
    // For the game's own layer positions; not read here.
    CFPoint m_FloatOffset;
    CPoint m_Offset;
};

class CLayeredSprite : public CSprite
{
public:
    CLayeredSprite() = default;
    ~CLayeredSprite() override;

    void Draw(CFrameInterface* pDest) override;
    void DrawShadow(CFrameInterface* pDest) override;
    void Update() override;
    void GetFrameRect(CRect* pOut) override;
    const CFPoint* GetPrevPosition() override { return &m_PrevPosition; }
    void SetPrevPosition(const CFPoint& Position) override { m_PrevPosition = Position; }
    CFrame* GetCurFrame() override;
    int GetNumLayers() override { return static_cast<int>(m_Layers.GetNumItems()); }
    CFrame* GetLayerFrame(int LayerNumber) override;
    CPoint GetLayerOffset(int LayerNumber) override;
    bool TestLayerFlags(int LayerNumber, u32 Mask) override;
    virtual void StorePrevPosition() { m_PrevPosition = m_Position; }

    int AddLayer(CSequence* pSequence);
    int AddLayer(CSequence* pSequence, int) { return AddLayer(pSequence); }
    CSpriteLayer* GetLayer(int Index) { return m_Layers[static_cast<u32>(Index)]; }

    // Sound triggers of the global sound list, recorded into demos; 0 and -1 play nothing.
    static void PlaySound(int Index);
    static void PlaySoundByName(const char* Name);
    static void PlaySoundFromStream(CNetworkMessageStream* pStream);

    CList<CSpriteLayer*> m_Layers;
    // (-9999, -9999) until the first update: the polygon passes skip the sprite until then.
    CFPoint m_PrevPosition{-9999.0f, -9999.0f};
};
