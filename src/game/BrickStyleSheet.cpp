// Brick style sheets: their properties, their theme, the style-sheet list and brick creation from it.
#include "game/BrickStyleSheet.h"

#include "frames/Sequence.h"
#include "game/BrickBase.h"
#include "game/BrickInfo.h"
#include "game/TutorialPages.h"
#include "object/ClassInfo.h"
#include "properties/ChoiceProperty.h"
#include "properties/JStringProperty.h"
#include "properties/ObjectArrayProperty.h"
#include "properties/Polygon2DProperty.h"
#include "properties/PropertyTypes.h"
#include "sound/SoundList.h"
#include "sprites/Background.h"
#include "sprites/LayeredSprite.h"

// Holds what the bricks of one kind share and turns an entry of the style-sheet list into a sprite
// carrying a brick. The constructor fills a sheet with its defaults through the property table;
// PostLoad then matches the file's folder against the background list to find the theme. Bricks
// refer to their sheet by list index, so CreateBrick looks the sheet up, asks it for its brick
// class and hands the index to the new brick.
IMPLEMENT_ABSTRACT_CLASS_INFO(CBrickStyleSheet, CObject, 1.0f)

CPolygon2D MakeClosedRectangle(float HalfWidth, float Top, float Bottom)
{
    const CFPoint Points[5] = {CFPoint(-HalfWidth, Top), CFPoint(HalfWidth, Top), CFPoint(HalfWidth, Bottom),
                               CFPoint(-HalfWidth, Bottom), CFPoint(-HalfWidth, Top)};
    return CPolygon2D(5, Points);
}

