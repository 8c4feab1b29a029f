// The main menu's options object and its channel picture.
#include "game/MainMenuOptions.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "files/File.h"
#include "files/FileSystem.h"
#include "files/HalFolders.h"
#include "foundation/HalClock.h"
#include "frames/Frame.h"
#include "frames/FrameFilter.h"
#include "frames/FrameList.h"
#include "frames/JPEGFileIO.h"
#include "game/GeneralObjects.h"
#include "game/PowerUpBase.h"
#include "object/ObjectArray.h"
#include "properties/ArrayProperty.h"
#include "properties/ChoiceProperty.h"
#include "properties/JStringProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PointProperty.h"
#include "properties/PropertyTypes.h"
#include "shell/windows/SkinTheme.h"

#include <cstdlib>

// Describes the main menu's settings as editable properties and composes the channel picture shown
// on that menu. The settings name frames by their index in the global frame list, and nothing is
// resolved until the first draw. DrawChannelLogo then has BuildChannelLogo merge a base picture
// and an overlay into one frame, which the options object keeps and blits on each later draw.
// GetMainMenuOptions is how other code reaches the object.
IMPLEMENT_CLASS_INFO(CMainMenuPowerupButton, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CMainMenuOptions, CObject, 1.0f)

void CMainMenuPowerupButton::DeclareProperties()
{
    using C = CMainMenuPowerupButton;
    ADD_PROPERTY(
        C, JNEW CPointProperty("Position", JMEMBER_OFFSET(C, m_Position), sizeof(CPoint), 0, EDIT_MODE_EDITABLE, 0, 0));
    ADD_PROPERTY(C,
                 JNEW CPointProperty("Size", JMEMBER_OFFSET(C, m_Size), sizeof(CPoint), 0, EDIT_MODE_EDITABLE, 10, 10));
    ADD_PROPERTY(C, JNEW CListProperty("Power-up", JMEMBER_OFFSET(C, m_PowerUp), 4, 0, GetPowerUpTypeArray(),
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
}

CMainMenuPowerupButton::CMainMenuPowerupButton()
{
    InitializeProperties();
}

CMainMenuPowerupButton::~CMainMenuPowerupButton()
{
    DestroyProperties();
}

void CMainMenuOptions::DeclareProperties()
{
    using C = CMainMenuOptions;
    ADD_PROPERTY(C, JNEW CListProperty("JWindow Skin Theme", JMEMBER_OFFSET(C, m_SkinTheme), 4, 0, GetSkinThemeList(),
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CPointProperty("First Button Position", JMEMBER_OFFSET(C, m_FirstButtonPosition),
                                        sizeof(CPoint), 0, EDIT_MODE_EDITABLE, 0, 0));
    // Held in a local because its units are set before the property is handed over.
    CIntProperty* pSpace = JNEW CIntProperty("Space Between Buttons", JMEMBER_OFFSET(C, m_SpaceBetweenButtons), 4, 0,
                                             EDIT_MODE_EDITABLE, 0);
    pSpace->SetUnits("Pixels");
    ADD_PROPERTY(C, pSpace);
    // For this and the other button captions, the same English words serve as the property's name
    // and as its text argument.
    ADD_PROPERTY(C, CJStringProperty::CreateLocalized("Play Game", JMEMBER_OFFSET(C, m_PlayGame),
                                                      JMEMBER_SIZE(C, m_PlayGame), 0, EDIT_MODE_EDITABLE, "Play Game"));
    ADD_PROPERTY(C, CJStringProperty::CreateLocalized("Other Games", JMEMBER_OFFSET(C, m_OtherGames),
                                                      JMEMBER_SIZE(C, m_OtherGames), 0, EDIT_MODE_EDITABLE,
                                                      "Other Games"));
    ADD_PROPERTY(C, CJStringProperty::CreateLocalized("High Scores", JMEMBER_OFFSET(C, m_HighScores),
                                                      JMEMBER_SIZE(C, m_HighScores), 0, EDIT_MODE_EDITABLE,
                                                      "High Scores"));
    ADD_PROPERTY(C, CJStringProperty::CreateLocalized("Options", JMEMBER_OFFSET(C, m_Options),
                                                      JMEMBER_SIZE(C, m_Options), 0, EDIT_MODE_EDITABLE, "Options"));
    ADD_PROPERTY(C, CJStringProperty::CreateLocalized("Exit", JMEMBER_OFFSET(C, m_Exit), JMEMBER_SIZE(C, m_Exit), 0,
                                                      EDIT_MODE_EDITABLE, "Exit"));
    ADD_PROPERTY(C, JNEW CBoolProperty("Stretch All Buttons To Widest Width", JMEMBER_OFFSET(C, m_bStretchAllButtons),
                                       4, 0, EDIT_MODE_EDITABLE, 0));
    // Describes one element of the array declared next. Its offset is 0 because it is relative to
    // the element, not to CMainMenuOptions.
    CPObjectProperty* pButton = JNEW CPObjectProperty("Power-up/Power-up Button", 0, sizeof(CObject*), 0,
                                                      CMainMenuPowerupButton::SGetClassInfo(), EDIT_MODE_EDITABLE,
                                                      CMainMenuPowerupButton::SGetClassInfo());
    ADD_PROPERTY(C, NewArrayPODProperty<CMainMenuPowerupButton*>(
                        "Power-up/Power-up Buttons", JMEMBER_OFFSET(C, m_PowerupButtons),
                        JMEMBER_SIZE(C, m_PowerupButtons), "m_PowerupButtons", pButton, EDIT_MODE_EDITABLE));
    ADD_PROPERTY(C, JNEW CPointProperty("Channel Logo Position", JMEMBER_OFFSET(C, m_ChannelLogoPosition),
                                        sizeof(CPoint), 0, EDIT_MODE_EDITABLE, 486, 519));
    // Filler and overlay are stored as indexes into g_FrameList, so they are only as good as the
    // list at the time FrameAt reads them.
    ADD_PROPERTY(C, JNEW CListProperty("Channel Logo Filler", JMEMBER_OFFSET(C, m_ChannelLogoFiller), 4, 0,
                                       &g_FrameList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CListProperty("Channel Logo Overlay", JMEMBER_OFFSET(C, m_ChannelLogoOverlay), 4, 0,
                                       &g_FrameList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
}

CMainMenuOptions::CMainMenuOptions()
{
    InitializeProperties();
}

CMainMenuOptions::~CMainMenuOptions()
{
    // The composed frame belongs to this object. The filler and overlay stay in g_FrameList and
    // are not deleted here.
    delete m_pChannelLogo;
    DestroyProperties();
}

namespace
{
// Gives null for an index outside the list, so callers treat a bad setting as no frame. With 5
// items, 0 to 4 are accepted, while -1 and 5 give null. The negative test must come before the
// cast, which would turn -1 into a huge unsigned number.
CFrame* FrameAt(int Index)
{
    if (Index < 0 || static_cast<unsigned>(Index) >= g_FrameList.GetNumItems()) return nullptr;
    return g_FrameList.GetItem(Index);
}
} // namespace

// Layers the picture from bottom to top: the folder's JPEG if it loads, otherwise the filler, then
// the overlay. The filler is needed even when the JPEG is used, because it sets the size of the
// result.
void CMainMenuOptions::BuildChannelLogo()
{
    // Set before the first early return, so a failed attempt is not repeated on every draw. It
    // also means that later changes to the filler or overlay setting do not rebuild the picture.
    m_bChannelLogoTried = true;
    CFrame* pFiller = FrameAt(m_ChannelLogoFiller);
    if (!pFiller) return;

    // The distribution's own picture, when the program's folder has one that reads.
    CFrame* pPicture = nullptr;
    CJString Path;
    if (HalGetApplicationFolder(&Path))
    {
        // Adds the separator only when it is missing: "/games/x" and "/games/x/" both lead to
        // "/games/x/ChannelM.jpg". The empty test comes first so that GetAt is not asked for index
        // -1.
        if (!Path.IsEmpty() && Path.GetAt(Path.GetLen() - 1) != '/') Path += "/";
        Path += "ChannelM.jpg";
        pPicture = JNEW CFrame;
        // The load is tried only once the file is known to open. If either step fails the frame is
        // deleted and the pointer reset, and that null selects the filler below.
        if (!CanOpenFile(Path.GetpChars(), CFile::modeAbsolutePath) ||
            !LoadJPEGIntoFrame(pPicture, Path.GetpChars(), CFile::modeAbsolutePath))
        {
            delete pPicture;
            pPicture = nullptr;
        }
    }

    m_pChannelLogo = JNEW CFrame;
    m_pChannelLogo->Create(static_cast<int>(pFiller->GetWidth()), static_cast<int>(pFiller->GetHeight()),
                           GetGameBitDepth());
    CBlitType* pNormal = &GetBlitNormal();
    if (pPicture)
    {
        // The JPEG is brought to another bit depth before the blit, since the target frame was
        // created in the game's depth.
        CFrameFilter Convert;
        Convert.AddFilter(FILTER_CHANGE_BIT_DEPTH);
        Convert.Apply(pPicture, nullptr);
        // Centres the picture on the filler's area. A 160 wide picture on a 200 wide filler gets x
        // = 20, and a 240 wide one gets x = -20, losing 20 pixels on each side. The casts to int
        // keep that difference signed.
        const int x = (static_cast<int>(m_pChannelLogo->GetWidth()) - static_cast<int>(pPicture->GetWidth())) / 2;
        const int y = (static_cast<int>(m_pChannelLogo->GetHeight()) - static_cast<int>(pPicture->GetHeight())) / 2;
        m_pChannelLogo->BlitClipped(pPicture, x, y, pNormal);
        // Its pixels are in the composed frame by now, so the loaded picture is no longer needed.
        delete pPicture;
    }
    else
        m_pChannelLogo->BlitClipped(pFiller, 0, 0, pNormal);
    // Drawn last so that it lies over either base. It goes at the top left corner and is not
    // centred, and a missing overlay leaves the base as it is.
    if (CFrame* pOverlay = FrameAt(m_ChannelLogoOverlay)) m_pChannelLogo->BlitClipped(pOverlay, 0, 0, pNormal);
}

void CMainMenuOptions::DrawChannelLogo(CFrameInterface* pDest)
{
    // The flag is tested, not the pointer, because the pointer can still be null after an attempt
    // that found no filler.
    if (!m_bChannelLogoTried) BuildChannelLogo();
    if (m_pChannelLogo)
        pDest->BlitClipped(m_pChannelLogo, m_ChannelLogoPosition.x, m_ChannelLogoPosition.y, &GetBlitNormal());
}

CMainMenuOptions* GetMainMenuOptions()
{
    return GetGeneralObjectOrDefaults<CMainMenuOptions>("Main Menu Options");
}
