// The polygon tool on its own: the key table on a square, drawing a new polygon, picking, inserting on an edge, the
// 300-point limit, dropping a point on another, smart align, and copy and paste of points with refused pastes.
#include "leveleditor/PolygonEditor.h"

#include "blit/BlitType.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "object/ObjectClipboard.h"
#include "platform/Clipboard.h"
#include "shell/MouseState.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Keeps the lent polygon and counts what comes back.
class CTestHolder : public CPolygon2DHolder
{
public:
    CPolygon2D* GetPolygon() override { return &m_Polygon; }
    void SetPolygon(const CPolygon2D& Polygon) override
    {
        m_Polygon.CopyFrom(Polygon);
        ++m_NumSets;
    }
    CPolygon2D m_Polygon;
    int m_NumSets = 0;
};

// Polygon coordinates are the screen's, moved by (100, 50).
class CTestPolygonEditor : public CPolygonEditor
{
public:
    CFPoint ScreenToPolygon(const CPoint& Point) override
    {
        return CFPoint(static_cast<float>(Point.x - 100), static_cast<float>(Point.y - 50));
    }
};

class PolygonEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pEditor.reset(JNEW CTestPolygonEditor);
        SDL_SetModState(KMOD_NONE);
        MouseState::Instance().m_Buttons = 0;
        for (const char* Name : {"Add Point", "New Polygon", "Delete"})
            g_SequenceList.AddItem(JNEW CSequence, Name);
    }
    void TearDown() override
    {
        SDL_SetModState(KMOD_NONE);
        CClipboard::Instance()->SetData("Nothing", "", 0);
        g_SequenceList.RemoveAll();
    }
    static CSequence* Named(const char* Name) { return g_SequenceList.GetItem(g_SequenceList.Find(Name, -1)); }
    // The closed square (0,0) (20,0) (20,20) (0,20), handed to the editor.
    void LendSquare()
    {
        const CFPoint Square[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
        m_Holder.m_Polygon = CPolygon2D(4, Square);
        m_pEditor->SetPolygonHolder(&m_Holder);
    }
    // Clicks and moves in polygon coordinates.
    int Press(int Button, float x, float y)
    {
        return m_pEditor->OnMouseDown(Button, CPoint(static_cast<int>(x) + 100, static_cast<int>(y) + 50));
    }
    void DragTo(float FromX, float FromY, float x, float y)
    {
        CPoint Delta(static_cast<int>(x - FromX), static_cast<int>(y - FromY));
        CSequence* pCursor = nullptr;
        m_pEditor->OnMouseMove(CPoint(static_cast<int>(x) + 100, static_cast<int>(y) + 50), &Delta, &pCursor);
    }
    const CPolygon2D& Lent() const { return m_Holder.m_Polygon; }
    std::vector<unsigned> Selection() const
    {
        std::vector<unsigned> Result;
        for (u32 i = 0; i < m_pEditor->GetSelectedPoints().GetNumItems(); ++i)
            Result.push_back(m_pEditor->GetSelectedPoints()[i]);
        return Result;
    }

    CTestHolder m_Holder;
    std::unique_ptr<CTestPolygonEditor> m_pEditor;
};

void ExpectPoint(const CPolygon2D& Polygon, u32 Index, float x, float y, const std::string& Why)
{
    ASSERT_LT(Index, Polygon.GetNumPoints()) << Why;
    EXPECT_NEAR(Polygon.GetPoint(Index).x, x, 0.02f) << Why << ": point " << Index << " x";
    EXPECT_NEAR(Polygon.GetPoint(Index).y, y, 0.02f) << Why << ": point " << Index << " y";
}