void CBrickStyleSheet::DeclareProperties()
{
    using C = CBrickStyleSheet;
    // Static because the properties below take their addresses and each later constructor copies
    // the defaults from them. Half sizes 19.75 and 11 give corners from (-19.75, -11) to (19.75,
    // 11), which lies 0.25 inside the grid polygon at the sides and 1 at top and bottom.
    static const CPolygon2D s_DefaultCollisionPoly = MakeClosedRectangle(19.75f, 11.0f);
    static const CPolygon2D s_DefaultGridPolygon = MakeClosedRectangle(20.0f, 12.0f);
    ADD_PROPERTY(C, CJStringProperty::CreateLocalized("Name", JMEMBER_OFFSET(C, m_Name), JMEMBER_SIZE(C, m_Name), 0,
                                                      EDIT_MODE_EDITABLE, ""));
    ADD_PROPERTY(C, CJStringProperty::CreateLocalized("Description", JMEMBER_OFFSET(C, m_Description),
                                                      JMEMBER_SIZE(C, m_Description), 0, EDIT_MODE_EDITABLE, ""));
    ADD_PROPERTY(C, JNEW CListProperty("Editor Button Sequence", JMEMBER_OFFSET(C, m_EditorButtonSequence), 4, 0,
                                       &g_SequenceList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CIntProperty("Score", "Points", JMEMBER_OFFSET(C, m_Score), 4, 0, EDIT_MODE_EDITABLE, 1,
                                      nullptr, 0, 0));
    for (auto [Name, Offset] : {std::pair{"Hit Tutorial", JMEMBER_OFFSET(C, m_HitTutorial)},
                                std::pair{"Destroyed Tutorial", JMEMBER_OFFSET(C, m_DestroyedTutorial)}})
    {
        CListProperty* pPage =
            JNEW CListProperty(Name, Offset, 4, 0, GetTutorialArray(), EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
        pPage->SetUnknownGivesDefault(1);
        ADD_PROPERTY(C, pPage);
    }
    using L = CParticleTypesList;
    // The array property finds the count, the slots and the data pointer by their offsets from the
    // style sheet, so each offset inside the list is added to the list's own: a list at 100 with
    // its count at 8 gives 108.
    const int List = JMEMBER_OFFSET(C, m_BreakParticleTypes);
    ADD_PROPERTY(C, JNEW CObjectArrayProperty("Particles/Break Particle Types", List + JMEMBER_OFFSET(L, m_NumItems), 4,
                                              0, List + JMEMBER_OFFSET(L, m_NumAllocatedSlots), 4, 0,
                                              List + JMEMBER_OFFSET(L, m_pData), sizeof(void*), 0, List,
                                              JMEMBER_SIZE(C, m_BreakParticleTypes), 0, "m_BreakParticleTypes",
                                              CParticleType::SGetClassInfo(), EDIT_MODE_EDITABLE));
    ADD_PROPERTY(C, JNEW CPolygon2DProperty("Collision Poly", JMEMBER_OFFSET(C, m_CollisionPoly),
                                            JMEMBER_SIZE(C, m_CollisionPoly), 0, EDIT_MODE_EDITABLE,
                                            &s_DefaultCollisionPoly));
    ADD_PROPERTY(C,
                 JNEW CPolygon2DProperty("Grid Polygon", JMEMBER_OFFSET(C, m_GridPolygon),
                                         JMEMBER_SIZE(C, m_GridPolygon), 0, EDIT_MODE_EDITABLE, &s_DefaultGridPolygon));
}

CBrickStyleSheet::CBrickStyleSheet()
{
    InitializeProperties();
    // The class-wide default rectangles are copied in here; the plain members start at their defaults already.
    SetPropertiesToDefaults();
    m_ThemeIndex = 0;
}

CBrickStyleSheet::~CBrickStyleSheet()
{
    DestroyProperties();
}

void CBrickStyleSheet::PostLoad(CGenericTypedCObjectPointer*)
{
    // Index 0 means "not found" and is also the first background, so a sheet that matched that one
    // searches again on another call and gets the same result.
    if (m_ThemeIndex != 0) return;
    CBrickStyleSheetArray* pArray = CBrickStyleSheetArray::Instance();
    const int Index = pArray->FindIndexOfObject(this);
    // The folder is known only through the item name, so a sheet that is not in the list keeps
    // theme 0.
    if (Index < 0) return;
    // The name of the folder that directly holds the file.
    CJString Folder;
    // For an item "A/B/Sheet" the first split keeps the folder part "A/B" and the second its last
    // name, "B". A file outside any folder has no theme name and ends the search.
    CJString(pArray->GetItemName(Index)).SplitPath(&Folder, nullptr);
    CJString Theme;
    Folder.SplitPath(nullptr, &Theme);
    if (Theme.IsEmpty()) return;
    CBackgroundDefinitionList* pBackgrounds = CBackgroundDefinitionList::Instance();
    const int NumBackgrounds = pBackgrounds->GetNumItems();
    // The first definition whose theme or background name equals the folder name, ignoring case,
    // wins, so list order decides between duplicates. Without a match the index stays 0.
    for (int j = 0; j < NumBackgrounds; ++j)
    {
        const CBackgroundDefinition* pDefinition = pBackgrounds->GetItem(j);
        if (!pDefinition) continue;
        if (pDefinition->m_ThemeName.CompareNoCase(Theme) == 0 ||
            pDefinition->m_BackgroundName.CompareNoCase(Theme) == 0)
        {
            m_ThemeIndex = j;
            return;
        }
    }
}

bool CBrickStyleSheet::InitFromBrickInfo(const CBrickInfo* pInfo)
{
    m_EditorButtonSequence = pInfo->m_PrimarySequence;
    // The particle types are embedded objects: copied through their property, element by element. A property is
    // found by its name without the group ("Particles/") it is shown in.
    CProperty* pTo = CBrickStyleSheet::SGetClassInfo()->FindProperty("Break Particle Types");
    const CProperty* pFrom = CBrickInfo::SGetClassInfo()->FindProperty("Break Particle Types");
    if (pTo && pFrom) pTo->CopyValue(this, pInfo, pFrom);
    m_CollisionPoly = pInfo->m_CollisionPolygon;
    // The older record has no grid polygon, so a fixed one is set, 32 wide and 18 high.
    m_GridPolygon = MakeClosedRectangle(16.0f, 9.0f);
    // False does not mean that nothing was copied: the fields above are already filled, and a
    // derived kind answers for the type.
    return false;
}

CSequence* CBrickStyleSheet::GetPrimarySequence()
{
    return GetListedSequence(m_PrimarySequence);
}

CFrame* CBrickStyleSheet::GetEditorButtonFrame()
{
    CSequence* pSequence = GetListedSequence(m_EditorButtonSequence);
    return pSequence ? pSequence->GetFrame(0) : nullptr;
}

CBrickStyleSheetArray* CBrickStyleSheetArray::Instance()
{
    static CBrickStyleSheetArray s_Array;
    return &s_Array;
}

CJString CBrickStyleSheetArray::GetItemNameString(int Index)
{
    const CBrickStyleSheet* pStyleSheet = GetItem(Index);
    if (pStyleSheet && pStyleSheet->m_Name.GetLocalized().IsNotEmpty()) return pStyleSheet->m_Name.GetLocalized();
    return CJString(GetItemName(Index));
}

CLayeredSprite* CBrickStyleSheetArray::CreateBrick(int Index)
{
    // Valid indexes run from 0 to the count minus one; an empty list refuses them all.
    if (Index < 0 || static_cast<unsigned>(Index) >= GetNumItems()) return nullptr;
    CBrickStyleSheet* pStyleSheet = GetItem(Index);
    if (!pStyleSheet) return nullptr;
    CClassInfo* pBrickClass = pStyleSheet->GetBrickClassInfo();
    CObject* pObject = pBrickClass ? pBrickClass->CreateObject(__FILE__, __LINE__) : nullptr;
    // The class info hands back a plain CObject, so its class is checked before the cast.
    CBrickBase* pBrick =
        pObject && pObject->IsA(CBrickBase::SGetClassInfo()) ? static_cast<CBrickBase*>(pObject) : nullptr;
    if (!pBrick)
    {
        // An object of another class is freed here; for null the delete does nothing.
        delete pObject;
        return nullptr;
    }
    // Made only once the brick is known to be good, so no failing path has a sprite to free.
    CLayeredSprite* pSprite = JNEW CLayeredSprite;
    // Set before attaching, so the brick already has its style sheet when the attach code runs.
    pBrick->SetStyleSheet(Index);
    pBrick->AttachToSprite(pSprite);
    return pSprite;
}
