// The skin border classes, their properties and the checked frame look-up of skin members.
#include "shell/windows/SkinBorder.h"

#include "frames/ColorProperty.h"
#include "frames/FrameList.h"
#include "object/ClassInfo.h"
#include "properties/ChoiceProperty.h"
#include "properties/PropertyTypes.h"
#include "shell/windows/PowerOfTwoFilter.h"

// Describes the skin borders' members as editable properties and turns the frame indices they hold
// into frames. Each class's DeclareProperties ties property names to member offsets through three
// small helpers, and each constructor and destructor sets up and takes down the properties at its
// own level of the hierarchy. The members store plain indices in the global frame list, so code
// that paints a border goes through GetSkinFrame or GetSkinTexture to get a checked pointer.
IMPLEMENT_ABSTRACT_CLASS_INFO(CSkinBorder, CObject, 0.0f)
IMPLEMENT_CLASS_INFO(CClassicSkinBorder, CSkinBorder, 0.0f)
IMPLEMENT_CLASS_INFO(CAlphaSkinBorder, CSkinBorder, 0.0f)

namespace
{
// The 4 is the size in bytes of the member at Offset, which must therefore be a 32-bit index such
// as the s32 members of the borders.
CListProperty* FrameChoice(const char* Name, int Offset)
{
    return JNEW CListProperty(Name, Offset, 4, 0, &g_FrameList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
}

// The four channel values are the property's default. They repeat the member's initialiser in the
// class, so a change to one belongs in the other too.
CColorProperty* ColourWithAlpha(const char* Name, int Offset, u8 Red, u8 Green, u8 Blue, u8 Alpha)
{
    CColorProperty* pProperty =
        JNEW CColorProperty(Name, Offset, sizeof(CColor), 0, EDIT_MODE_EDITABLE, Red, Green, Blue, Alpha);
    pProperty->SetHasAlpha(true);
    return pProperty;
}

// Units may be null, as it is for the top overlap. The member at Offset must be 4 bytes wide, as
// for the frame choices.
CIntProperty* Pixels(const char* Name, const char* Units, int Offset)
{
    return JNEW CIntProperty(Name, Units, Offset, 4, 0, EDIT_MODE_EDITABLE, 0, nullptr, 0, 0);
}
} // namespace

CFrame* GetSkinFrame(int Index)
{
    // Entry 0 of the list can't be reached this way, since 0 means no frame. With 10 items,
    // indices 1 to 9 give a frame, while -1, 0 and 10 give null. The sign is tested first, so the
    // cast sees positive values only.
    if (Index <= 0 || static_cast<unsigned>(Index) >= g_FrameList.GetNumItems()) return nullptr;
    return g_FrameList.GetItem(Index);
}

CFrame* GetSkinTexture(int Index)
{
    CFrame* pFrame = GetSkinFrame(Index);
    // A null from GetSkinFrame is passed to CanTile as well, so that test has to accept null.
    return CFilterFrameListToOnlyPowerOfTwo::CanTile(pFrame) ? pFrame : nullptr;
}

// --- CSkinBorder ---

void CSkinBorder::DeclareProperties()
{
    using C = CSkinBorder;
    // One filter for the program's lifetime, made when the first border class record is built.
    static CFilterFrameListToOnlyPowerOfTwo s_PowerOfTwoFilter(&g_FrameList);
    CListProperty* pTexture = FrameChoice("Texture/Background Texture", JMEMBER_OFFSET(C, m_BackgroundTexture));
    // Of the borders' frame choices only this one is filtered, because the background is the one
    // tiled by the wrapping blit. The property is given the filter's address, so the filter has to
    // outlive it.
    pTexture->SetListFilter(&s_PowerOfTwoFilter);
    ADD_PROPERTY(C, pTexture);
    ADD_PROPERTY(C, ColourWithAlpha("Background Color", JMEMBER_OFFSET(C, m_BackgroundColor), 255, 255, 255, 24));
}

CSkinBorder::CSkinBorder()
{
    // Each class in the chain makes this call in its own constructor, base first: building a
    // CAlphaSkinBorder runs it here and then again in the derived constructor.
    InitializeProperties();
}

CSkinBorder::~CSkinBorder()
{
    DestroyProperties();
}

// --- CClassicSkinBorder ---

void CClassicSkinBorder::DeclareProperties()
{
    using C = CClassicSkinBorder;
    ADD_PROPERTY(C, Pixels("Texture Margin", "Pixels", JMEMBER_OFFSET(C, m_TextureMargin)));
    // The defaults give a raised look: both top rings are white at alpha 24, both bottom rings
    // black at the stronger alpha 128.
    ADD_PROPERTY(C, ColourWithAlpha("Top Outer Color", JMEMBER_OFFSET(C, m_TopOuterColor), 255, 255, 255, 24));
    ADD_PROPERTY(C, ColourWithAlpha("Top Inner Color", JMEMBER_OFFSET(C, m_TopInnerColor), 255, 255, 255, 24));
    ADD_PROPERTY(C, ColourWithAlpha("Bottom Inner Color", JMEMBER_OFFSET(C, m_BottomInnerColor), 0, 0, 0, 128));
    ADD_PROPERTY(C, ColourWithAlpha("Bottom Outer Color", JMEMBER_OFFSET(C, m_BottomOuterColor), 0, 0, 0, 128));
}

CClassicSkinBorder::CClassicSkinBorder()
{
    // The base constructor has finished and this class's member initialisers have been applied by
    // the time this runs.
    InitializeProperties();
}

CClassicSkinBorder::~CClassicSkinBorder()
{
    // Runs before the base destructor makes the same call, while this class's members still exist.
    DestroyProperties();
}

// --- CAlphaSkinBorder ---

void CAlphaSkinBorder::DeclareProperties()
{
    using C = CAlphaSkinBorder;
    ADD_PROPERTY(C, FrameChoice("Texture/Top Left Alpha", JMEMBER_OFFSET(C, m_TopLeftAlpha)));
    ADD_PROPERTY(C, FrameChoice("Texture/Top Right Alpha", JMEMBER_OFFSET(C, m_TopRightAlpha)));
    ADD_PROPERTY(C, FrameChoice("Texture/Bottom Left Alpha", JMEMBER_OFFSET(C, m_BottomLeftAlpha)));
    ADD_PROPERTY(C, FrameChoice("Texture/Bottom Right Alpha", JMEMBER_OFFSET(C, m_BottomRightAlpha)));
    ADD_PROPERTY(C, Pixels("Texture/Left Side Offset", "Pixels", JMEMBER_OFFSET(C, m_LeftSideOffset)));
    ADD_PROPERTY(C, Pixels("Texture/Top Side Offset", "Pixels", JMEMBER_OFFSET(C, m_TopSideOffset)));
    ADD_PROPERTY(C, Pixels("Texture/Right Side Offset", "Pixels", JMEMBER_OFFSET(C, m_RightSideOffset)));
    ADD_PROPERTY(C, Pixels("Texture/Bottom Side Offset", "Pixels", JMEMBER_OFFSET(C, m_BottomSideOffset)));
    ADD_PROPERTY(C, FrameChoice("Frame/Top Left Highlight", JMEMBER_OFFSET(C, m_TopLeftHighlight)));
    ADD_PROPERTY(C, FrameChoice("Frame/Top Center Highlight", JMEMBER_OFFSET(C, m_TopCenterHighlight)));
    ADD_PROPERTY(C, FrameChoice("Frame/Top Right Highlight", JMEMBER_OFFSET(C, m_TopRightHighlight)));
    ADD_PROPERTY(C, FrameChoice("Frame/Center Left Highlight", JMEMBER_OFFSET(C, m_CenterLeftHighlight)));
    ADD_PROPERTY(C, FrameChoice("Frame/Center Right Highlight", JMEMBER_OFFSET(C, m_CenterRightHighlight)));
    ADD_PROPERTY(C, FrameChoice("Frame/Bottom Left Highlight", JMEMBER_OFFSET(C, m_BottomLeftHighlight)));
    ADD_PROPERTY(C, FrameChoice("Frame/Bottom Center Highlight", JMEMBER_OFFSET(C, m_BottomCenterHighlight)));
    ADD_PROPERTY(C, FrameChoice("Frame/Bottom Right Highlight", JMEMBER_OFFSET(C, m_BottomRightHighlight)));
    // The flag is stored in an s32, hence the size of 4. Turning the member into a bool would make
    // this size wrong.
    ADD_PROPERTY(C, JNEW CBoolProperty("Frame/Overlap Corners", JMEMBER_OFFSET(C, m_bOverlapCorners), 4, 0,
                                       EDIT_MODE_EDITABLE, 0));
    // The name's spelling is what stored skins use.
    ADD_PROPERTY(C, Pixels("Frame/Top Overlap Ammount", nullptr, JMEMBER_OFFSET(C, m_TopOverlapAmount)));
    ADD_PROPERTY(C, FrameChoice("Frame/Special Top Right Highlight", JMEMBER_OFFSET(C, m_SpecialTopRightHighlight)));
    CListProperty* pTitlePlate = FrameChoice("Decals/Top Center Decal", JMEMBER_OFFSET(C, m_TopCenterDecal));
    // Gives the one property a second name for the same member; it is set before the property is
    // added to the class.
    pTitlePlate->SetAlternativeName("Title Plate");
    ADD_PROPERTY(C, pTitlePlate);
    ADD_PROPERTY(C, FrameChoice("Decals/Bottom Center Decal", JMEMBER_OFFSET(C, m_BottomCenterDecal)));
    ADD_PROPERTY(C, FrameChoice("Decals/Left Center Decal", JMEMBER_OFFSET(C, m_LeftCenterDecal)));
    ADD_PROPERTY(C, FrameChoice("Decals/Right Center Decal", JMEMBER_OFFSET(C, m_RightCenterDecal)));
}

CAlphaSkinBorder::CAlphaSkinBorder()
{
    InitializeProperties();
}

CAlphaSkinBorder::~CAlphaSkinBorder()
{
    DestroyProperties();
}
