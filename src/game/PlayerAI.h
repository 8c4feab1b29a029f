// CPlayerAI: the behaviour of the player's ship: steering, banking, thrusters, the shield, serving and catching
// balls, the accessory, and the lightning it draws.
#pragma once

#include "game/PointerToBeNulled.h"
#include "math/FPoint.h"
#include "sprites/SpriteAI.h"

class CBallAI;
class CColor;
class CConfigControl;
class CFrameInterface;
class CLayeredSprite;
class CNetworkMessageStream;
class CPowerUpBombBall;
class CShipAccessory;
class CSound;
class CSprite;
class CSpriteLayer;

// The ship sprite carries seven layers: 0 the body (its frame shows the bank), 1 the shield (offset by its lag and
// its bump), 2 and 3 the left and right thrusters, 4, 5 and 6 the left, right and top gun. The ship is where the
// mouse or the joystick points, on x from 35 to 602; its y stays where the playfield put it. A ship without a
// control set is a preview: it only animates its body. Main thread only.
class CPlayerAI : public CSpriteAI
{
    DECLARE_CLASS_INFO(CPlayerAI)
    static void DeclareProperties() {}

public:
    enum
    {
        kLayerBody = 0,
        kLayerShield = 1,
        kLayerLeftThruster = 2,
        kLayerRightThruster = 3,
        kLayerLeftGun = 4,
        kLayerRightGun = 5,
        kLayerTopGun = 6,
        kNumLayers = 7,
        kNormalShipSize = 2,
        kMaxShipSize = 4
    };

    CPlayerAI() = default;
    // Builds the seven layers on pSprite (ShipSequence: the body's index in the sequence list) and makes looping
    // private copies of the two catch hums. The caller adds the behaviour to the sprite.
    CPlayerAI(CSprite* pSprite, CConfigControl* pControls, int ShipSequence);
    ~CPlayerAI() override;

    void Update(CSprite* pWhich, int Context) override;
    // The catch field, the bomb charger's bolts and the two arcs joining the body to the shield.
    void Draw(CSprite* pWhich, CFrameInterface* pDest) override;
    void SyncCheck() override { SyncCheckNext(); }

    // The behaviour of the first sprite of the playfield's ship list; null when there is none.
    static CPlayerAI* GetPlayerAI();
    // The ship behaviour on pSprite: its first behaviour when that is a ship; null otherwise.
    static CPlayerAI* GetPlayerAI(CSprite* pSprite);

    // The body takes that sequence of the sequence list, keeping its frame.
    void SetShipArt(int SequenceIndex);
    float GetShieldCentreX(CSprite* pShip) const;
    // A ball's bounce pushes the shield down: 3.5 pixels (1.5 for a small ball), 10 at most.
    void BumpShield(CSprite* pShip, CSprite* pBall);
    // A ball touches the ship: caught (true) in catch mode when no ball is held, the fire control is neither
    // pressed nor held and the ball has bounced since its launch and is not inert; false lets it bounce.
    bool TryCatchBall(CSprite* pShip, CSprite* pBall);
    // Sets off every charged bomb of the live balls at once; true when any went off.
    bool DetonateBombBalls();
    // The ship holds pBall on its shield: at (20, -23) from the shield's centre when serving, else where it is;
    // then moved up until it no longer touches the ship (at most the play area's height).
    void CatchBall(CSprite* pShip, CSprite* pBall, bool bServePosition);
    // Launches the held ball straight up, turned by where it sits on the shield; it has not bounced since.
    void ReleaseBall(CSprite* pShip);
    // KeepPosition false also forgets the held ball, the last x, the shield's bump, the bank and the bomb charger.
    // Catch mode, ship size and accessory are cleared either way.
    void ResetForServe(CSprite* pShip, bool bKeepPosition);

