// CSkinThemeBrowserItem: building the sample under a theme specifier, its rebuilds, drawing it through the screen.
#include "editors/SkinThemeBrowserItem.h"

#include "frames/ProxyFrame.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/JFrameWindow.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JStatic.h"
#include "shell/windows/JWindowAnimator.h"
#include "shell/windows/SkinTheme.h"

namespace
{
// Shows a skin theme in the image browser as a small window with a few typical controls.
// BuildSample creates that window under the item's theme index, and since the constructor calls
// it, the other methods can use the sample without a null check. Update replaces the sample
// whenever the countdown runs out, and Draw hangs it in the screen window just long enough to draw
// it. The item owns the sample and deletes it on each rebuild and in the destructor.
constexpr float kRebuildSeconds = 0.25f;
constexpr int kMargin = 50;
} // namespace

CSkinThemeBrowserItem::CSkinThemeBrowserItem(CDirectoryTree* pTree, int Node)
    : CImageBrowserItemBridge(pTree, Node), m_ThemeIndex(Node)
{
    BuildSample();
}

CSkinThemeBrowserItem::~CSkinThemeBrowserItem()
{
    delete m_pSample;
}

void CSkinThemeBrowserItem::BuildSample()
{
    delete m_pSample;
    m_pSample = nullptr;
    {
        // A theme index outside the list keeps the default theme.
        CThemeSpecifier Theme(m_ThemeIndex);
        // The window and its controls are all created while Theme is in scope; a control added
        // after this block would not be built under it.
        m_pSample = JNEW CJFrameWindow(nullptr, CJString("Window"));
        auto* pButton = JNEW CJButton(m_pSample, "Button", nullptr);
        m_pSample->AddChild(pButton, CJWindow::kPlaceTopLeft, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        m_pSample->AddChild(JNEW CJCheckBox(m_pSample, "Check Box", nullptr), CJWindow::kPlaceRightOfPrevious, nullptr,
                            CJWindow::kDefault, CJWindow::kDefault, 0);
        m_pSample->AddChild(JNEW CJStatic(m_pSample, "Static Text"), CJWindow::kPlaceBelowReference, pButton,
                            CJWindow::kDefault, CJWindow::kDefault, 0);
        m_pSample->AddChild(JNEW CJEdit(m_pSample, CJString("Text Edit")), CJWindow::kPlaceRightOfPrevious, nullptr,
                            CJWindow::kDefault, CJWindow::kDefault, 0);
    }
    // Set on each build, so a full interval passes before the next one.
    m_RebuildCountdown = kRebuildSeconds;
    ++m_NumBuilds;
}

void CSkinThemeBrowserItem::Update(float Seconds)
{
    m_RebuildCountdown -= Seconds;
    // With steps of 0.1 seconds the countdown goes 0.15, 0.05, -0.05, so the third step rebuilds,
    // and the overshoot is dropped. Rebuilding before the sample's own Update means that a new
    // sample is updated at least once before Update returns.
    if (m_RebuildCountdown <= 0.0f) BuildSample();
    m_pSample->Update(Seconds);
}

// Measured from the sample's top left corner: a sample of 200 by 100 gives -50, -50 to 250, 150.
void CSkinThemeBrowserItem::GetRect(CRect* pOut)
{
    *pOut = CRect(-kMargin, -kMargin, m_pSample->GetWidth() + kMargin, m_pSample->GetHeight() + kMargin);
}

void CSkinThemeBrowserItem::Draw(CFrameInterface* pDest, const CPoint& At)
{
    CScreenWindow* pScreen = CScreenWindow::Instance();
    if (!pScreen) return;
    COffsetClippedProxyFrame Proxy(pDest);
    // The proxy takes the negated point and the sample the point itself: for (30, 40) the offset
    // is (-30, -40) and the position (30, 40). Both must change together.
    Proxy.SetOffset(-At.x, -At.y);
    pScreen->AddChild(m_pSample, CJWindow::kPlaceKeep, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    m_pSample->SetPosition(At.x, At.y);
    m_pSample->Draw(&Proxy);
    // The sample has to leave the screen window before returning, because this item deletes it and
    // the next Draw adds it again.
    pScreen->RemoveChild(m_pSample);
}

void* CreateSkinThemeBrowserItem(CDirectoryTree* pTree, int Node)
{
    // Converted to the base class before it becomes a void pointer, so the receiver must cast back
    // to that same base.
    return static_cast<CImageBrowserItemBridge*>(JNEW CSkinThemeBrowserItem(pTree, Node));
}

FileListFunction CSkinThemeList::GetListFunction()
{
    return &CreateSkinThemeBrowserItem;
}
