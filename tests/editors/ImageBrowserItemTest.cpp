// Tests of the image-browser items and the windowed browsable image: rectangles, the colour-keyed frame, sizing and
// centring of the window, and where clicks go.
#include "editors/ImageBrowserItem.h"
#include "editors/WindowedBrowsableImage.h"

#include "blit/BlitType.h"
#include "blit/Pixels.h"
#include "foundation/Debug.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/FreeTypeFontFace.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

namespace
{
// Checks the browser items and the window that hosts one, by reading pixels back from small 16-bit
// frames and by probes that record calls. CProbeItem supplies a chosen rectangle and notes where
// it was drawn or clicked, while CNotifyProbe is the parent that counts notifications. The fixture
// prepares the blitters and the bit depth before each test. The pixel helpers rely on the row
// table counting pixels, so x is added before the doubling to bytes.
u16 Pixel(const CFrame& Frame, int x, int y)
{
    u16 Value;
    std::memcpy(&Value, Frame.m_pBuffer + (Frame.m_pRowTable[y] + x) * 2, 2);
    return Value;
}

// In a row that starts at pixel 40, x = 3 lands on byte 86. The caller keeps x and y inside the
// frame.
void SetPixel16(CFrame& Frame, int x, int y, u16 Value)
{
    std::memcpy(Frame.m_pBuffer + (Frame.m_pRowTable[y] + x) * 2, &Value, 2);
}

// An item with a chosen rectangle that records what reached it and takes clicks only when told to.
class CProbeItem : public CImageBrowserItemBridge
{
public:
    explicit CProbeItem(const CRect& Rect) : CImageBrowserItemBridge(nullptr, 0), m_Rect(Rect) {}
    // Paints nothing, so whatever shows up in the target frame came from the window and not from
    // the item.
    void Draw(CFrameInterface*, const CPoint& At) override { m_DrawnAt = At; }
    void Update(float Seconds) override { m_Elapsed += Seconds; }
    int OnClick(int Button, const CPoint& Point) override
    {
        m_LastButton = Button;
        m_ClickedAt = Point;
        // Nonzero means the item used the click, and the window then tells its parent nothing.
        return m_bTakesClicks;
    }
    void GetRect(CRect* pOut) override { *pOut = m_Rect; }

    CRect m_Rect;
    // Starts at -1, -1, a place the centring test never expects, so a draw that did not happen is
    // noticed.
    CPoint m_DrawnAt{-1, -1};
    CPoint m_ClickedAt{-1, -1};
    int m_LastButton = -1;
    float m_Elapsed = 0.0f;
    int m_bTakesClicks = 0;
};

// The parent that records its children's notifications.
class CNotifyProbe : public CJWindow
{
public:
    // The rectangle starts away from 0, 0, so absolute and parent coordinates differ and a mix-up
    // between them shows.
    CNotifyProbe() : CJWindow(nullptr, "probe") { SetRect(CRect(100, 50, 900, 650)); }
    void OnChildNotify(CJWindow* pFrom, int Code) override
    {
        m_pFrom = pFrom;
        m_Code = Code;
        ++m_Count;
    }
    CJWindow* m_pFrom = nullptr;
    int m_Code = -1;
    int m_Count = 0;
};

// Blitters and game bit depth are global state, so they are set again before each test; 16 bits
// matches the two-byte pixel helpers.
class ImageItems : public DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        InitBlitters();
        SetGameBitDepth(16);
    }
};
} // namespace

TEST_F(ImageItems, GeneralKindsMeasureThemselvesAndLeaveClicksToTheHost)
{
    CNoImageBrowserItemBridge NoImage(nullptr, 3);
    CRect Rect;
    NoImage.GetRect(&Rect);
    EXPECT_EQ(Rect.left, 0);
    EXPECT_EQ(Rect.right, 1000);
    EXPECT_EQ(Rect.Height(), 0);

    CFrame Picture;
    ASSERT_TRUE(Picture.Create(6, 4, 16));
    // The offset moves the frame's rectangle off 0, 0, so an item that reported just its width and
    // height would fail.
    Picture.SetOffset(-3, -2);
    CFrameImageBrowserItemBridge FrameItem(nullptr, 0);
    FrameItem.m_pFrame = &Picture;
    FrameItem.GetRect(&Rect);
    CRect Own;
    Picture.GetRect(&Own);
    EXPECT_EQ(Rect.left, Own.left);
    EXPECT_EQ(Rect.top, Own.top);
    EXPECT_EQ(Rect.Width(), 6);
    EXPECT_EQ(Rect.Height(), 4);

    CTextImageBrowserItemBridge Text(nullptr, 0);
    for (CImageBrowserItemBridge* pItem :
         {static_cast<CImageBrowserItemBridge*>(&NoImage), static_cast<CImageBrowserItemBridge*>(&FrameItem),
          static_cast<CImageBrowserItemBridge*>(&Text)})
        for (int Button : {0, 1, 2})
            EXPECT_EQ(pItem->OnClick(Button, CPoint(1, 1)), 0);

    // The factory's raw pointer goes into a unique_ptr, which deletes it when the test ends.
    std::unique_ptr<CImageBrowserItemBridge> pMade(CreateNoImageBrowserItem(nullptr, 7));
    EXPECT_NE(dynamic_cast<CNoImageBrowserItemBridge*>(pMade.get()), nullptr);
    EXPECT_EQ(pMade->m_Node, 7);
}

