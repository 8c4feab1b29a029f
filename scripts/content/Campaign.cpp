// The campaign's rounds "Tavolin 06 ..." to "Tavolin 30 ...": the first rounds each bring in one brick kind, the later
// ones combine them with moving and scripted bricks and power-up bricks, each with its five rings and its thumbnail.
#include "Content.h"
#include "ContentAudio.h"
#include "ContentCanvas.h"

#include "blit/BlitFilterScale.h"
#include "bricks/BrickChangeArea.h"
#include "bricks/BrickPathPolygon.h"
#include "bricks/BrickPowerup.h"
#include "bricks/BrickStarfish.h"
#include "bricks/ChangeSelfPlugIn.h"
#include "files/File.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "game/Action.h"
#include "game/BrickBase.h"
#include "game/BrickPlugInContainers.h"
#include "game/BrickStyleSheet.h"
#include "game/Playfield.h"
#include "game/PowerUpBase.h"
#include "math/Random.h"
#include "rounds/BrickLayout.h"
#include "scripting/BlendPositionsPlugIn.h"
#include "scripting/MoveAlongPathPlugIn.h"
#include "scripting/MovePlugIns.h"
#include "scripting/OrbitPlugIn.h"
#include "scripting/ScriptPosition.h"
#include "scripting/SelfDestructPlugIns.h"
#include "scripting/TriggerPlugIns.h"
#include "scripting/WaitPlugIns.h"
#include "sound/SoundList.h"
#include "sprites/Background.h"
#include "sprites/ParticleGenerator.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;
// Bricks are 32 by 18; the rounds lay them on a grid of 40 by 24 from the play area's left.
constexpr float kCellWidth = 40.0f, kCellHeight = 24.0f, kLeft = 78.0f;

// ---- Building rounds ------------------------------------------------------------------------------------------
class CRound
{
public:
    explicit CRound(const char* DisplayName)
    {
        m_Layout.SetPropertiesToDefaults();
        m_Layout.m_DisplayName.m_English = DisplayName;
        m_Layout.m_Author = "Tavolin";
        m_Layout.m_BackgroundType = CBackgroundDefinitionList::Instance()->Find("Backgrounds/Common/Common", -1);
        if (m_Layout.m_BackgroundType < 0) m_Layout.m_BackgroundType = 0;
    }