TEST_F(PolygonEditorTest, KeysTurnAndFlipTheWholeSquareAboutItsCentre)
{
    // Point 0 of the square after each key, worked out by hand about the centre (10, 10): (-10, -10) turned by a
    // turn / n is (-10 cos + 10 sin, -10 cos - 10 sin).
    struct SCase
    {
        int Key;
        SDLMod Modifiers;
        float x, y;
    };
    const SCase Cases[] = {
        {'3', KMOD_NONE, 23.660254f, 6.339746f},
        {'4', KMOD_NONE, 20.0f, 0.0f},
        {'5', KMOD_NONE, 16.420395f, -2.600735f},
        {'6', KMOD_NONE, 13.660254f, -3.660254f},
        {'7', KMOD_NONE, 11.583417f, -4.053213f},
        {'8', KMOD_NONE, 10.0f, -4.142136f},
        {'9', KMOD_NONE, 8.767432f, -4.088321f},
        {'0', KMOD_NONE, 7.787683f, -3.968022f},
        {'1', KMOD_NONE, 6.993873f, -3.818944f},
        {'2', KMOD_NONE, 6.339746f, -3.660254f},
        {'R', KMOD_NONE, 10.0f, -4.142136f},
        {'r', KMOD_NONE, 10.0f, -4.142136f},
        // A Command key (Meta or Alt) turns the other way; Ctrl does not.
        {'4', KMOD_LALT, 0.0f, 20.0f},
        {'4', KMOD_LMETA, 0.0f, 20.0f},
        {'4', KMOD_LCTRL, 20.0f, 0.0f},
        {'H', KMOD_NONE, 20.0f, 0.0f},
        {'h', KMOD_NONE, 20.0f, 0.0f},
        {'V', KMOD_NONE, 0.0f, 20.0f},
        {'v', KMOD_NONE, 0.0f, 20.0f},
        {'F', KMOD_NONE, 0.0f, 20.0f},
    };
    for (const SCase& Case : Cases)
    {
        const std::string Why = std::string("key ") + static_cast<char>(Case.Key) + " modifiers " +
                                std::to_string(static_cast<int>(Case.Modifiers));
        LendSquare();
        SDL_SetModState(Case.Modifiers);
        EXPECT_EQ(m_pEditor->OnKeyDown(Case.Key), 1) << Why;
        SDL_SetModState(KMOD_NONE);
        ExpectPoint(Lent(), 0, Case.x, Case.y, Why);
        // The closing copy follows the first point, and the temporary selection is gone again.
        ASSERT_EQ(Lent().GetNumPoints(), 5u) << Why;
        EXPECT_TRUE(Lent().IsClosed()) << Why;
        EXPECT_TRUE(Selection().empty()) << Why;
    }
    // F reverses the order among the points' own places: 0 and 3, 1 and 2 swap.
    LendSquare();
    m_pEditor->OnKeyDown('f');
    ExpectPoint(Lent(), 1, 20, 20, "flip order");
    ExpectPoint(Lent(), 2, 20, 0, "flip order");
    ExpectPoint(Lent(), 3, 0, 0, "flip order");
}

TEST_F(PolygonEditorTest, TabStepsThroughTheCyclePointsAndShiftTabBackToTheClosingCopy)
{
    LendSquare();
    std::vector<unsigned> Seen;
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(m_pEditor->OnKeyDown(9), 1);
        Seen.push_back(Selection().at(0));
    }
    EXPECT_EQ(Seen, (std::vector<unsigned>{1, 2, 3, 0, 1}));
    m_pEditor->OnKeyDown(9);
    m_pEditor->OnKeyDown(9);
    m_pEditor->OnKeyDown(9);
    ASSERT_EQ(Selection(), (std::vector<unsigned>{0}));
    SDL_SetModState(KMOD_LSHIFT);
    m_pEditor->OnKeyDown(9);
    EXPECT_EQ(Selection(), (std::vector<unsigned>{4}));
    m_pEditor->OnKeyDown(9);
    EXPECT_EQ(Selection(), (std::vector<unsigned>{3}));

    // Two points: Shift+Tab from point 0 selects point 1.
    const CFPoint Two[2] = {{0, 0}, {40, 0}};
    m_Holder.m_Polygon.Clear();
    m_Holder.m_Polygon.InsertPoint(Two[0].x, Two[0].y, -1);
    m_Holder.m_Polygon.InsertPoint(Two[1].x, Two[1].y, -1);
    m_pEditor->SetPolygonHolder(&m_Holder);
    m_pEditor->OnKeyDown(9);
    EXPECT_EQ(Selection(), (std::vector<unsigned>{1}));
}

TEST_F(PolygonEditorTest, ArrowsMoveTheSelectionOrEveryPointAndDeleteClearsTheWholePolygon)
{
    LendSquare();
    m_pEditor->OnKeyDown(12);
    m_pEditor->OnKeyDown(10);
    ExpectPoint(Lent(), 0, 1, 1, "all points moved");
    ExpectPoint(Lent(), 4, 1, 1, "closing copy moved once");
    ExpectPoint(Lent(), 2, 21, 21, "all points moved");
    m_pEditor->OnKeyDown(9);
    m_pEditor->OnKeyDown(6);
    ExpectPoint(Lent(), 1, 21, 0, "selected point moved up");
    ExpectPoint(Lent(), 2, 21, 21, "other point stays");
    // Delete clears everything, though only one point is selected.
    EXPECT_EQ(m_pEditor->OnKeyDown(17), 1);
    EXPECT_EQ(Lent().GetNumPoints(), 0u);
    EXPECT_TRUE(Selection().empty());
}

