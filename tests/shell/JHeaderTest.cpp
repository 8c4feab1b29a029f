// Tests of the column header: column layout and clamping, divider drags, title clicks, drawing and saved widths.
#include "shell/windows/JHeader.h"

#include "WindowTreeFixture.h"
#include "files/HalFolders.h"
#include "object/Command.h"

namespace
{
// A parent that records its children's notifications.
class CHeaderParent : public CProbe
{
public:
    using CProbe::CProbe;
    // Logs the code but not the sender, and a null sender leaves no entry. With the parent named P
    // an entry reads "P:notify 1".
    void OnChildNotify(CJWindow* pFrom, int Code) override
    {
        if (pFrom) Log(("notify " + std::to_string(Code)).c_str());
    }
};

// Header coordinates become screen coordinates by adding 10 to x and 20 to y, so the header covers
// screen rows 20 to 31 and the presses at y 25 land inside it.
class Header : public WindowTree
{
protected:
    // A header at (10, 20) of a parent at the screen's origin, 500 wide and 12 high.
    CJHeader* AddHeader(std::initializer_list<int> Widths)
    {
        m_pParent = new (__FILE__, __LINE__) CHeaderParent("P", &m_Log);
        m_pScreen->AddChild(Sized(m_pParent, 0, 0, 200, 150), 0, nullptr, 0, 0, 0);
        CJHeader* pHeader = new (__FILE__, __LINE__) CJHeader(m_pParent);
        m_pParent->AddChild(pHeader, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow | CJWindow::kFlagPixels);
        pHeader->SetPositionAndSize(10, 20, 500, 12);
        int i = 0;
        // Titles are C0, C1 and so on in column order. The settings test relies on this when it
        // writes the key "C0 Column Width".
        for (int Width : Widths)
            pHeader->AddColumn(CJString(("C" + std::to_string(i++)).c_str()), Width, nullptr, 0, 1, 0);
        pHeader->UpdateColumnPositions();
        return pHeader;
    }
    static std::vector<int> Widths(CJHeader* pHeader)
    {
        std::vector<int> Out;
        for (unsigned i = 0; i < pHeader->GetNumColumns(); ++i)
            Out.push_back(pHeader->GetColumnWidth(static_cast<int>(i)));
        return Out;
    }
    CHeaderParent* m_pParent = nullptr;
};
} // namespace

TEST_F(Header, FillWidthStretchesTheLastColumnAndClampingKeepsItFourPixels)
{
    CJHeader* pHeader = AddHeader({300, 80, 100});
    pHeader->m_FillWidth = 500;
    // The fill width is set directly on the field, so the layout is run again before positions are
    // read. The first two columns take 300 + 80 = 380, which leaves the last one 500 - 380 = 120
    // instead of its own 100.
    pHeader->UpdateColumnPositions();
    EXPECT_EQ(pHeader->GetColumn(1)->X, 300);
    EXPECT_EQ(pHeader->GetColumn(2)->X, 380);
    EXPECT_EQ(pHeader->GetColumnWidth(2), 120);

    struct
    {
        int Column, Width, Clamp, Expected;
    } const Cases[] = {
        {0, 420, 1, 416}, // 500 - 80 - 4: the last column keeps 4 pixels
        {0, 1, 1, 4},     // never below 4
        {1, -30, 1, 4},
        {0, 420, 0, 420}, // without clamping the width is taken as it is
    };
    // Each case starts again from 300 and 80, set without clamping, because the case before it
    // changed one of these widths and the clamp limit depends on the other columns.
    for (const auto& c : Cases)
    {
        pHeader->SetColumnWidth(0, 300, 0);
        pHeader->SetColumnWidth(1, 80, 0);
        pHeader->SetColumnWidth(c.Column, c.Width, c.Clamp);
        EXPECT_EQ(pHeader->GetColumnWidth(c.Column), c.Expected) << c.Column << " " << c.Width;
    }
    // Columns that already reach past the fill width leave the dragged one its 4 pixels, never less.
    pHeader->SetColumnWidth(0, 498, 0);
    // The room left is 500 - 498 - 4 = -2, so the lower bound of 4 has to win over the fill limit.
    pHeader->SetColumnWidth(1, 10, 1);
    EXPECT_EQ(pHeader->GetColumnWidth(1), 4);
}