    // A brick of the named style sheet centred at (x, y); null (reported, and the round fails) when there is none.
    CBrickBase* Add(const char* Sheet, float x, float y)
    {
        CBrickStyleSheetArray* pSheets = CBrickStyleSheetArray::Instance();
        const int Index = pSheets->Find(Sheet, -1);
        if (Index <= 0)
        {
            std::fprintf(stderr, "The style sheet %s is missing\n", Sheet);
            m_bFailed = true;
            return nullptr;
        }
        CBrickBase* pBrick =
            static_cast<CBrickBase*>(pSheets->GetItem(Index)->GetBrickClassInfo()->CreateObject(__FILE__, __LINE__));
        pBrick->SetPropertiesToDefaults();
        pBrick->m_Name = m_Layout.MakeUniqueBrickName(CJString());
        pBrick->m_BrickPosition = CFPoint(x - 34.0f, y - 23.0f);
        pBrick->m_StyleSheetIndex = Index;
        m_Layout.m_InitialBrickLayout.Add(pBrick);
        return pBrick;
    }
    // The cell at row r and column c of the grid (column 0 at the left, row 0 at the top).
    CBrickBase* Cell(const char* Sheet, int r, int c) { return Add(Sheet, X(c), Y(r)); }
    // Rows by columns of cells; Pick names each cell's style sheet, or null to leave it empty.
    void Grid(int Rows, int Columns, const std::function<const char*(int r, int c)>& Pick)
    {
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c)
                if (const char* Sheet = Pick(r, c)) Cell(Sheet, r, c);
    }
    static float X(float Column) { return kLeft + kCellWidth * Column; }
    static float Y(float Row) { return 70.0f + kCellHeight * Row; }

    // The round's rings in open cells (row, column), where balls pass on their way to the bricks; a ring laid on a
    // brick is reported and the round fails.
    void Rings(std::initializer_list<std::pair<float, float>> Cells)
    {
        for (const auto& [Row, Column] : Cells)
        {
            const CFPoint At(X(Column) - 34.0f, Y(Row) - 23.0f);
            for (u32 i = 0; i < m_Layout.m_InitialBrickLayout.GetNumItems(); ++i)
            {
                const CFPoint Other = m_Layout.m_InitialBrickLayout[i]->m_BrickPosition;
                if (std::fabs(Other.x - At.x) < kCellWidth && std::fabs(Other.y - At.y) < kCellHeight)
                {
                    std::fprintf(stderr, "A ring of %s at row %g, column %g lies on a brick\n",
                                 m_Layout.GetDisplayName().GetpChars(), Row, Column);
                    m_bFailed = true;
                }
            }
            Add("Coin", X(Column), Y(Row));
        }
    }

    bool Write(const char* File)
    {
        // Every round of the ring game holds five rings.
        const int Coin = CBrickStyleSheetArray::Instance()->Find("Coin", -1);
        int NumRings = 0;
        for (u32 i = 0; i < m_Layout.m_InitialBrickLayout.GetNumItems(); ++i)
            NumRings += Coin > 0 && m_Layout.m_InitialBrickLayout[i]->m_StyleSheetIndex == Coin;
        if (NumRings != 5)
        {
            std::fprintf(stderr, "%s holds %d rings, not five\n", File, NumRings);
            return false;
        }
        if (m_bFailed || !CaptureThumbnail()) return false;
        return WriteObject(&m_Layout, std::string("Resources/") + File + ".Tavolin");
    }

    CBrickLayout m_Layout;

private:
    // The thumbnail as the game captures it: the round built on a playfield of its own and drawn over the plain
    // backdrop, the capture area scaled down. Stored as of the layout's checksum, so the game keeps it until the
    // round changes.
    bool CaptureThumbnail()
    {
        CPlayfield Playfield;
        CPlayfield* pBefore = GetPlayfield();
        SetPlayfield(&Playfield);
        // Bricks start their animations at random frames: the same seeds draw the same picture every time.
        g_Random.Seed(1);
        g_Random2.Seed(1);
        m_Layout.BuildPlayfield(false);
        CFrame Screen;
        bool bMade = Screen.Create(800, 600, GetGameBitDepth());
        if (bMade)
        {
            Playfield.DrawStaticLayers(&Screen);
            Playfield.Draw(&Screen);
            CFrame Captured;
            CRect Source;
            m_Layout.GetCaptureRect(&Source);
            CRect Dest(0, 0, CBrickLayout::kThumbnailWidth, CBrickLayout::kThumbnailHeight);
            bMade = Captured.Create(CBrickLayout::kThumbnailWidth, CBrickLayout::kThumbnailHeight, GetGameBitDepth());
            if (bMade) Captured.Blit(&Screen, &Source, &Dest, &GetBlitFilterScale());
            bMade = bMade && m_Layout.EncodeThumbnail(&Captured);
        }
        Playfield.StopWorld();
        SetPlayfield(pBefore);
        if (!bMade)
        {
            std::fprintf(stderr, "The thumbnail of %s could not be made\n", m_Layout.GetDisplayName().GetpChars());
            return false;
        }
        m_Layout.m_CRCAtLastCapture = m_Layout.ComputeLayoutCRC();
        return true;
    }

    bool m_bFailed = false;
};

// Plug-ins, each with its defaults and then what the round sets.
template <class T> T* Make()
{
    T* p = JNEW T;
    p->SetPropertiesToDefaults();
    return p;
}

CScriptPosition* Relative(float dx, float dy)
{
    auto* p = Make<CScriptPositionPointRelativeToBrickStartingPosition>();
    p->m_Position = CFPoint(dx, dy);
    return p;
}