TEST_F(ImageItems, TextIsAsTallAsThePointSizeWhateverTheText)
{
    const char* const kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(kFace)) GTEST_SKIP() << kFace << " is missing";
    std::filesystem::create_directories(PathOf("Data/Resources"));
    // The face has to be in the folder before LoadFontFaceList runs, and that call comes before
    // the CFont is built.
    std::filesystem::copy_file(kFace, PathOf("Data/Resources/!default.ttf"));
    LoadFontFaceList();
    CFont Font;
    CTextImageBrowserItemBridge Text(nullptr, 0);
    Text.m_pFont = &Font;
    // The empty caption is the edge case: its height must still be the point size, not zero.
    for (const char* Caption : {"", "A", "A much longer caption"})
    {
        Text.m_Text = Caption;
        CRect Rect;
        Text.GetRect(&Rect);
        EXPECT_EQ(Rect.Width(), Font.GetTextWidth(Caption)) << Caption;
        EXPECT_EQ(Rect.Height(), Font.GetPointSize()) << Caption;
        EXPECT_GT(Rect.Height(), 0);
    }
}

TEST_F(ImageItems, FrameItemLeavesColourKeyPixelsAlone)
{
    CFrame Picture;
    ASSERT_TRUE(Picture.Create(2, 1, 16));
    // The left pixel holds the key value 0 and the right one a visible colour, so one draw covers
    // both outcomes.
    SetPixel16(Picture, 0, 0, 0);
    SetPixel16(Picture, 1, 0, 0xF800);
    CFrame Dest;
    ASSERT_TRUE(Dest.Create(10, 10, 16));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            SetPixel16(Dest, x, y, 0x1234);
    CFrameImageBrowserItemBridge Item(nullptr, 0);
    Item.m_pFrame = &Picture;
    Item.Draw(&Dest, CPoint(5, 5));
    EXPECT_EQ(Pixel(Dest, 5, 5), 0x1234);
    EXPECT_EQ(Pixel(Dest, 6, 5), 0xF800);
    // Column 7 lies just past the two-pixel picture and must keep the background.
    EXPECT_EQ(Pixel(Dest, 7, 5), 0x1234);
}

TEST_F(ImageItems, WindowTakesTheItemsSizeOrA300SquareAroundTheOrigin)
{
    struct Case
    {
        CRect ItemRect;
        int Width, Height;
        CPoint Origin;
    };
    // Size is right minus left and bottom minus top, and the origin is the negated left and top:
    // -10 to 30 gives width 40 and origin 10. The third case has width -9999 and the fourth height
    // -10000, so both fall back to 300 with the origin in the middle. The last has far negative
    // corners but a real size, -9998 + 20000 = 10002, and keeps it.
    const Case Cases[] = {
        {CRect(-10, -20, 30, 40), 40, 60, CPoint(10, 20)},
        {CRect(5, 5, 15, 25), 10, 20, CPoint(-5, -5)},
        {CRect(0, 0, -9999, 50), 300, 300, CPoint(150, 150)},
        {CRect(0, 0, 50, -10000), 300, 300, CPoint(150, 150)},
        {CRect(-20000, -20000, -9998, -9998), 10002, 10002, CPoint(20000, 20000)},
    };
    for (const Case& c : Cases)
    {
        CWindowedBrowsableImage Window(nullptr);
        auto* pItem = new CProbeItem(c.ItemRect);
        // The test never deletes the item; SetImage hands it to the window.
        Window.SetImage(pItem);
        EXPECT_EQ(Window.GetWidth(), c.Width);
        EXPECT_EQ(Window.GetHeight(), c.Height);
        // With centring off, GetItemPoint gives the bare origin.
        Window.m_bCenterHorizontally = 0;
        Window.m_bCenterVertically = 0;
        EXPECT_EQ(Window.GetItemPoint().x, c.Origin.x);
        EXPECT_EQ(Window.GetItemPoint().y, c.Origin.y);
    }
}