TEST_F(Header, ColumnIndexesOutsideTheColumnsAreIgnored)
{
    CJHeader* pHeader = AddHeader({50, 60});
    // With two columns, index 2 is the first one past the end. The calls below mix such indexes
    // with negative ones; setters must change nothing and getters return zero or false.
    pHeader->SetColumnTitle(2, CJString("X"));
    pHeader->SetColumnSeparator(-1, 0);
    pHeader->SetColumnWidth(7, 10, 1);
    pHeader->ResizeColumnBy(-3, 10, 1);
    pHeader->SetColumnSortDescending(2, 1);
    pHeader->SetColumnImage(9, "Frames", "Missing");
    EXPECT_EQ(pHeader->GetColumnWidth(2), 0);
    EXPECT_EQ(pHeader->GetColumnFixedWidthDigits(-1), 0);
    EXPECT_FALSE(pHeader->IsColumnNumeric(5));
    EXPECT_EQ(Widths(pHeader), (std::vector<int>{50, 60}));
    // An ignored call must not notify the parent either.
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(Header, ScalingKeepsProportionsAndAZeroWidthHeaderKeepsItsColumns)
{
    // The widths add up to the header's 500, so scaling to 250 halves each of them.
    CJHeader* pHeader = AddHeader({100, 250, 150});
    pHeader->ScaleToWidth(250);
    EXPECT_EQ(Widths(pHeader), (std::vector<int>{50, 125, 75}));
    EXPECT_EQ(pHeader->GetWidth(), 250);
    // A width the user changed is the one scaled next time.
    pHeader->SetColumnWidth(0, 100, 0);
    // Going from 250 to 500 doubles the 100 just set to 200. Scaling from the earlier 50 would
    // give 100.
    pHeader->ScaleToWidth(500);
    EXPECT_EQ(pHeader->GetColumnWidth(0), 200);

    // A width of zero gives no ratio to scale by, so the columns keep their widths while the
    // header and its fill width still take the new value.
    pHeader->SetWidth(0);
    pHeader->ScaleToWidth(300);
    EXPECT_EQ(pHeader->GetColumnWidth(0), 200);
    EXPECT_EQ(pHeader->m_FillWidth, 300);
    EXPECT_EQ(pHeader->GetWidth(), 300);
}

TEST_F(Header, DraggingADividerResizesItsColumnAndNotifiesTwiceThenRunsTheWidthCommand)
{
    CJHeader* pHeader = AddHeader({50, 60, 70});
    pHeader->SetWidthChangedCommand(new (__FILE__, __LINE__) CLogCommand(&m_Log, "width"));
    // The first divider is at header x 49, screen x 59; 3 pixels left of it still grabs it.
    Press(56, 25);
    EXPECT_EQ(pHeader->GetResizeColumn(), 0);
    // The width follows the motion, not the pointer's place: 76 - 56 = 20 turns 50 into 70, and
    // the 3 pixels between pointer and divider do not count.
    MoveTo(76, 25);
    Release(76, 25);
    EXPECT_EQ(pHeader->GetColumnWidth(0), 70);
    EXPECT_EQ(pHeader->GetColumn(1)->X, 70);
    // Stops the test before end() - 3 could reach in front of the log's beginning. Only the tail
    // is compared: both notifications must come before the command.
    ASSERT_GE(m_Log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(m_Log.end() - 3, m_Log.end()),
              (std::vector<std::string>{"P:notify 1", "P:notify 1", "width"}));

    // Dragging far left stops at 4 pixels.
    Press(79, 25);
    // The divider is now at screen x 79. A motion of -79 would make the width 70 - 79 = -9, which
    // is held at 4.
    MoveTo(0, 25);
    Release(0, 25);
    EXPECT_EQ(pHeader->GetColumnWidth(0), 4);

    // 4 pixels left of a divider presses the column instead.
    m_Log.clear();
    // The sum is the header's left edge, column 0's width and the divider's offset 59 in the 60
    // wide column 1, less 4: one pixel beyond the grab reach.
    Press(10 + 4 + 59 - 4, 25);
    EXPECT_EQ(pHeader->GetResizeColumn(), -1);
    EXPECT_EQ(pHeader->GetPressedColumn(), 1);
    Release(10 + 4 + 59 - 4, 25);
    EXPECT_EQ(Widths(pHeader), (std::vector<int>{4, 60, 70}));
}

TEST_F(Header, ClickingATitleSortsByItAndClickingAgainReversesIt)
{
    CJHeader* pHeader = AddHeader({50, 60, 70});
    pHeader->SetClickCommand(new (__FILE__, __LINE__) CLogCommand(&m_Log, "click"));
    auto Click = [this](int x) {
        Press(x, 25);
        Release(x, 25);
    };
    // Header x 20 lies in column 0 (0 to 49) and 140 in column 2 (110 to 179), both well away from
    // the dividers, so a press there is a title click and not a resize.
    const int Column0 = 10 + 20, Column2 = 10 + 140;
    Click(Column2);
    EXPECT_EQ(pHeader->m_SortColumn, 2);
    EXPECT_EQ(pHeader->GetColumnSortDescending(2), 0);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"P:notify 0", "click"}));
    Click(Column2);
    EXPECT_EQ(pHeader->GetColumnSortDescending(2), 1);
    Click(Column0);
    EXPECT_EQ(pHeader->m_SortColumn, 0);
    EXPECT_EQ(pHeader->GetColumnSortDescending(0), 0);
    // Each column keeps its own direction: sorting by column 0 leaves column 2 descending.
    EXPECT_EQ(pHeader->GetColumnSortDescending(2), 1);

    // A press that ends over another title does nothing.
    m_Log.clear();
    Press(Column2, 25);
    MoveTo(Column0, 25);
    Release(Column0, 25);
    EXPECT_EQ(pHeader->m_SortColumn, 0);
    EXPECT_EQ(pHeader->GetColumnSortDescending(0), 0);
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(Header, DrawsDividersAndTheBottomLineEvenWithoutColumns)
{
    CJHeader* pHeader = AddHeader({});
    m_Frame.Fill(CColor(0, 0, 0, 255));
    m_pScreen->Draw(&m_Frame);
    // The expected colour goes through a 16-bit frame too, so it is compared after the same
    // reduction as the drawn pixels.
    CFrame Swatch;
    Swatch.Create(1, 1, 16);
    Swatch.FillRect(CRect(0, 0, 1, 1), CColor(175, 146, 54, 255));
    const u16 Divider = static_cast<u16>(Swatch.GetPixel(0, 0));
    // Row 31 is the header's last, 20 + 12 - 1.
    EXPECT_EQ(Pixel(10, 31), Divider);
    EXPECT_EQ(Pixel(150, 31), Divider);
    EXPECT_EQ(Pixel(49 + 10, 25), 0);

    pHeader->AddColumn(CJString("A"), 50, nullptr, 0, 1, 0);
    m_pScreen->Draw(&m_Frame);
    EXPECT_EQ(Pixel(49 + 10, 25), Divider);
    pHeader->SetColumnSeparator(0, 0);
    // Without this fill the divider from the previous draw could still be in the frame and hide
    // that it is no longer drawn.
    m_Frame.Fill(CColor(0, 0, 0, 255));
    m_pScreen->Draw(&m_Frame);
    EXPECT_EQ(Pixel(49 + 10, 25), 0);
}