CScriptPosition* Absolute(float x, float y)
{
    auto* p = Make<CScriptPositionAbsolutePoint>();
    p->m_Position = CFPoint(x, y);
    return p;
}

CScriptPosition* Named(const char* Name)
{
    auto* p = Make<CScriptPositionNamedObject>();
    p->m_Reference.m_Name = Name;
    return p;
}

void Attach(CBrickBase* pBrick, CBrickPlugIn* pPlugIn)
{
    if (pBrick)
        pBrick->AddPlugIn(pPlugIn);
    else
        delete pPlugIn;
}

CBrickPlugIn* Orbit(float dx, float dy, float Seconds)
{
    auto* p = Make<CBrickPlugInOrbit>();
    delete p->m_pCenter;
    p->m_pCenter = Relative(dx, dy);
    p->m_SecondsPerRotation = Seconds;
    return p;
}

CBrickPlugIn* Shuttle(CScriptPosition* pFrom, CScriptPosition* pTo, float Seconds)
{
    auto* p = Make<CBrickPlugInMoveBetweenPoints>();
    delete p->m_pPoint1;
    delete p->m_pPoint2;
    p->m_pPoint1 = pFrom;
    p->m_pPoint2 = pTo;
    p->m_TimeToCompleteOneLeg = Seconds;
    return p;
}

CAction* Sound(const char* Name)
{
    auto* p = Make<CActionPlaySound>();
    const int Index = g_SoundList.Find(Name, -1);
    p->m_Sound = Index > 0 ? static_cast<u32>(Index) : 0u;
    return p;
}

// The index of the power-up type Name; 0 (none) when the list lacks it.
s32 PowerUp(const char* Name)
{
    const int Index = CPowerUpTypeArray::Instance()->Find(Name, -1);
    if (Index <= 0) std::fprintf(stderr, "The power-up %s is missing\n", Name);
    return Index > 0 ? Index : 0;
}

// A power-up brick that always lets one of Types fall.
CBrickBase* PowerUpBrick(CRound& Round, float x, float y, std::initializer_list<const char*> Types)
{
    CBrickBase* pBrick = Round.Add("Power-Up Brick", x, y);
    if (auto* pPowerUp = dynamic_cast<CBrickPowerup*>(pBrick))
        for (const char* Type : Types)
            if (const s32 Index = PowerUp(Type)) pPowerUp->m_PowerUpWhiteList.Add(Index);
    return pBrick;
}

const char* const kColours[] = {"Normal", "Normal Red", "Normal Green", "Normal Gold"};
const char* Colour(int i)
{
    return kColours[((i % 4) + 4) % 4];
}

// ---- The rounds -----------------------------------------------------------------------------------------------
using MakeRound = std::function<void(CRound&)>;
struct SRoundFile
{
    const char* File;
    const char* DisplayName;
    MakeRound Make;
};

