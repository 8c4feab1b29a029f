// The game's video options dialog.
#include "frontend/VideoOptionsTavolin.h"

#include "files/LocalizedText.h"
#include "foundation/VirtualArray.h"
#include "frames/Font.h"
#include "game/GameHost.h"
#include "shell/ScreenFrame.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JComboBox.h"
#include "shell/windows/JListBox.h"
#include "shell/windows/JStatic.h"

#include <algorithm>

namespace
{
// The last three texts are the entries for levels 0, 1 and 2. They are both added to the list and
// measured for the menu's width, so a new entry belongs in both places.
const CLocalizedString s_BackgroundText("Background:");
const CLocalizedString s_FullScreenText(" Full Screen");
const CLocalizedString s_NoBackgroundText("No Background Image");
const CLocalizedString s_StillBackgroundText("Still Background Image");
const CLocalizedString s_AnimatedBackgroundText("Animated Background");

constexpr int kChoiceUnits = 64;
// The drop-down button and the text's insets beside the entry's text, in spacing units.
constexpr int kChoiceChromeUnits = 16;

// The background choice in spacing units: at least its usual width, and wide enough for the longest entry in the
// player's language.
int ChoiceWidthInUnits(CJWindow* pPage)
{
    CFont* pFont = pPage->GetFont();
    const int Unit = pPage->GetSpacingUnit();
    // Without a font nothing can be measured, and the division below needs a unit above 0.
    if (!pFont || Unit <= 0) return kChoiceUnits;
    int Widest = 0;
    for (const CLocalizedString* pText : {&s_NoBackgroundText, &s_StillBackgroundText, &s_AnimatedBackgroundText})
        Widest = std::max(Widest, pFont->GetTextWidth(pText->GetString()));
    // Pixels are rounded up to whole units. With a unit of 4, a text of 201 pixels takes 51 units,
    // plus 16 gives 67; one of 180 pixels gives 45 + 16 = 61, so the usual 64 stays.
    return std::max(kChoiceUnits, (Widest + Unit - 1) / Unit + kChoiceChromeUnits);
}
} // namespace

CDynamicList& CVideoOptionsTavolin::GetBackgroundList()
{
    // Made at first use and kept until the program ends, so it outlives every dialog whose menu
    // points to it.
    static CDynamicList s_List;
    return s_List;
}

CVideoOptionsTavolin::CVideoOptionsTavolin(CJWindow* pParent) : CVideoOptions(pParent)
{
    CDynamicList& List = GetBackgroundList();
    // Filled only while empty; otherwise a second dialog would add the same three entries again.
    if (List.GetNumItems() == 0)
    {
        List.Add(s_NoBackgroundText.GetString(), 0);
        List.Add(s_StillBackgroundText.GetString(), 1);
        List.Add(s_AnimatedBackgroundText.GetString(), 2);
    }
    CJWindow* pPage = GetGeneralPage();
    m_pBackgroundLabel = JNEW CJStatic(pPage, s_BackgroundText.GetString());
    m_pBackgroundLabel->SetJustification(2);
    pPage->AddChild(m_pBackgroundLabel, kPlaceBelowPreviousRightAligned, nullptr, kDefault, kDefault, 0);
    m_pBackgroundChoice = JNEW CJPopUpMenu(pPage, &List, ChoiceWidthInUnits(pPage), nullptr);
    // The entries in their own order, which is the order of the levels.
    m_pBackgroundChoice->GetList()->m_Sorted = 0;
    // Follows the change of m_Sorted so that the rebuilt menu uses it. Sorted by text, "Animated
    // Background" would come first, and positions would no longer match levels.
    m_pBackgroundChoice->Rebuild();
    const int Level = g_pGame ? g_pGame->GetBackgroundDetailLevel() : 1;
    // A level outside 0 to 2, like a missing game, selects 1, the still image.
    m_pBackgroundChoice->SetSelection(Level >= 0 && Level < 3 ? Level : 1, 1);
    pPage->AddChild(m_pBackgroundChoice, kPlaceRightOfReference, m_pBackgroundLabel, kDefault, kDefault, 0);
    m_pFullScreen = JNEW CJCheckBox(pPage, s_FullScreenText.GetString(), nullptr);
    m_pFullScreen->SetState(GetScreenFrame() && GetScreenFrame()->IsFullScreen() ? 1 : 0);
    pPage->AddChild(m_pFullScreen, kPlaceBelowReference, m_pBackgroundChoice, kDefault, kDefault, 0);
    PlaceDoneButton();
    AssignShortcutKeys();
}

CVideoOptionsTavolin::~CVideoOptionsTavolin() = default;

void CVideoOptionsTavolin::Update(float Seconds)
{
    CScreenFrame* pScreen = GetScreenFrame();
    const int bFullScreen = pScreen && pScreen->IsFullScreen() ? 1 : 0;
    // Sets the box only when it differs from the screen, not at every update.
    if (m_pFullScreen && m_pFullScreen->GetState() != bFullScreen) m_pFullScreen->SetState(bFullScreen);
    CVideoOptions::Update(Seconds);
}

void CVideoOptionsTavolin::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (pFrom == m_pBackgroundChoice && Code == 1)
    {
        const intptr_t Picked = m_pBackgroundChoice->GetSelectedItem();
        // A pick outside 0 to 2 is dropped and the game keeps its level.
        if (g_pGame && Picked >= 0 && Picked < 3) g_pGame->SetBackgroundDetailLevel(static_cast<int>(Picked));
    }
    else if (pFrom == m_pFullScreen && Code == 0)
    {
        // The box already holds its new state here, so that state is the mode the player wants.
        if (m_pFullScreen->GetState())
            SetFullScreenMode();
        else
            SetWindowedMode();
        // A refused mode leaves the box showing the screen as it is.
        CScreenFrame* pScreen = GetScreenFrame();
        m_pFullScreen->SetState(pScreen && pScreen->IsFullScreen() ? 1 : 0);
        // The game is told after either attempt, even if the mode was refused.
        if (g_pGame) g_pGame->OnScreenModeChanged();
    }
    // The base class receives every notification, including those handled above.
    CVideoOptions::OnChildNotify(pFrom, Code);
}