TEST_F(Header, WidthsRoundTripThroughTheParentsSettingsAndStayInsideTheSettingsFolder)
{
    CJWindow::SetWindowSettingsFile("Editor.ini");
    CJHeader* pHeader = AddHeader({50, 60, 70});
    // Titles become part of the stored keys, so these two try path characters, which must neither
    // break the round trip nor create files elsewhere.
    pHeader->SetColumnTitle(1, CJString("../../Evil"));
    pHeader->SetColumnTitle(2, CJString("A/B"));
    m_pParent->LoadSettings("Dependencies", 0);
    pHeader->SaveColumnWidths();
    // Different widths are set after saving, so the old ones can only come back from the file.
    pHeader->SetColumnWidth(0, 11, 0);
    pHeader->SetColumnWidth(1, 22, 0);
    pHeader->SetColumnWidth(2, 33, 0);
    pHeader->LoadColumnWidths();
    EXPECT_EQ(Widths(pHeader), (std::vector<int>{50, 60, 70}));
    // 50 + 60 = 110: loading must also renew the positions, not just the widths.
    EXPECT_EQ(pHeader->GetColumn(2)->X, 110);

    const std::string Ini = std::string(HalGetUserDataFolder().GetpChars()) + "/INI";
    // A result of 0 from rfind with start 0 means that the path begins with the INI folder.
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(HalGetUserDataFolder().GetpChars()))
        EXPECT_EQ(Entry.path().string().rfind(Ini, 0), 0u) << Entry.path();

    // Damaged stored widths are kept in a sane range; a missing one leaves the width.
    HalWriteIniInt("Editor.ini", "Dependencies", "C0 Column Width", -5000);
    HalWriteIniInt("Editor.ini", "Dependencies", "A/B Column Width", 2147483647);
    // No width was stored under this title, so column 1 keeps its 60.
    pHeader->SetColumnTitle(1, CJString("Unsaved"));
    pHeader->LoadColumnWidths();
    EXPECT_EQ(pHeader->GetColumnWidth(0), 4);
    EXPECT_EQ(pHeader->GetColumnWidth(1), 60);
    EXPECT_LE(pHeader->GetColumnWidth(2), 1 << 15);
}