const SRoundFile kRounds[] = {
    // The first group: one new kind each.
    {"Tavolin 06 Gifts", "Gifts",
     [](CRound& R) {
         R.Grid(4, 13, [](int r, int c) { return r == 3 && c % 4 == 2 ? nullptr : Colour(3 - r); });
         // Three power-up bricks in the gaps of the lowest row, each with a gift that helps.
         PowerUpBrick(R, R.X(2), R.Y(3), {"Expand Paddle"});
         PowerUpBrick(R, R.X(6), R.Y(3), {"Split Ball"});
         PowerUpBrick(R, R.X(10), R.Y(3), {"Extra Ball"});
         R.Rings({{5, 1}, {5, 11}, {6, 4}, {6, 8}, {7, 6}});
     }},
    {"Tavolin 07 Chain Reaction", "Chain Reaction",
     [](CRound& R) {
         R.Grid(5, 13, [](int r, int c) { return (r == 2 && c % 4 == 2) ? "Exploder" : Colour(r); });
         R.Rings({{6, 2}, {6, 6}, {6, 10}, {8, 4}, {8, 8}});
     }},
    {"Tavolin 08 Armour Plate", "Armour Plate",
     [](CRound& R) {
         R.Grid(5, 13, [](int r, int c) { return r == 4 ? (c % 2 ? "Three Hit" : nullptr) : Colour(c / 3); });
         R.Rings({{4, 2}, {4, 4}, {4, 6}, {4, 8}, {4, 10}});
     }},
    {"Tavolin 09 Ball Works", "Ball Works",
     [](CRound& R) {
         R.Grid(4, 13, [](int r, int c) { return (r == 3 && (c == 3 || c == 9)) ? "Ball Factory" : Colour(r + 1); });
         R.Rings({{5, 1}, {5, 11}, {6, 4}, {6, 8}, {7, 6}});
     }},
    {"Tavolin 10 Ring Road", "Ring Road",
     [](CRound& R) {
         R.Grid(6, 13, [](int r, int c) {
             if (r == 5) return c % 3 == 0 ? "Coin" : static_cast<const char*>(nullptr);
             return (r + c) % 2 ? Colour(r) : nullptr;
         });
     }},
    // The second group: more kinds, two at a time.
    {"Tavolin 11 Magnetism", "Magnetism",
     [](CRound& R) {
         R.Grid(4, 13, [](int r, int c) { return Colour(3 - r + c / 5); });
         R.Cell("Magnet", 5, 1);
         R.Cell("Magnet", 5, 11);
         R.Cell("Magnet", 6, 4);
         R.Cell("Magnet", 6, 8);
         R.Rings({{5, 3}, {5, 6}, {5, 9}, {7, 2}, {7, 10}});
     }},
    {"Tavolin 12 Production Line", "Production Line",
     [](CRound& R) {
         R.Grid(3, 13, [](int r, int c) { return c % 6 == 0 ? nullptr : Colour(r); });
         R.Cell("Factory", 0, 0);
         R.Cell("Factory", 0, 12);
         R.Cell("Factory Shutdown", 4, 6);
         R.Rings({{6, 1}, {5, 3}, {6, 6}, {5, 9}, {6, 11}});
     }},
    {"Tavolin 13 Change Of Heart", "Change Of Heart",
     [](CRound& R) {
         R.Grid(6, 13, [](int r, int c) {
             if (r == 2 && (c == 3 || c == 9)) return "Change Area";
             return r < 2 || r > 3 || c % 2 ? Colour(c / 2) : static_cast<const char*>(nullptr);
         });
         // The change areas turn the bricks around them gold rather than wiping them out unseen.
         const int Gold = CBrickStyleSheetArray::Instance()->Find("Normal Gold", 0);
         for (u32 i = 0; i < R.m_Layout.m_InitialBrickLayout.GetNumItems(); ++i)
             if (auto* pChanger = dynamic_cast<CBrickChangeArea*>(R.m_Layout.m_InitialBrickLayout[i]))
                 pChanger->m_ChangeToStyleSheetIndex = Gold;
         R.Rings({{7, 2}, {7, 6}, {7, 10}, {8, 4}, {8, 8}});
     }},
    {"Tavolin 14 Floaters", "Floaters",
     [](CRound& R) {
         R.Grid(5, 13, [](int r, int c) {
             if (r == 4 && c % 6 == 3) return "Floating Ball";
             return (c + r) % 3 ? Colour(r + 2) : static_cast<const char*>(nullptr);
         });
         R.Rings({{4, 2}, {4, 5}, {4, 8}, {4, 11}, {6, 6}});
     }},
    {"Tavolin 15 Nudge And Bounce", "Nudge And Bounce",
     [](CRound& R) {
         R.Grid(4, 13, [](int r, int c) { return Colour(r + c); });
         R.Cell("Nudge Right", 5, 2);
         R.Cell("Nudge Right", 6, 7);
         R.Cell("Deflector", 8, 0);
         R.Cell("Deflector", 8, 12);
         R.Rings({{6, 1}, {5, 5}, {5, 10}, {7, 4}, {7, 9}});
     }},
    {"Tavolin 16 Shock Wave", "Shock Wave",
     [](CRound& R) {
         R.Grid(6, 13, [](int r, int c) {
             if (r == 5 && c % 4 == 0) return "Nearly Indestructible";
             if (r == 2 && c % 5 == 2) return "Concussion";
             return r < 5 ? Colour(r * 2 + c / 4) : static_cast<const char*>(nullptr);
         });
         R.Rings({{5, 2}, {5, 6}, {5, 10}, {7, 4}, {7, 8}});
     }},
    {"Tavolin 17 Switchboard", "Switchboard",
     [](CRound& R) {
         R.Grid(4, 13, [](int r, int c) { return c == 6 ? nullptr : Colour(r); });
         R.Cell("Detonator", 5, 2);
         R.Cell("Detonator", 5, 10);
         R.Cell("Switch", 0, 6);
         R.Rings({{2, 6}, {3, 6}, {5, 6}, {6, 3}, {6, 9}});
     }},
    {"Tavolin 18 Wormholes", "Wormholes",
     [](CRound& R) {
         R.Grid(4, 11, [](int r, int c) { return Colour(r + c / 3); });
         R.Add("Teleporter Entrance", R.X(1), R.Y(7));
         R.Add("Teleporter Exit", R.X(11), R.Y(5));
         R.Rings({{1, 12}, {3, 11}, {6, 6}, {7, 4}, {7, 8}});
     }},
    {"Tavolin 19 Rail Yard", "Rail Yard",
     [](CRound& R) {
         R.Grid(4, 13, [](int, int c) { return c > 1 && c < 11 ? Colour(c) : nullptr; });
         R.Cell("Rail", 5, 3);
         R.Cell("Rail", 5, 9);
         R.Cell("Shredder", 1, 0);
         R.Cell("Shredder", 1, 12);
         R.Rings({{3, 1}, {3, 11}, {5, 6}, {7, 4}, {7, 8}});
     }},
    {"Tavolin 20 Fast Lane", "Fast Lane",
     [](CRound& R) {
         R.Grid(4, 13, [](int r, int c) { return c % 4 == 0 ? nullptr : Colour(r + 1); });
         R.Add("Ball Accelerator", R.X(4), R.Y(6));
         R.Add("Ball Decelerator", R.X(8), R.Y(6));
         R.Cell("Splitter", 5, 6);
         R.Cell("Optional", 0, 0);
         R.Cell("Optional", 0, 12);
         R.Rings({{1, 4}, {1, 8}, {3, 0}, {3, 12}, {7, 6}});
     }},
    // The third group: moving and scripted bricks, power-ups, everything together.
    {"Tavolin 21 Orbiters", "Orbiters",
     [](CRound& R) {
         R.Grid(3, 13, [](int r, int c) { return Colour(r + c / 4); });
         for (int i = 0; i < 4; ++i)
             Attach(R.Cell(Colour(i), 6, 1 + 3 * i + (i > 1 ? 1 : 0)), Orbit(0.0f, -40.0f, 4.0f + i));
         // Column 6 lies between the orbits.
         R.Rings({{4, 6}, {6, 6}, {8, 2}, {8, 6}, {8, 10}});
     }},
    {"Tavolin 22 Shuttles", "Shuttles",
     [](CRound& R) {
         R.Grid(3, 13, [](int r, int c) { return (c + r) % 2 ? Colour(c) : nullptr; });
         for (int i = 0; i < 4; ++i)
             Attach(R.Cell(Colour(i + 1), 5 + i % 2, i * 3), Shuttle(Relative(0, 0), Relative(120.0f, 0), 2.5f));
         auto* pMove = Make<CBrickPlugInMoveToPoint>();
         delete pMove->m_pEndPoint;
         pMove->m_pEndPoint = Absolute(R.X(6), R.Y(4));
         pMove->m_TimeToComplete = 3.0f;
         Attach(R.Cell("Normal Gold", 8, 6), pMove);
         R.Rings({{2, 2}, {2, 6}, {2, 10}, {7, 1}, {7, 11}});
     }},
    {"Tavolin 23 Pathfinder", "Pathfinder",
     [](CRound& R) {
         R.Grid(3, 13, [](int r, int c) { return Colour(2 * r + c / 6); });
         CBrickBase* pPath = R.Add("Path", R.X(2), R.Y(6));
         if (pPath) pPath->m_Name = "Loop";
         // A slant through the riders' starting places, so each joins it where it stands.
         if (auto* pLine = dynamic_cast<CBrickPathPolygon*>(pPath))
             for (const float Along : {0.0f, 160.0f, 320.0f})
                 pLine->m_Polygon.InsertPoint(Along, Along * 0.15f - 24.0f, -1);
         for (int i = 0; i < 3; ++i)
         {
             auto* pMove = Make<CBrickPlugInMoveAlongPath>();
             pMove->m_Path.m_Name = "Loop";
             pMove->m_TimeToCompleteOneLoop = 6.0f;
             pMove->m_LoopType = CBrickPlugInMoveAlongPath::kBackAndForth;
             Attach(R.Cell(Colour(i), 5 + i, 3 + 3 * i), pMove);
         }
         R.Rings({{4, 0}, {4, 12}, {9, 2}, {9, 6}, {9, 10}});
     }},
    {"Tavolin 24 Shape Shifters", "Shape Shifters",
     [](CRound& R) {
         const int Gold = CBrickStyleSheetArray::Instance()->Find("Normal Gold", 0);
         R.Grid(5, 13, [](int r, int c) { return r == 2 ? nullptr : Colour(r + c); });
         for (int c = 1; c < 13; c += 3)
         {
             auto* pChange = Make<CBrickPlugInChangeSelfAfterDelay>();
             pChange->m_UpdatesUntilChange = 240;
             pChange->m_ChangeToBrickStyle = Gold;
             Attach(R.Cell("Normal Green", 2, c), pChange);
         }
         auto* pBlend = Make<CBrickPlugInBlendPositions>();
         Attach(R.Cell("Normal Red", 7, 6), pBlend);
         R.Rings({{5, 6}, {6, 1}, {6, 11}, {8, 3}, {8, 9}});
     }},
    {"Tavolin 25 Clockwork", "Clockwork",
     [](CRound& R) {
         R.Grid(4, 13, [](int r, int c) { return c % 3 ? Colour(r) : nullptr; });
         auto* pTick = Make<CBrickPlugInTriggerActionEveryXSeconds>();
         auto* pSteps = Make<CActionSequence>();
         pSteps->m_pActions.Add(Sound("Brick Turned On.wav"));
         pSteps->m_pActions.Add(Sound("Brick Turned Off.wav"));
         pTick->m_pAction = pSteps;
         pTick->m_TimeToWait = 3.0f;
         pTick->m_RepeatLimit = 0;
         Attach(R.Cell("Normal Gold", 6, 6), pTick);
         auto* pSequence = Make<CBrickPlugInSequence>();
         auto* pWait = Make<CBrickPlugInWaitXSeconds>();
         pWait->m_TimeToWait = 2.0f;
         pSequence->m_PlugIns.Add(pWait);
         pSequence->m_PlugIns.Add(Shuttle(Relative(0, 0), Relative(-80.0f, 0), 1.5f));
         Attach(R.Cell("Normal", 5, 10), pSequence);
         // A hit on the bell brick moves the stepper on to its next step: from waiting to sliding.
         auto* pStepper = Make<CBrickPlugInSequence>();
         auto* pHold = Make<CBrickPlugInWaitXSeconds>();
         pHold->m_TimeToWait = 1000.0f;
         pStepper->m_PlugIns.Add(pHold);
         pStepper->m_PlugIns.Add(Shuttle(Relative(0, 0), Relative(80.0f, 0), 1.5f));
         CBrickBase* pStepperBrick = R.Cell("Normal Red", 5, 2);
         if (pStepperBrick) pStepperBrick->m_Name = "Stepper";
         Attach(pStepperBrick, pStepper);
         auto* pBell = Make<CBrickPlugInTriggerActionWhenHit>();
         auto* pAdvance = Make<CAdvanceToNextItemInSequence>();
         pAdvance->m_BrickWithSequence.m_Name = "Stepper";
         pBell->m_pAction = pAdvance;
         Attach(R.Cell("Normal Green", 7, 3), pBell);
         // One ring up each open lane.
         R.Rings({{1, 0}, {2, 3}, {1, 6}, {2, 9}, {1, 12}});
     }},
    {"Tavolin 26 Booby Traps", "Booby Traps",
     [](CRound& R) {
         R.Grid(5, 13, [](int r, int c) { return (r * 13 + c) % 5 ? Colour(c / 3) : nullptr; });
         auto* pHit = Make<CBrickPlugInTriggerActionWhenHit>();
         auto* pAny = Make<CActionRandomAction>();
         pAny->m_pActions.Add(Sound("Brick Turned On.wav"));
         pAny->m_pActions.Add(Sound("Brick Turned Off.wav"));
         pHit->m_pAction = pAny;
         Attach(R.Cell("Normal Red", 7, 3), pHit);
         auto* pGone = Make<CBrickPlugInTriggerActionWhenDestroyed>();
         auto* pBoth = Make<CActionSimultaneousActions>();
         pBoth->m_pActions.Add(Sound("Brick Turned On.wav"));
         auto* pShuffled = Make<CActionShuffledSequence>();
         pShuffled->m_pActions.Add(Sound("Brick Turned Off.wav"));
         pBoth->m_pActions.Add(pShuffled);
         pGone->m_pAction = pBoth;
         Attach(R.Cell("Normal Green", 7, 9), pGone);
         // A brick that waits for another to go, then breaks by itself.
         CBrickBase* pKey = R.Cell("Normal Gold", 6, 6);
         if (pKey) pKey->m_Name = "Key";
         auto* pAfter = Make<CBrickPlugInSequence>();
         auto* pWait = Make<CBrickPlugInWaitForBrickToBeDestroyed>();
         pWait->m_TriggerBrick.m_Name = "Key";
         pAfter->m_PlugIns.Add(pWait);
         pAfter->m_PlugIns.Add(Make<CBrickPlugInDestroySelf>());
         Attach(R.Cell("Normal", 0, 6), pAfter);
         R.Rings({{4, 3}, {4, 8}, {8, 1}, {8, 6}, {8, 11}});
     }},
    {"Tavolin 27 Rescue", "Rescue",
     [](CRound& R) {
         R.Grid(4, 13, [](int r, int c) { return c == 6 ? nullptr : Colour(r + 2); });
         R.Cell("Trapped Ball", 1, 6);
         R.Cell("Starfish Goal", 0, 6);
         CBrickBase* pCarrier = PowerUpBrick(R, R.X(6), R.Y(5), {"Extra Ball"});
         if (pCarrier) pCarrier->AddPlugIn(Make<CBrickPlugInStarFish>());
         R.Rings({{6, 2}, {6, 10}, {8, 4}, {8, 8}, {9, 6}});
     }},
    {"Tavolin 28 Power Plant", "Power Plant",
     [](CRound& R) {
         // Side lanes through the lower rows let balls climb behind the wall, where the last bricks otherwise
         // wait for a lucky angle.
         R.Grid(4, 13, [](int r, int c) { return r >= 2 && (c == 0 || c == 12) ? nullptr : Colour(r * 3 + c); });
         // One power-up brick for every type the content holds, so that each is seen in play; the generators that
         // add types run before this one.
         CPowerUpTypeArray* pTypes = CPowerUpTypeArray::Instance();
         int i = 0;
         for (int Type = 1; Type < static_cast<int>(pTypes->GetNumItems()); ++Type)
         {
             const char* Name = pTypes->GetItemName(Type);
             if (!Name || Name[0] == '!') continue;
             PowerUpBrick(R, R.X(1.0f + static_cast<float>(i % 6) * 2.0f), R.Y(5.0f + static_cast<float>(i / 6)),
                          {Name});
             ++i;
         }
         // The power-up bricks take the odd columns.
         R.Rings({{5, 2}, {5, 4}, {5, 6}, {5, 8}, {5, 10}});
     }},
    {"Tavolin 29 Markers", "Markers",
     [](CRound& R) {
         R.Grid(4, 13, [](int r, int c) { return (c / 2 + r) % 2 ? Colour(r) : nullptr; });
         CBrickBase* pMarker = R.Add("Position Marker", R.X(6), R.Y(6));
         if (pMarker) pMarker->m_Name = "Hub";
         for (int i = 0; i < 3; ++i)
         {
             auto* pOrbit = Make<CBrickPlugInOrbit>();
             delete pOrbit->m_pCenter;
             pOrbit->m_pCenter = Named("Hub");
             pOrbit->m_SecondsPerRotation = 6.0f;
             Attach(R.Add(Colour(i), R.X(6.0f + 1.5f * static_cast<float>(i - 1)), R.Y(8)), pOrbit);
         }
         // Bricks that leave once they drift out of the field, and one that goes after a while.
         auto* pDrift = Make<CBrickPlugInSimultaneous>();
         pDrift->m_PlugIns.Add(Shuttle(Relative(0, 0), Relative(0, -200.0f), 6.0f));
         pDrift->m_PlugIns.Add(Make<CBrickPlugInDestroySelfIfOffScreen>());
         // The brick's own list takes a group's plug-ins apart: the group goes inside a sequence.
         auto* pDriftSteps = Make<CBrickPlugInSequence>();
         pDriftSteps->m_PlugIns.Add(pDrift);
         Attach(R.Cell("Normal Gold", 0, 0), pDriftSteps);
         auto* pLater = Make<CBrickPlugInSequence>();
         auto* pWait = Make<CBrickPlugInWaitXSeconds>();
         pWait->m_TimeToWait = 20.0f;
         pLater->m_PlugIns.Add(pWait);
         pLater->m_PlugIns.Add(Make<CBrickPlugInDeleteSelf>());
         Attach(R.Cell("Normal Green", 0, 12), pLater);
         R.Rings({{3, 3}, {3, 10}, {6, 2}, {6, 10}, {10, 6}});
     }},
    {"Tavolin 30 Grand Finale", "Grand Finale",
     [](CRound& R) {
         R.Grid(5, 13, [](int r, int c) {
             if (r == 0) return c % 4 == 0 ? "Exploder" : "Normal Gold";
             if (r == 2 && c % 6 == 3) return "Three Hit";
             if (r == 4) return c % 3 == 0 ? "Coin" : static_cast<const char*>(nullptr);
             return Colour(r + c);
         });
         PowerUpBrick(R, R.X(2), R.Y(6), {"Split Ball"});
         PowerUpBrick(R, R.X(10), R.Y(6), {"Expand Paddle"});
         Attach(R.Cell("Normal Red", 7, 6), Orbit(0.0f, -30.0f, 5.0f));
     }},
};
} // namespace

bool MakeCampaign()
{
    // The rounds name the style sheets, power-ups, sounds and backgrounds written before them.
    CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    g_ParticleGeneratorInfoList.Init("Particle Generators", "Resources", 0);
    CPowerUpTypeArray::Instance()->InitTypes("PowerUp", "Resources/Power Ups");
    CBackgroundDefinitionList::Instance()->Init("Background Definition", "Resources", 0);
    for (const SRoundFile& Round : kRounds)
    {
        CRound Made(Round.DisplayName);
        Round.Make(Made);
        if (!Made.Write(Round.File)) return false;
    }
    return true;
}
