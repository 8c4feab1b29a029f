// The tutorial as the player sees it: the display options and the page window, which ShowTutorial opens.
#include "frontend/Tutorial.h"

#include "editors/WindowedBrowsableImage.h"
#include "foundation/Debug.h"
#include "foundation/HalClock.h"
#include "frames/Sequence.h"
#include "game/GeneralObjects.h"
#include "properties/ArrayProperty.h"
#include "properties/ChoiceProperty.h"
#include "properties/JStringProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "records/Stats.h"
#include "shell/GameBase.h"
#include "shell/KeyboardState.h"
#include "shell/MouseState.h"
#include "shell/windows/JStatic.h"
#include "shell/windows/JWindowAnimator.h"
#include "shell/windows/SkinTheme.h"
#include "sound/SoundList.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_CLASS_INFO(CTutorialDisplayOptions, CObject, 0.0f)

// ---- Display options ----------------------------------------------------------------------------------------------

void CTutorialDisplayOptions::DeclareProperties()
{
    using C = CTutorialDisplayOptions;
    auto Choice = [](const char* Name, int Offset, CVirtualArray* pList) {
        CListProperty* p = JNEW CListProperty(Name, Offset, 4, 0, pList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
        p->SetUnknownGivesDefault(1);
        ADD_PROPERTY(C, p);
    };
    auto Seconds = [](const char* Name, const char* Units, int Offset, float Default) {
        ADD_PROPERTY(
            C, JNEW CFloatProperty(Name, Units, Offset, 4, 0, EDIT_MODE_EDITABLE, Default, nullptr, 0.0f, 0.0f, 0.0f));
    };
    auto Pixels = [](const char* Name, int Offset, unsigned Default) {
        ADD_PROPERTY(C, JNEW CUintProperty(Name, Offset, 4, 0, EDIT_MODE_EDITABLE, Default));
    };
    Choice("JWindow Skin Theme", JMEMBER_OFFSET(C, m_SkinTheme), GetSkinThemeList());
    ADD_PROPERTY(C, CJStringProperty::CreateLocalized("Continue Text", JMEMBER_OFFSET(C, m_ContinueText),
                                                      JMEMBER_SIZE(C, m_ContinueText), 0, EDIT_MODE_EDITABLE,
                                                      "Click mouse or press any key to continue"));
    Seconds("Continue Delay", nullptr, JMEMBER_OFFSET(C, m_ContinueDelay), 1.0f);
    Pixels("Maximum Text Width", JMEMBER_OFFSET(C, m_MaximumTextWidth), 500);
    Pixels("Horizontal Center Position", JMEMBER_OFFSET(C, m_HorizontalCenter), 300);
    Pixels("Vertical Center Position", JMEMBER_OFFSET(C, m_VerticalCenter), 300);
    Seconds("Fade In Time", "Seconds", JMEMBER_OFFSET(C, m_FadeInTime), 0.3f);
    Choice("Open Sound", JMEMBER_OFFSET(C, m_OpenSound), &g_SoundList);
    Seconds("Fade Out Time", "Seconds", JMEMBER_OFFSET(C, m_FadeOutTime), 0.3f);
    Choice("Close Sound", JMEMBER_OFFSET(C, m_CloseSound), &g_SoundList);
}

CTutorialDisplayOptions::CTutorialDisplayOptions()
{
    InitializeProperties();
}

CTutorialDisplayOptions::~CTutorialDisplayOptions()
{
    DestroyProperties();
}

CTutorialDisplayOptions* GetTutorialDisplayOptions()
{
    return GetGeneralObjectOrDefaults<CTutorialDisplayOptions>("Tutorial Display Options");
}

// ---- The page window ----------------------------------------------------------------------------------------------

CTutorialWindow::CTutorialWindow(CJWindow* pParent, CTutorial* pPage) : CJFrameWindow(pParent)
{
    SetModal(true);
    const CTutorialDisplayOptions* pOptions = GetTutorialDisplayOptions();
    g_SoundList.PlaySound(pOptions->m_OpenSound);
    SetOpacity(0.0f);
    m_IsClosing = 0;
    MouseState::Instance().GetPosition(m_SavedMouseX, m_SavedMouseY);
    m_ContinueDelayLeft = pOptions->m_ContinueDelay;

    const int Art = pPage ? pPage->m_Art : 0;
    if (Art > 0 && static_cast<unsigned>(Art) < g_SequenceList.GetNumItems())
    {
        m_pArtWindow = JNEW CWindowedBrowsableImage(this, &g_SequenceList, Art);
        AddChild(m_pArtWindow, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
    }
    m_pTextLabel = JNEW CJStatic(this, "x");
    m_pTextLabel->SetWordWrap(static_cast<int>(std::min<u32>(pOptions->m_MaximumTextWidth, 4096)), -1);
    // The page's text as its file holds it: a '&' in it is a letter, as in a message box.
    m_pTextLabel->SetTextAsWritten(pPage ? pPage->m_Text.GetLocalized() : CJString());
    AddChild(m_pTextLabel, m_pArtWindow ? kPlaceBelowPrevious : kPlaceTopLeft, nullptr, 10, kDefault, 0);
    m_pContinueLabel = JNEW CJStatic(this, pOptions->m_ContinueText.GetLocalized());
    m_pContinueLabel->Show(false, 0);
    AddChild(m_pContinueLabel, kPlaceCentredBelowPrevious, nullptr, 10, kDefault, 0);
    if (m_pArtWindow) m_pArtWindow->SetX((GetWidth() - m_pArtWindow->GetWidth()) / 2);
    const int x = static_cast<int>(std::min<u32>(pOptions->m_HorizontalCenter, 100000)) - GetWidth() / 2;
    const int y = static_cast<int>(std::min<u32>(pOptions->m_VerticalCenter, 100000)) - GetHeight() / 2;
    SetPosition(x, y);
}

CTutorialWindow::~CTutorialWindow() = default;

void CTutorialWindow::Update(float Seconds)
{
    const CTutorialDisplayOptions* pOptions = GetTutorialDisplayOptions();
    // A fade time that is not above 0 (or not a number) takes a single update; a negative one must not keep the
    // window from ever closing.
    if (m_IsClosing)
    {
        const float Time = pOptions->m_FadeOutTime;
        const float v = Time > 0.0f ? GetOpacity() - Seconds / Time : 0.0f;
        if (v > 0.0f)
            SetOpacity(std::clamp(v, 0.0f, 1.0f));
        else
        {
            MouseState::Instance().SetPosition(m_SavedMouseX, m_SavedMouseY);
            RequestClose();
        }
    }
    else if (GetOpacity() < 1.0f)
    {
        const float Time = pOptions->m_FadeInTime;
        SetOpacity(Time > 0.0f ? std::clamp(GetOpacity() + Seconds / Time, 0.0f, 1.0f) : 1.0f);
    }
    // The page asks for a click: the game's pointer shows over it, as over every other window. Where the pointer was
    // when the page opened is restored when it closes, so steering still resumes where the player left it.
    MouseState::Instance().ShowCursor(1);
    if (m_ContinueDelayLeft > 0.0f)
    {
        m_ContinueDelayLeft -= Seconds;
        if (m_ContinueDelayLeft <= 0.0f)
        {
            m_ContinueDelayLeft = 0.0f;
            m_pContinueLabel->Show(true, 0);
        }
    }
    CJFrameWindow::Update(Seconds);
}

void CTutorialWindow::Draw(CFrameInterface* pFrame)
{
    CJFrameWindow::Draw(pFrame);
    MouseState::Instance().ShowCursor(1);
}

void CTutorialWindow::Dismiss()
{
    if (m_ContinueDelayLeft > 0.0f || m_IsClosing) return;
    g_SoundList.PlaySound(GetTutorialDisplayOptions()->m_CloseSound);
    m_IsClosing = 1;
}

int CTutorialWindow::OnMouseDown(int, const CPoint&)
{
    Dismiss();
    return 1;
}

int CTutorialWindow::OnKeyDown(int)
{
    Dismiss();
    return 1;
}

namespace
{
// ShowTutorial opens its pages in this window.
const bool s_bOpensPages = (SetTutorialPageOpener([](CTutorial* pPage) {
                                CGameBase* pGame = GetCurrentGame();
                                if (!pGame) return;
                                // The window takes the theme of its parent at construction; the carrier goes once
                                // the window is handed on.
                                CThemeSpecifier Theme(GetTutorialDisplayOptions()->m_SkinTheme);
                                pGame->AddWindow(JNEW CTutorialWindow(&Theme, pPage), false);
                            }),
                            true);
} // namespace