TEST_F(PolygonEditorTest, ClicksOnAnEmptyPolygonDrawANewOneClosedUnlessShiftIsHeld)
{
    for (const bool bShift : {false, true})
    {
        m_Holder.m_Polygon.Clear();
        m_pEditor->SetPolygonHolder(&m_Holder);
        EXPECT_EQ(m_pEditor->GetCursor(CPoint(100, 50)), Named("New Polygon"));
        EXPECT_EQ(Press(0, 0, 0), 1);
        EXPECT_TRUE(m_pEditor->IsCreating());
        EXPECT_EQ(m_pEditor->GetCursor(CPoint(100, 50)), Named("Add Point"));
        // Keys are refused while drawing.
        EXPECT_EQ(m_pEditor->OnKeyDown('4'), 0);
        EXPECT_EQ(m_pEditor->Copy(0), 0);
        Press(0, 30, 0);
        Press(0, 30, 30);
        EXPECT_EQ(Lent().GetNumPoints(), 3u);
        SDL_SetModState(bShift ? KMOD_LSHIFT : KMOD_NONE);
        EXPECT_EQ(Press(1, 0, 0), 1);
        SDL_SetModState(KMOD_NONE);
        EXPECT_FALSE(m_pEditor->IsCreating());
        EXPECT_EQ(Lent().GetNumPoints(), bShift ? 3u : 4u) << "Shift " << bShift;
        EXPECT_EQ(Lent().IsClosed(), !bShift);
    }
}

TEST_F(PolygonEditorTest, PicksWithinTenUnitsAndInsertsOnAnEdgeUnlessThePolygonIsFull)
{
    LendSquare();
    // 9 units from point 1 picks it; 11 units from every point and 5 from the top edge inserts there.
    EXPECT_EQ(Press(0, 29, 0), 1);
    EXPECT_EQ(Selection(), (std::vector<unsigned>{1}));
    EXPECT_TRUE(m_pEditor->IsDragging());
    m_pEditor->OnMouseUp(0, CPoint());
    EXPECT_EQ(Lent().GetNumPoints(), 5u);
    EXPECT_EQ(m_pEditor->GetCursor(CPoint(110, 53)), Named("Add Point"));
    EXPECT_EQ(Press(0, 10, 5), 1);
    ASSERT_EQ(Lent().GetNumPoints(), 6u);
    ExpectPoint(Lent(), 1, 10, 5, "inserted point");
    ExpectPoint(Lent(), 2, 20, 0, "old point 1 moves on");
    EXPECT_EQ(Selection(), (std::vector<unsigned>{1}));
    EXPECT_TRUE(m_pEditor->IsDragging());
    m_pEditor->OnMouseUp(0, CPoint());
    // Far from every point and edge the click is left to the level editor.
    EXPECT_EQ(Press(0, 60, 60), 0);

    // A polygon of 300 points: the edge is not offered, and drawing refuses a 301st point.
    m_Holder.m_Polygon.Clear();
    for (int i = 0; i < CPolygon2D::MAX_POINTS; ++i)
        m_Holder.m_Polygon.InsertPoint(static_cast<float>(i * 20), static_cast<float>((i % 2) * 100), -1);
    m_pEditor->SetPolygonHolder(&m_Holder);
    ASSERT_EQ(Lent().GetNumPoints(), 300u);
    EXPECT_EQ(Press(0, 10, 50), 0);
    EXPECT_EQ(Lent().GetNumPoints(), 300u);
    EXPECT_NE(m_pEditor->GetCursor(CPoint(110, 100)), Named("Add Point"));
    m_Holder.m_Polygon.Clear();
    m_pEditor->SetPolygonHolder(&m_Holder);
    for (int i = 0; i <= CPolygon2D::MAX_POINTS; ++i)
        Press(0, static_cast<float>(i), static_cast<float>(i % 7));
    EXPECT_EQ(Lent().GetNumPoints(), 300u);
}