    // Ship size 0 to 4, 2 normal.
    void Expand();
    void Shrink();
    void SetNormalSize() { m_ShipSize = kNormalShipSize; }
    int GetShipSize() const { return m_ShipSize; }
    void EnableBallCatch() { m_bCanCatch = 1; }
    void DisableBallCatch() { m_bCanCatch = 0; }
    bool CanCatch() const { return m_bCanCatch != 0; }
    // Index of a bomb-ball power-up type whose charger the ship shows; an index that names no type clears it.
    void SetBombCharger(int PowerUpType);
    void ClearBombCharger() { m_BombCharger = -1; }
    // Takes p over (null: none) and deletes the one mounted before, hiding the gun layers; the caller then attaches
    // the new one.
    void SetAccessory(CShipAccessory* p);
    CShipAccessory* GetAccessory() const { return m_pAccessory; }
    bool HasAccessory() const { return m_pAccessory != nullptr; }
    // A star fish that found no ball waits on the ship, which hands it to a ball as soon as one takes it.
    void AddPendingStarFish() { ++m_PendingStarFish; }
    void ClearPendingStarFish() { m_PendingStarFish = 0; }
    int GetPendingStarFish() const { return m_PendingStarFish; }

    float GetBank() const { return m_Bank; }
    // Bolts of lightning from From to To, Count (1 to 5) of them, each broken at random along one normal; written
    // into a demo being recorded as its ends, colour and count.
    static void DrawElectricity(CFrameInterface* pFrame, const CFPoint& From, const CFPoint& To, const CColor& Colour,
                                int Count);
    // The demo block's reader: checks every field and draws into the playback frame; a short block draws nothing.
    static void DrawElecticityFromStream(CNetworkMessageStream* pStream);

    CLayeredSprite* m_pSprite = nullptr;
    CConfigControl* m_pControls = nullptr;
    float m_LastX = -1.0f;
    int m_ShipSize = kNormalShipSize;
    float m_Bank = 0.5f;
    int m_bControlsReversed = 0;
    int m_bCanCatch = 0;
    int m_BombCharger = -1;
    CPointerToBeNulled<CSprite> m_pHeldBall;
    CFPoint m_HeldOffset;
    CShipAccessory* m_pAccessory = nullptr;
    int m_PendingStarFish = 0;
    CSound* m_pCanCatchSound = nullptr;
    CSound* m_pHoldSound = nullptr;

private:
    // The ship's layer Index, one of the seven the constructor made.
    CSpriteLayer* Layer(int Index) const;
    void SetHeldBall(CSprite* pBall);
    void SetPosition(float X);
    void OnFire();
    // The charger's overlay on the ship and its bolts to the uncharged bomb balls near it.
    void DrawBombCharger(CPowerUpBombBall* pCharger, CSprite* pShip, CFrameInterface* pDest);
    void UpdateAnimation();
    void UpdateShield();
    void StartThruster(int LayerIndex);
    void UpdateThruster(int LayerIndex, float Movement, float Direction);
    void PlaceHeldBall();
    float GetPoleHalfWidth() const;
    CFPoint GetShieldCentre() const;
    static void DrawBolt(CFrameInterface* pFrame, const CFPoint& A, const CFPoint& B, const CFPoint& Normal, float S,
                         const CColor& Colour);

    int m_CanCatchSoundIndex = -1;
    int m_HoldSoundIndex = -1;
};

// The horizontal input as the ship's x: Fraction 0 (left) to 1 (right) over 35..602, mirrored when reversed.
float ShipXFromInput(float Fraction, bool bReversed);
// The selectable ships' long sequence names lead to their current looks when the sequence list lacks the short
// names; called once the sequence list is initialised.
void AddShipSequenceRemaps();

// Hands a star fish the ship holds to a ball (the star-fish brick installs it: the star fish is its ball plug-in);
// false when there is no ball to take it. Until it is installed the ship keeps its star fish.
void SetStarfishGiver(bool (*pGiver)(const CFPoint* pNear));