TEST_F(ImageItems, WindowCentresTheItemPerAxisWhenLarger)
{
    CWindowedBrowsableImage Window(nullptr);
    auto* pItem = new CProbeItem(CRect(-4, -6, 6, 4)); // 10 x 10, origin (4, 6)
    Window.SetImage(pItem);
    // Leaves 21 spare pixels across and 11 down, both odd, so the halves round down to 10 and 5.
    // Centred, the origin moves from (4, 6) to (14, 11).
    Window.SetSize(31, 21);
    struct Case
    {
        int H, V;
        CPoint Expected;
    };
    const Case Cases[] = {
        {1, 1, CPoint(4 + 10, 6 + 5)}, {1, 0, CPoint(14, 6)}, {0, 1, CPoint(4, 11)}, {0, 0, CPoint(4, 6)}};
    CFrame Dest;
    ASSERT_TRUE(Dest.Create(40, 40, 16));
    for (const Case& c : Cases)
    {
        Window.m_bCenterHorizontally = c.H;
        Window.m_bCenterVertically = c.V;
        Window.Draw(&Dest);
        EXPECT_EQ(pItem->m_DrawnAt.x, c.Expected.x) << c.H << c.V;
        EXPECT_EQ(pItem->m_DrawnAt.y, c.Expected.y) << c.H << c.V;
    }
    Window.Update(0.25f);
    EXPECT_FLOAT_EQ(pItem->m_Elapsed, 0.25f);
}

TEST_F(ImageItems, ClicksGoToTheItemThenALeftClickToTheParent)
{
    CNotifyProbe Parent;
    auto* pWindow = JNEW CWindowedBrowsableImage(&Parent);
    auto* pItem = new CProbeItem(CRect(-5, -5, 5, 5));
    pWindow->SetImage(pItem);
    Parent.AddChild(pWindow, 1, nullptr, 0, 0, 0);
    const CRect& Abs = pWindow->GetAbsoluteRect();
    const CPoint Press(Abs.left + 7, Abs.top + 2); // the item's origin lies at (5, 5) of the window

    // A window's mouse buttons.
    enum EButton
    {
        kLeft = 0,
        kRight = 1,
    };
    struct Case
    {
        EButton Button;
        int TakesClicks, Notify;
        int Handled, Notified;
    };
    const Case Cases[] = {
        // a left click the item leaves: reported with 0
        {.Button = kLeft, .TakesClicks = 0, .Notify = 1, .Handled = 1, .Notified = 1},
        // a right click the item leaves: not handled
        {.Button = kRight, .TakesClicks = 0, .Notify = 1, .Handled = 0, .Notified = 0},
        // the item takes it: nothing reported
        {.Button = kLeft, .TakesClicks = 1, .Notify = 1, .Handled = 1, .Notified = 0},
        // reporting switched off
        {.Button = kLeft, .TakesClicks = 0, .Notify = 0, .Handled = 0, .Notified = 0},
    };
    for (const Case& c : Cases)
    {
        // Only the counter is reset. The sender and code may be left from an earlier case, so they
        // are checked just where a notification is expected.
        Parent.m_Count = 0;
        pItem->m_bTakesClicks = c.TakesClicks;
        pWindow->m_bNotifyOnClick = c.Notify;
        EXPECT_EQ(pWindow->OnMouseDown(c.Button, Press), c.Handled) << c.Button << c.TakesClicks << c.Notify;
        EXPECT_EQ(Parent.m_Count, c.Notified);
        // Holds in all four cases: the item is asked first, even with notifications off.
        EXPECT_EQ(pItem->m_LastButton, c.Button);
        // The press is at (7, 2) in the window; less the origin (5, 5), the item sees (2, -3).
        EXPECT_EQ(pItem->m_ClickedAt.x, 2);
        EXPECT_EQ(pItem->m_ClickedAt.y, -3);
        if (c.Notified)
        {
            EXPECT_EQ(Parent.m_pFrom, pWindow);
            EXPECT_EQ(Parent.m_Code, 0);
        }
    }
}

TEST_F(ImageItems, TransparentBackgroundDrawsOnlyTheItem)
{
    CFrame Dest;
    ASSERT_TRUE(Dest.Create(20, 20, 16));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            SetPixel16(Dest, x, y, 0x1234);
    CWindowedBrowsableImage Window(nullptr);
    Window.SetImage(new CProbeItem(CRect(0, 0, 10, 10)));
    Window.Draw(&Dest);
    EXPECT_EQ(Pixel(Dest, 3, 3), 0x1234);
    Window.SetBackground(CColor(255, 255, 255, 255));
    Window.Draw(&Dest);
    // Full red, green and blue set all 16 bits. The probe draws nothing, so this is the window's
    // own fill.
    EXPECT_EQ(Pixel(Dest, 3, 3), 0xFFFF);
}