TEST_F(PolygonEditorTest, APointDroppedOnAnotherIsRemovedOnRelease)
{
    LendSquare();
    Press(0, 20, 0);
    DragTo(20, 0, 20, 15);
    ExpectPoint(Lent(), 1, 20, 15, "dragged point");
    EXPECT_EQ(m_pEditor->GetCursor(CPoint(120, 65)), Named("Delete"));
    EXPECT_EQ(m_pEditor->OnMouseUp(0, CPoint(120, 65)), 1);
    EXPECT_EQ(Lent().GetNumPoints(), 4u);
    ExpectPoint(Lent(), 1, 20, 20, "the point dropped on");
    EXPECT_TRUE(Lent().IsClosed());
    EXPECT_TRUE(Selection().empty());

    // Dragged elsewhere, the point stays.
    LendSquare();
    Press(0, 20, 0);
    DragTo(20, 0, 40, 0);
    m_pEditor->OnMouseUp(0, CPoint(140, 50));
    EXPECT_EQ(Lent().GetNumPoints(), 5u);
    ExpectPoint(Lent(), 1, 40, 0, "moved point");
}

TEST_F(PolygonEditorTest, ControlClickTogglesAndSeveralSelectedPointsDragTogether)
{
    LendSquare();
    Press(0, 0, 0);
    m_pEditor->OnMouseUp(0, CPoint());
    SDL_SetModState(KMOD_LCTRL);
    Press(0, 20, 0);
    m_pEditor->OnMouseUp(0, CPoint());
    Press(0, 20, 20);
    m_pEditor->OnMouseUp(0, CPoint());
    Press(0, 20, 20);
    m_pEditor->OnMouseUp(0, CPoint());
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(Selection(), (std::vector<unsigned>{0, 1}));
    Press(0, 20, 0);
    DragTo(20, 0, 20, 5);
    m_pEditor->OnMouseUp(0, CPoint());
    ExpectPoint(Lent(), 0, 0, 5, "first of the group");
    ExpectPoint(Lent(), 1, 20, 5, "second of the group");
    ExpectPoint(Lent(), 2, 20, 20, "not selected");
}

TEST_F(PolygonEditorTest, SmartAlignAveragesNearNeighboursAndEmptiesTheSelection)
{
    m_Holder.m_Polygon.Clear();
    for (const CFPoint& Point : {CFPoint(10, 0), CFPoint(20, 40), CFPoint(40, 80)})
        m_Holder.m_Polygon.InsertPoint(Point.x, Point.y, -1);
    m_pEditor->SetPolygonHolder(&m_Holder);
    m_pEditor->SelectAllPoints();
    EXPECT_EQ(m_pEditor->OnKeyDown('L'), 1);
    ExpectPoint(Lent(), 0, 15, 0, "aligned");
    ExpectPoint(Lent(), 1, 15, 40, "aligned");
    ExpectPoint(Lent(), 2, 40, 80, "too far");
    EXPECT_TRUE(Selection().empty());

    // Flip Horizontally about a centre rounded up from 5.5.
    m_Holder.m_Polygon.Clear();
    m_Holder.m_Polygon.InsertPoint(0, 0, -1);
    m_Holder.m_Polygon.InsertPoint(11, 30, -1);
    m_pEditor->SetPolygonHolder(&m_Holder);
    m_pEditor->FlipHorizontally();
    ExpectPoint(Lent(), 0, 12, 0, "flipped");
    ExpectPoint(Lent(), 1, 1, 30, "flipped");
}

