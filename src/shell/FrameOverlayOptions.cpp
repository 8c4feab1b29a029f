// The frame overlays, the overlay options and the global overlay options list.
#include "shell/FrameOverlayOptions.h"

#include "blit/BlitNormal.h"
#include "blit/BlitTrans.h"
#include "blit/BlitType.h"
#include "foundation/Log.h"
#include "foundation/TextSubstitutionList.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/ProxyFrame.h"
#include "object/ClassInfo.h"
#include "properties/ArrayProperty.h"
#include "properties/ChoiceProperty.h"
#include "properties/JStringProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PointProperty.h"
#include "properties/PropertyTypes.h"
#include "shell/windows/JFrameWindow.h"
#include "shell/windows/JWindowAnimator.h"
#include "shell/windows/SkinTheme.h"

// Draws captions, pictures and skinned windows over a frame, as described by option objects whose
// members are declared as named properties. DrawOverlays bundles the target frame, the text
// substitutions and the options themselves into one draw info and passes it to the overlays in
// list order, so a later overlay covers an earlier one. A text overlay reaches back through that
// info for the options' font when it has none of its own. The global list hands out options by
// index, falling back to its first item, and cuts an overlong overlay list as it is loaded.
IMPLEMENT_ABSTRACT_CLASS_INFO(CFrameOverlayOverlay, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CFrameOverlayTextOverlay, CFrameOverlayOverlay, 1.0f)
IMPLEMENT_CLASS_INFO(CFrameOverlayFrameOverlay, CFrameOverlayOverlay, 1.0f)
IMPLEMENT_CLASS_INFO(CFrameOverlayJWindowOverlay, CFrameOverlayOverlay, 1.0f)
IMPLEMENT_CLASS_INFO(CFrameOverlayOptions, CObject, 1.0f)

CFrameOverlayOptionsList g_FrameOverlayOptionsList;

namespace
{
// The last row is told apart by its null name, since its code 0 is also that of "Justify Left".
// The codes reach the font's drawing call unchanged, so renumbering a row changes how text is laid
// out.
const SCodeTableRow kJustificationRows[] = {
    {0, "Justify Left", nullptr}, {1, "Justify Center", nullptr}, {2, "Justify Right", nullptr}, {0, nullptr, nullptr}};

// Built at the first call, so the table is ready whenever the property declaration asks for it,
// whatever the order in which static objects are constructed.
CCodeTableList& JustificationList()
{
    static CCodeTableList s_List(kJustificationRows);
    return s_List;
}

// Gives null instead of reaching outside the list: with 3 items, index 2 gives the last one, while
// 3 and -1 give null. The sign is tested first because the cast would turn a negative index into a
// huge one.
template <class TList> auto* ItemOrNull(TList& List, s32 Index)
{
    return Index >= 0 && static_cast<u32>(Index) < List.GetNumItems() ? List.GetItem(Index) : nullptr;
}

// The text of a text pair, its placeholders replaced when there is a list.
CJString SubstitutedText(const CEnglishAndLocalizedString& Text, const CTextSubstitutionList* pSubstitutions)
{
    return pSubstitutions ? pSubstitutions->Substitute(Text.GetLocalized()) : Text.GetLocalized();
}
} // namespace

// ---- Text overlay -----------------------------------------------------------------------------------------------

