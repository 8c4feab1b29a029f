// The user-interface layout "UI Layout" and its sub-layouts for the score board, its picture panel and the message
// panel.
#include "frontend/UILayout.h"

#include "foundation/JString.h"
#include "foundation/StringUtil.h"
#include "foundation/VirtualArray.h"
#include "frames/FontList.h"
#include "frames/Sequence.h"
#include "object/ObjectArray.h"
#include "properties/ChoiceProperty.h"
#include "properties/JStringProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PointProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"

// Supplies the positions, sizes, texts and fonts of the in-game panels. Each layout class declares
// its members as named properties with defaults. The three panel getters go through GetUILayout,
// which finds the general object by name, falls back to one shared default layout and fills in
// missing sub-layouts before it returns, so callers need no null checks.
IMPLEMENT_CLASS_INFO(CScoreBoardLayout, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CScoreBoardAdvertisementLayout, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CMegOVisionLayout, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CUILayout, CObject, 1.0f)

namespace
{
// C must be given explicitly: ADD_PROPERTY registers the property with that class, and an offset
// alone does not tell which class it belongs to.
template <class C> void AddText(int Offset, int Size, const char* Name, const char* Default)
{
    ADD_PROPERTY(C, CJStringProperty::CreateLocalized(Name, Offset, Size, 0, EDIT_MODE_EDITABLE, Default));
}

template <class C> void AddPoint(int Offset, const char* Name, int x, int y)
{
    ADD_PROPERTY(C, JNEW CPointProperty(Name, Offset, sizeof(CPoint), 0, EDIT_MODE_EDITABLE, x, y));
}

// A font or sequence by list index; a name the list no longer holds reads as the first item.
template <class C> void AddChoice(int Offset, const char* Name, CVirtualArray* pList)
{
    // The 4 is the size of the s32 index members; a member of another width does not fit this
    // helper.
    CListProperty* pChoice = JNEW CListProperty(Name, Offset, 4, 0, pList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
    pChoice->SetUnknownGivesDefault(1);
    ADD_PROPERTY(C, pChoice);
}

// Takes the pointer by reference so that the new object lands in the layout's own member and is
// found there at the next call. A sub-layout that is already set keeps its values.
template <class T> void WithDefaults(T*& pHeld)
{
    if (pHeld) return;
    pHeld = JNEW T;
    pHeld->SetPropertiesToDefaults();
}
} // namespace

// Both macros expect a local alias C for the class being declared. Offset and size come from the
// member itself, so they follow changes in the header.
#define TEXT(Member, Name, Default) AddText<C>(JMEMBER_OFFSET(C, Member), JMEMBER_SIZE(C, Member), Name, Default)
#define POINT(Member, Name, x, y) AddPoint<C>(JMEMBER_OFFSET(C, Member), Name, x, y)

// Each value sits 10 pixels below its label at the same x: the time label at y 191, its value at
// 201. The rows follow at 230, 270, 309 and 348, so moving one label means moving its value too.
void CScoreBoardLayout::DeclareProperties()
{
    using C = CScoreBoardLayout;
    TEXT(m_TimeLabel, "Time Label", "Time");
    POINT(m_TimeLabelPosition, "Time Label Position", 780, 191);
    POINT(m_TimePosition, "Time Position", 780, 201);
    TEXT(m_ScoreLabel, "Score Label", "Score");
    POINT(m_ScoreLabelPosition, "Score Label Position", 780, 230);
    POINT(m_ScorePosition, "Score Position", 780, 240);
    TEXT(m_SpeedLabel, "Speed Label", "Speed");
    POINT(m_SpeedLabelPosition, "Speed Label Position", 780, 270);
    POINT(m_SpeedPosition, "Speed Position", 780, 280);
    TEXT(m_BallsLabel, "Balls Label", "Ion Spheres");
    POINT(m_BallsLabelPosition, "Balls Label Position", 780, 309);
    POINT(m_BallsPosition, "Balls Position", 780, 319);
    TEXT(m_CoinsLabel, "Coins Label", "Rings");
    POINT(m_CoinsLabelPosition, "Coins Label Position", 780, 348);
    POINT(m_CoinsPosition, "Coins Position", 780, 358);
    TEXT(m_CoinsOnLevelLabel, "Coins On Level Label", "");
    // The per-level pair shares the rows of the Coins pair (y 348 and 358) but ends 100 pixels
    // further left, at 680 instead of 780.
    POINT(m_CoinsOnLevelLabelPosition, "Coins OnLevel Label Position", 680, 348);
    // Only the bracketed part is replaced; the 5 is plain text. A count of 3 reads "3/5", whatever
    // number of rings the round really has.
    TEXT(m_CoinsOnLevelFormat, "Coins On Level Format", "%d[PickedUpCount]/5");
    POINT(m_CoinsOnLevelPosition, "Coins On Level Position", 680, 358);
    POINT(m_RoundNamePrintPosition, "Round Name Print Position", 664, 380);
    POINT(m_RoundNameBoxPosition, "Round Name Box Position", 661, 360);
    // The box spans x 661 to 780 and y 360 to 420, so its right edge meets the right ends of the
    // labels. The print position 664, 380 lies 3 pixels in and 20 down from its corner.
    POINT(m_RoundNameBoxSize, "Round Name Box Size", 119, 60);
    AddChoice<C>(JMEMBER_OFFSET(C, m_NumbersFont), "Numbers Font", &g_FontList);
    AddChoice<C>(JMEMBER_OFFSET(C, m_LabelFont), "Label Font", &g_FontList);
    AddChoice<C>(JMEMBER_OFFSET(C, m_HighlightedNumbersFont), "Highlighted Numbers Font", &g_FontList);
    AddChoice<C>(JMEMBER_OFFSET(C, m_LevelNameFont), "Level Name Font", &g_FontList);
    AddChoice<C>(JMEMBER_OFFSET(C, m_NumberChangedEffect), "Number Changed Effect", &g_SequenceList);
    // The 2.5 repeats the member's initializer in the header; change both together.
    ADD_PROPERTY(C, JNEW CFloatProperty("Numbers Flash Duration", "Seconds", JMEMBER_OFFSET(C, m_NumbersFlashDuration),
                                        4, 0, EDIT_MODE_EDITABLE, 2.5f, nullptr, 0.0f, 0.0f, 0.0f));
    POINT(m_ChangedEffectOffset, "Changed Effect Offset", -15, 8);
}

CScoreBoardLayout::CScoreBoardLayout()
{
    InitializeProperties();
}

CScoreBoardLayout::~CScoreBoardLayout()
{
    // Runs in the destructor's body, while the members that the properties reach by offset still
    // exist.
    DestroyProperties();
}

void CScoreBoardAdvertisementLayout::DeclareProperties()
{
    using C = CScoreBoardAdvertisementLayout;
    POINT(m_Position, "Position", 649, 16);
    // With these defaults the panel covers x 649 to 793 and y 16 to 162, ending above the first
    // score board label at y 191.
    POINT(m_Size, "Size", 144, 146);
}

CScoreBoardAdvertisementLayout::CScoreBoardAdvertisementLayout()
{
    InitializeProperties();
}

CScoreBoardAdvertisementLayout::~CScoreBoardAdvertisementLayout()
{
    DestroyProperties();
}

void CMegOVisionLayout::DeclareProperties()
{
    using C = CMegOVisionLayout;
    POINT(m_Position, "Position", 648, 418);
    // The defaults cover x 648 to 791 and y 418 to 584.
    POINT(m_Size, "Size", 143, 166);
}

CMegOVisionLayout::CMegOVisionLayout()
{
    InitializeProperties();
}

CMegOVisionLayout::~CMegOVisionLayout()
{
    DestroyProperties();
}

void CUILayout::DeclareProperties()
{
    using C = CUILayout;
    ADD_PROPERTY(C, JNEW CPObjectProperty("ScoreBoard Layout", JMEMBER_OFFSET(C, m_pScoreBoardLayout), sizeof(void*), 0,
                                          CScoreBoardLayout::SGetClassInfo(), EDIT_MODE_EDITABLE,
                                          CScoreBoardLayout::SGetClassInfo()));
    ADD_PROPERTY(C, JNEW CPObjectProperty("Advertisement Layout", JMEMBER_OFFSET(C, m_pAdvertisementLayout),
                                          sizeof(void*), 0, CScoreBoardAdvertisementLayout::SGetClassInfo(),
                                          EDIT_MODE_EDITABLE, CScoreBoardAdvertisementLayout::SGetClassInfo()));
    ADD_PROPERTY(C, JNEW CPObjectProperty("Daz-A-Zidodi", JMEMBER_OFFSET(C, m_pMegOVisionLayout), sizeof(void*), 0,
                                          CMegOVisionLayout::SGetClassInfo(), EDIT_MODE_EDITABLE,
                                          CMegOVisionLayout::SGetClassInfo()));
}

#undef TEXT
#undef POINT

CUILayout::CUILayout()
{
    InitializeProperties();
}

CUILayout::~CUILayout()
{
    DestroyProperties();
}

CUILayout* GetUILayout()
{
    CGeneralObjectArray* pList = CGeneralObjectArray::Instance();
    static int s_Index = -1;
    // The index is kept; a list that was rebuilt since (the tests do) is searched again.
    const char* pName =
        s_Index >= 0 && static_cast<u32>(s_Index) < pList->GetNumItems() ? pList->GetItemName(s_Index) : nullptr;
    // The kept index is trusted only if the item there still has the right name. For example, with
    // index 7 kept and a rebuilt list of 5 items, pName is null and the list is searched again; -1
    // means not found.
    if (!pName || StrICmp(pName, "UI Layout") != 0) s_Index = pList->Find("UI Layout", -1);
    CObject* pObject = s_Index >= 0 ? pList->GetItem(s_Index) : nullptr;
    if (pObject && !pObject->IsA(CUILayout::SGetClassInfo()))
    {
        // Should the report return, clearing the pointer leads to the default layout below instead
        // of a cast of an object of another class.
        ReportDataError("Fatal Not Found Error", "The general object \"UI Layout\" is not a CUILayout.");
        pObject = nullptr;
    }
    CUILayout* pLayout = static_cast<CUILayout*>(pObject);
    if (!pLayout)
    {
        // Made once and shared by every later call that finds no object, so a change made through
        // one returned pointer is seen by all of them.
        static CUILayout* s_pDefault = nullptr;
        if (!s_pDefault)
        {
            s_pDefault = JNEW CUILayout;
            s_pDefault->SetPropertiesToDefaults();
        }
        pLayout = s_pDefault;
    }
    // A file that names a sub-layout as none still gets one with its defaults.
    WithDefaults(pLayout->m_pScoreBoardLayout);
    WithDefaults(pLayout->m_pAdvertisementLayout);
    WithDefaults(pLayout->m_pMegOVisionLayout);
    return pLayout;
}

// Asks GetUILayout at each call, so a rebuilt list is noticed.
CScoreBoardLayout* GetScoreBoardLayout()
{
    return GetUILayout()->m_pScoreBoardLayout;
}

CScoreBoardAdvertisementLayout* GetAdvertisementLayout()
{
    return GetUILayout()->m_pAdvertisementLayout;
}

CMegOVisionLayout* GetMegOVisionLayout()
{
    return GetUILayout()->m_pMegOVisionLayout;
}