TEST_F(PolygonEditorTest, CopiedPointsPasteAsAShapeAboutTheNewSelectionOrAsAWholePolygon)
{
    LendSquare();
    // Points 0 and 1 (a horizontal pair) copied, pasted over points 1 and 2 (a vertical pair).
    m_pEditor->SelectNextPoint();
    m_pEditor->SelectPreviousPoint();
    SDL_SetModState(KMOD_LCTRL);
    Press(0, 20, 0);
    SDL_SetModState(KMOD_NONE);
    m_pEditor->OnMouseUp(0, CPoint());
    ASSERT_EQ(Selection(), (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(m_pEditor->Copy(1), 1);
    EXPECT_EQ(CObjectClipboard::Instance()->GetClipboardClass(), CPolygonPoints::SGetClassInfo());
    Press(0, 20, 20);
    m_pEditor->OnMouseUp(0, CPoint());
    SDL_SetModState(KMOD_LCTRL);
    Press(0, 20, 0);
    SDL_SetModState(KMOD_NONE);
    m_pEditor->OnMouseUp(0, CPoint());
    ASSERT_EQ(Selection(), (std::vector<unsigned>{2, 1}));
    EXPECT_EQ(m_pEditor->Paste(0), 1);
    EXPECT_EQ(m_pEditor->Paste(1), 1);
    // In selection order about the new centre (20, 10): point 2 takes (-10, 0), point 1 takes (10, 0).
    ExpectPoint(Lent(), 2, 10, 10, "pasted shape");
    ExpectPoint(Lent(), 1, 30, 10, "pasted shape");

    // The whole polygon copied with nothing selected replaces another one, closing copy included.
    LendSquare();
    m_pEditor->Copy(1);
    m_Holder.m_Polygon.Clear();
    m_pEditor->SetPolygonHolder(&m_Holder);
    m_pEditor->Paste(1);
    EXPECT_EQ(Lent().GetNumPoints(), 5u);
    EXPECT_TRUE(Lent().IsClosed());
    // Cut copies, then clears the whole polygon.
    EXPECT_EQ(m_pEditor->Cut(1), 1);
    EXPECT_EQ(Lent().GetNumPoints(), 0u);
    EXPECT_EQ(m_pEditor->Paste(1), 1);
    EXPECT_EQ(Lent().GetNumPoints(), 5u);
}

TEST_F(PolygonEditorTest, PasteRefusesOtherClassesAndMoreThanThreeHundredPoints)
{
    LendSquare();
    // Text and objects of other classes are not offered to the tool.
    CClipboard::Instance()->SetData("Text", "1 2 3", 5);
    EXPECT_EQ(m_pEditor->Paste(0), 0);
    CStringWrappedInAnObject Text;
    Text.m_String = "CPolygonPoints";
    CObjectClipboard::Instance()->Copy(&Text);
    EXPECT_EQ(m_pEditor->Paste(0), 0);

    // A whole set of 301 points is refused and leaves the polygon alone.
    CPolygonPoints TooMany;
    TooMany.m_bIsWhole = 1;
    for (int i = 0; i < CPolygon2D::MAX_POINTS + 1; ++i)
    {
        TooMany.m_Xs.Add(static_cast<float>(i));
        TooMany.m_Ys.Add(0.0f);
    }
    CObjectClipboard::Instance()->Copy(&TooMany);
    const int SetsBefore = m_Holder.m_NumSets;
    EXPECT_EQ(m_pEditor->Paste(1), 1);
    EXPECT_EQ(m_Holder.m_NumSets, SetsBefore);
    EXPECT_EQ(Lent().GetNumPoints(), 5u);

    // A relative set of another size than the selection changes nothing.
    CPolygonPoints Three;
    for (int i = 0; i < 3; ++i)
    {
        Three.m_Xs.Add(1.0f);
        Three.m_Ys.Add(1.0f);
    }
    CObjectClipboard::Instance()->Copy(&Three);
    m_pEditor->SelectNextPoint();
    EXPECT_EQ(m_pEditor->Paste(1), 1);
    ExpectPoint(Lent(), 1, 20, 0, "unchanged");
}
TEST_F(PolygonEditorTest, DrawsPointsAsDotsAndSelectedPointsAsSquaresAtTheirScreenPlace)
{
    InitBlitters();
    LendSquare();
    m_pEditor->SelectNextPoint();
    CFrame Frame;
    Frame.Create(200, 120, 16);
    Frame.FillWithByte(0);
    m_pEditor->Draw(&Frame);
    // Polygon (0, 0) is screen (100, 50). Point 0: a 2 x 2 dot; point 1 (selected): the outline from (118, 48) to
    // (124, 54).
    const u32 White = Frame.GetPixel(100, 50);
    EXPECT_NE(White, 0u);
    EXPECT_EQ(Frame.GetPixel(101, 51), White);
    EXPECT_EQ(Frame.GetPixel(102, 50), 0u);
    EXPECT_EQ(Frame.GetPixel(99, 50), 0u);
    EXPECT_EQ(Frame.GetPixel(118, 48), White);
    EXPECT_EQ(Frame.GetPixel(118, 52), White);
    EXPECT_EQ(Frame.GetPixel(121, 50), 0u) << "the square is an outline";
    EXPECT_EQ(Frame.GetPixel(120, 70), White) << "point 2 is a dot";
}
} // namespace