void CFrameOverlayTextOverlay::DeclareProperties()
{
    using C = CFrameOverlayTextOverlay;
    ADD_PROPERTY(C, CJStringProperty::CreateLocalized("Text String", JMEMBER_OFFSET(C, m_TextString),
                                                      JMEMBER_SIZE(C, m_TextString), 0, EDIT_MODE_EDITABLE,
                                                      "* Some cool message to put in the slideshow!"));
    // A font that is gone draws with the first one.
    CListProperty* pFont = JNEW CListProperty("Text Font", JMEMBER_OFFSET(C, m_TextFont), 4, 0, &g_FontList,
                                              EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
    pFont->SetUnknownGivesDefault(1);
    ADD_PROPERTY(C, pFont);
    CPointProperty* pLeft = JNEW CPointProperty("Text Bounds Left", JMEMBER_OFFSET(C, m_TextBoundsLeft), sizeof(CPoint),
                                                0, EDIT_MODE_EDITABLE, 0, 0);
    pLeft->SetAlternativeName("Text HotSpot Coordinates");
    ADD_PROPERTY(C, pLeft);
    // The range admits every 32-bit value, so data may hold a width that does not fit an int. Draw
    // cuts it before use.
    CUintProperty* pWidth = JNEW CUintProperty("Text Bounds Width", JMEMBER_OFFSET(C, m_TextBoundsWidth), 4, 0,
                                               EDIT_MODE_EDITABLE, 350, nullptr, 0, 0xFFFFFFFFu);
    pWidth->SetAlternativeName("Text Wrapping Width");
    ADD_PROPERTY(C, pWidth);
    ADD_PROPERTY(C, JNEW CUintProperty("Pixels Between Lines", JMEMBER_OFFSET(C, m_PixelsBetweenLines), 4, 0,
                                       EDIT_MODE_EDITABLE, 2, nullptr, 0, 0xFFFFFFFFu));
    // The default is given by row name, so it has to match a name in kJustificationRows.
    ADD_PROPERTY(C, JNEW CListProperty("Justification", JMEMBER_OFFSET(C, m_Justification), 4, 0, &JustificationList(),
                                       EDIT_MODE_EDITABLE, "Justify Left", nullptr, 0));
}

// The body runs once the members are constructed, so the properties work on live members.
CFrameOverlayTextOverlay::CFrameOverlayTextOverlay()
{
    InitializeProperties();
}

// The properties are let go here, in the body, while the members they refer to still exist.
CFrameOverlayTextOverlay::~CFrameOverlayTextOverlay()
{
    DestroyProperties();
}

void CFrameOverlayTextOverlay::Draw(const CFrameOverlayDrawInfo& Info)
{
    // Index 0 stands for "no font of its own": with 0 here and 4 in the options, font 4 is used,
    // while 3 here stays 3. An overlay therefore cannot ask for the first font when its options
    // name another. Without options, 0 is simply the first font.
    const s32 FontIndex = m_TextFont != 0 || !Info.m_pOptions ? m_TextFont : Info.m_pOptions->m_TextFont;
    CFont* pFont = ItemOrNull(g_FontList, FontIndex);
    // An empty font list or an index past its end leaves the text undrawn.
    if (!pFont || !Info.m_pFrame) return;
    // Widths beyond any picture wrap nothing more; the cut keeps the layout's arithmetic in range.
    const int Width = m_TextBoundsWidth > 0x100000u ? 0x100000 : static_cast<int>(m_TextBoundsWidth);
    // Compared as unsigned before the cast, so 0xFFFFFFFF becomes 65536 and not -1.
    const int LineGap = m_PixelsBetweenLines > 0x10000u ? 0x10000 : static_cast<int>(m_PixelsBetweenLines);
    // Placeholders are replaced before wrapping, so the lines are broken by the length of the
    // final text.
    const CJString Wrapped = pFont->WordWrap(SubstitutedText(m_TextString, Info.m_pSubstitutions), Width);
    // The rectangle gets the same cut width as the wrapping, so lines are justified within the
    // width they were broken for.
    pFont->DrawMultiLineTextInRect(Info.m_pFrame, m_TextBoundsLeft.x, m_TextBoundsLeft.y, Wrapped, Width, LineGap,
                                   m_Justification, 0, 0, m_Justification, 0, 0);
}

// ---- Frame overlay ----------------------------------------------------------------------------------------------

void CFrameOverlayFrameOverlay::DeclareProperties()
{
    using C = CFrameOverlayFrameOverlay;
    // No fallback for an unknown image is requested here, unlike for the fonts.
    ADD_PROPERTY(C, JNEW CListProperty("Image", JMEMBER_OFFSET(C, m_Image), 4, 0, &g_FrameList, EDIT_MODE_EDITABLE,
                                       nullptr, nullptr, 0));
    ADD_PROPERTY(
        C, JNEW CPointProperty("Position", JMEMBER_OFFSET(C, m_Position), sizeof(CPoint), 0, EDIT_MODE_EDITABLE, 0, 0));
}

CFrameOverlayFrameOverlay::CFrameOverlayFrameOverlay()
{
    InitializeProperties();
}

CFrameOverlayFrameOverlay::~CFrameOverlayFrameOverlay()
{
    DestroyProperties();
}

void CFrameOverlayFrameOverlay::Draw(const CFrameOverlayDrawInfo& Info)
{
    // An index outside the frame list draws nothing.
    CFrame* pImage = ItemOrNull(g_FrameList, m_Image);
    if (pImage && Info.m_pFrame) Info.m_pFrame->BlitClipped(pImage, m_Position.x, m_Position.y, &GetBlitTrans());
}

// ---- Window overlay ---------------------------------------------------------------------------------------------

void CFrameOverlayJWindowOverlay::DeclareProperties()
{
    using C = CFrameOverlayJWindowOverlay;
    ADD_PROPERTY(C, JNEW CListProperty("Skin Theme", JMEMBER_OFFSET(C, m_SkinTheme), 4, 0, GetSkinThemeList(),
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(
        C, JNEW CPointProperty("Position", JMEMBER_OFFSET(C, m_Position), sizeof(CPoint), 0, EDIT_MODE_EDITABLE, 0, 0));
    // The default is 100 by 100 and no limits are given, so negative or huge sizes are dealt with
    // in Draw.
    ADD_PROPERTY(
        C, JNEW CPointProperty("Size", JMEMBER_OFFSET(C, m_Size), sizeof(CPoint), 0, EDIT_MODE_EDITABLE, 100, 100));
    ADD_PROPERTY(C, CJStringProperty::CreateLocalized("Title", JMEMBER_OFFSET(C, m_Title), JMEMBER_SIZE(C, m_Title), 0,
                                                      EDIT_MODE_EDITABLE, ""));
}

CFrameOverlayJWindowOverlay::CFrameOverlayJWindowOverlay()
{
    InitializeProperties();
}

CFrameOverlayJWindowOverlay::~CFrameOverlayJWindowOverlay()
{
    DestroyProperties();
}

// The window exists only for this call: it is built, placed, drawn into the frame and deleted
// again, so nothing carries over from one draw to the next.
void CFrameOverlayJWindowOverlay::Draw(const CFrameOverlayDrawInfo& Info)
{
    if (!Info.m_pFrame) return;
    // A size from data is kept within the picture, so a window never asks for more than the picture holds.
    const int MaxWidth = static_cast<int>(Info.m_pFrame->GetWidth());
    const int MaxHeight = static_cast<int>(Info.m_pFrame->GetHeight());
    // On a picture 640 wide, a size of -5 becomes 0, 900 becomes 640 and 100 stays. The position
    // plays no part in this, so a window near the right edge can still reach past it.
    const int Width = m_Size.x < 0 ? 0 : (m_Size.x > MaxWidth ? MaxWidth : m_Size.x);
    const int Height = m_Size.y < 0 ? 0 : (m_Size.y > MaxHeight ? MaxHeight : m_Size.y);
    CThemeSpecifier* pSpecifier = JNEW CThemeSpecifier(static_cast<int>(m_SkinTheme));
    CJFrameWindow* pWindow = JNEW CJFrameWindow(pSpecifier, SubstitutedText(m_Title, Info.m_pSubstitutions));
    pWindow->SetSize(Width, Height);
    pWindow->SetPosition(m_Position.x, m_Position.y);
    COffsetClippedProxyFrame View(Info.m_pFrame);
    // The offset is the negated corner of the window's rectangle, so a corner at (30, 20) gives
    // (-30, -20). It is read back from the window, so size and position must be set before this.
    View.SetOffset(-pWindow->GetRect().left, -pWindow->GetRect().top);
    pWindow->Draw(&View);
    // The window goes first, as it was built with the specifier, which this method deletes itself.
    delete pWindow;
    delete pSpecifier;
}

// ---- Options ----------------------------------------------------------------------------------------------------

void CFrameOverlayOptions::DeclareProperties()
{
    using C = CFrameOverlayOptions;
    // A font that is gone draws with the first one.
    CListProperty* pFont = JNEW CListProperty("Text Font", JMEMBER_OFFSET(C, m_TextFont), 4, 0, &g_FontList,
                                              EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
    pFont->SetUnknownGivesDefault(1);
    ADD_PROPERTY(C, pFont);
    CListProperty* pPreview = JNEW CListProperty("Frame To Preview On", JMEMBER_OFFSET(C, m_FrameToPreviewOn), 4, 0,
                                                 &g_FrameList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
    // A frame that is gone previews on the first one.
    pPreview->SetUnknownGivesDefault(1);
    ADD_PROPERTY(C, pPreview);
    using A = CArrayPOD<CFrameOverlayOverlay*>;
    // The array property is described by raw offsets: that of the list within the options plus
    // those of the count, the allocated slots and the data pointer within the array. The element
    // type A must stay the same as the member's, or these offsets describe the wrong layout.
    const int List = JMEMBER_OFFSET(C, m_ListOfOverlays);
    ADD_PROPERTY(C, JNEW CPropertyArrayProperty(
                        "Text Overlays", List + JMEMBER_OFFSET(A, m_NumItems), 4, 0,
                        List + JMEMBER_OFFSET(A, m_NumAllocatedSlots), 4, 0, List + JMEMBER_OFFSET(A, m_pData),
                        sizeof(void*), 0, List, sizeof(A), 0, "m_ListOfOverlays", 1,
                        JNEW CPObjectProperty("Array Item", 0, sizeof(void*), 0, CFrameOverlayOverlay::SGetClassInfo(),
                                              EDIT_MODE_EDITABLE, nullptr),
                        EDIT_MODE_EDITABLE, nullptr));
}

CFrameOverlayOptions::CFrameOverlayOptions()
{
    InitializeProperties();
}

CFrameOverlayOptions::~CFrameOverlayOptions()
{
    DestroyProperties();
}

void CFrameOverlayOptions::DrawOverlays(CFrame* pFrame, CTextSubstitutionList* pSubstitutions)
{
    // Lives on the stack for this one pass, so an overlay must not keep a pointer to it.
    CFrameOverlayDrawInfo Info;
    Info.m_pFrame = pFrame;
    Info.m_pSubstitutions = pSubstitutions;
    Info.m_pOptions = this;
    // Empty slots are skipped. A null frame is harmless, as the overlays' Draw methods test for
    // it.
    for (u32 i = 0; i < m_ListOfOverlays.GetNumItems(); ++i)
        if (CFrameOverlayOverlay* pOverlay = m_ListOfOverlays[i]) pOverlay->Draw(Info);
}

// An index out of range gives the first item: with 3 items, both 7 and -1 give item 0. A caller
// thus cannot use null to detect a bad index, only an empty list.
CFrameOverlayOptions* CFrameOverlayOptionsList::GetItem(int Index)
{
    const int NumItems = static_cast<int>(GetNumItems());
    if (NumItems == 0) return nullptr;
    if (Index < 0 || Index >= NumItems) Index = 0;
    // The base class is named explicitly, as a plain GetItem here would call this method again
    // without end.
    return CObjectArrayTemplate<CFrameOverlayOptions, CFrameOverlayOptions>::GetItem(Index);
}

CObject* CFrameOverlayOptionsList::CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot)
{
    CObject* pObject =
        CObjectArrayTemplate<CFrameOverlayOptions, CFrameOverlayOptions>::CreateObjectFromFile(Folder, Name, ppSlot);
    if (!pObject) return nullptr;
    // The cast relies on this list's files creating CFrameOverlayOptions objects.
    CArrayPOD<CFrameOverlayOverlay*>& Overlays = static_cast<CFrameOverlayOptions*>(pObject)->m_ListOfOverlays;
    if (Overlays.GetNumItems() > CFrameOverlayOptions::kMaxOverlays)
    {
        // Logged before the cut, while the count is still the loaded one.
        Log(ELogLevel::Warning, "The overlay options \"%s\" hold %u overlays; the first %u are kept.", Name,
            Overlays.GetNumItems(), CFrameOverlayOptions::kMaxOverlays);
        // Removed from the end, so the overlays that stay keep their places and their drawing
        // order.
        while (Overlays.GetNumItems() > CFrameOverlayOptions::kMaxOverlays)
            Overlays.DeleteItem(Overlays.GetNumItems() - 1);
    }
    return pObject;
}
