// Game test fixtures: a data root with the default face, the blitters, the game's lists emptied; a game object
// without the engine start-up, with a test clock, test bricks, a test brick layer and tiny test rounds.
#pragma once

#include "foundation/Types.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "game/BrickBase.h"
#include "game/BrickLayer.h"
#include "rounds/BrickLayout.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

class CCommercial;
class CTavolin;
class CPlayfield;
class CMegOVision;
class CFont;
class CMainMenuOptions;

// The face, blitters and 16-bit depth every drawing test needs.
class GameDataTest : public DataRootTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// A brick that counts for completion unless told otherwise.
class CTestBrick : public CBrickBase
{
};

// A layout of Count test bricks in a row, built hidden as the brick layer asks.
class CTestLayout : public CBrickLayout
{
public:
    explicit CTestLayout(int Count = 3) : m_NumBricks(Count) {}
    void BuildPlayfield(bool Hidden) override;
    int m_NumBricks;
    int m_NumBuilds = 0;
};

// Counts its starts; the first update after Start (or Skip) shows the bricks and puts the ball in play.
class CTestBrickLayer : public CBrickLayer
{
public:
    void Start(CBrickLayout* pLayout) override;
    void Update() override;
    void Draw(CFrameInterface*) override {}
    bool IsActive() override { return m_bActive; }
    void Skip() override;
    int m_NumStarts = 0;
    bool m_bActive = false;
};

// A game object without the engine, its playfield and panel, a round set of test rounds and the test clock.
class GameObjectTest : public GameDataTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Adds a layout to the round list under Name; answers its index there.
    int AddRound(const char* Name, CTestLayout* pLayout);
    void UseTestBrickLayer();
    // The main menu's options at their defaults, as the object list has them (the menus' captions read them).
    CMainMenuOptions* AddMainMenuOptions();
    CPlayfield* GetWorld();

    static u32 s_Now;
    static u32 TestClock() { return s_Now; }

    std::unique_ptr<CTavolin> m_pGame;
    std::unique_ptr<CFont> m_pFont;
    CTestBrickLayer* m_pLayer = nullptr;
    CTestLayout m_Rounds[3];
};

// A game object whose windows are open on the program's screen: an 800 x 600 frame of 16 bits.
class GameWindowsTest : public GameObjectTest
{
protected:
    void SetUp() override;
    CFrame m_Target;
};

// A demo of Frames empty frames saved as Resources/<Name>.Demo below DataRoot, the clip list refreshed, and a
// commercial of that one clip added to the commercial list under Name.
CCommercial* AddClipCommercial(const std::string& DataRoot, const char* Name, int Frames);
