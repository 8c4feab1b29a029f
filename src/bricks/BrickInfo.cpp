// Brick information records, their type table, their checks and their list.
#include "bricks/BrickInfo.h"

#include "bricks/BrickChoiceProperty.h"
#include "foundation/VirtualArray.h"
#include "frames/Sequence.h"
#include "object/ClassInfo.h"
#include "properties/ChoiceProperty.h"
#include "properties/ObjectArrayProperty.h"
#include "properties/Polygon2DProperty.h"
#include "properties/PropertyTypes.h"
#include "sound/SoundList.h"

#include <cstdio>

// Describes one kind of brick as a record of indices into the global sequence, sound and particle
// generator lists, plus a score and a collision outline. The property table ties the fields to
// names and defaults, and the constructor applies those defaults. When the list loads a record
// from a file, it asks the record for its first problem and reports that on stderr. The object is
// handed back unrepaired.
IMPLEMENT_CLASS_INFO(CBrickInfo, CObject, 1.0f)

namespace
{
// Each code is the m_BrickType value its name stands for; GetProblem checks that field against
// NUM_TYPES, so a new row must keep the two in step. The nameless row closes the table.
const SCodeTableRow kBrickTypes[] = {{0, "Normal", nullptr},
                                     {1, "Power Up", nullptr},
                                     {2, "Obstacle", nullptr},
                                     {3, "Indestructible", nullptr},
                                     {4, "Indestructible Top", nullptr},
                                     {5, "Indestructible Bottom", nullptr},
                                     {6, "Exploding", nullptr},
                                     {7, "3 Hit", nullptr},
                                     {8, "3 Hit Bottom", nullptr},
                                     {9, "3 Hit Top", nullptr},
                                     {10, "Off/On", nullptr},
                                     {11, "On/Off", nullptr},
                                     {12, "Detinator", nullptr},
                                     {13, "Push Away", nullptr},
                                     {14, "Nudge Up", nullptr},
                                     {15, "Nudge Down", nullptr},
                                     {16, "Nudge Left", nullptr},
                                     {17, "Nudge Right", nullptr},
                                     {18, "Brick Shredder", nullptr},
                                     {19, "Trapped Ball", nullptr},
                                     {20, nullptr, nullptr}};

bool IsIndexIn(s32 Index, CVirtualArray* pList)
{
    // The sign test comes first, since the cast would turn -1 into a huge unsigned number. With 7
    // items, 0 to 6 pass and 7 fails.
    return Index >= 0 && static_cast<unsigned>(Index) < pList->GetNumItems();
}
} // namespace

CVirtualArray* CBrickInfo::GetBrickTypeList()
{
    // Built on the first call and kept for the life of the program, so the returned address can be
    // stored in properties.
    static CCodeTableList s_List(kBrickTypes);
    return &s_List;
}

void CBrickInfo::DeclareProperties()
{
    using C = CBrickInfo;
    // A closed outline 31.5 wide and 17.5 high around the origin: the fifth point repeats the
    // first.
    static const CFPoint kRectangle[5] = {CFPoint(-15.75f, -8.75f), CFPoint(15.75f, -8.75f), CFPoint(15.75f, 8.75f),
                                          CFPoint(-15.75f, 8.75f), CFPoint(-15.75f, -8.75f)};
    // Static because the polygon property below receives its address, which has to outlive this
    // call.
    static const CPolygon2D s_DefaultPolygon(5, kRectangle);
    // An unknown type fails the record; items the lists no longer hold read as none, so the record still loads.
    ADD_PROPERTY(C, JNEW CListProperty("Brick Type", JMEMBER_OFFSET(C, m_BrickType), 4, 0, GetBrickTypeList(),
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    auto AddChoice = [](const char* Name, int Offset, CVirtualArray* pList, const char* Default = nullptr) {
        ADD_PROPERTY(C, JNEW CBrickChoiceProperty(Name, Offset, 4, 0, pList, EDIT_MODE_EDITABLE, Default, nullptr, 0));
    };
    AddChoice("Primary Sequence", JMEMBER_OFFSET(C, m_PrimarySequence), &g_SequenceList);
    AddChoice("Sequence 2", JMEMBER_OFFSET(C, m_Sequence2), &g_SequenceList);
    AddChoice("Sequence 3", JMEMBER_OFFSET(C, m_Sequence3), &g_SequenceList);
    AddChoice("Destroyed Seq", JMEMBER_OFFSET(C, m_DestroyedSequence), &g_SequenceList);
    AddChoice("Destroyed Sound", JMEMBER_OFFSET(C, m_DestroyedSound), &g_SoundList, "Pop Brick.wav");
    AddChoice("Indestructible Sound", JMEMBER_OFFSET(C, m_IndestructibleSound), &g_SoundList);
    AddChoice("Damaged Sound", JMEMBER_OFFSET(C, m_DamagedSound), &g_SoundList);
    ADD_PROPERTY(C, JNEW CIntProperty("Score Value", JMEMBER_OFFSET(C, m_ScoreValue), 4, 0, EDIT_MODE_EDITABLE, 3));
    AddChoice("Particles/Break Particle Gen", JMEMBER_OFFSET(C, m_BreakParticleGenerator),
              &g_ParticleGeneratorInfoList);
    using L = CParticleTypesList;
    // The array property reaches inside the list object: the offset of m_NumItems within
    // CParticleTypesList, for one, is added to the list's own offset within the record.
    const int List = JMEMBER_OFFSET(C, m_BreakParticleTypes);
    ADD_PROPERTY(C, JNEW CObjectArrayProperty("Particles/Break Particle Types", List + JMEMBER_OFFSET(L, m_NumItems), 4,
                                              0, List + JMEMBER_OFFSET(L, m_NumAllocatedSlots), 4, 0,
                                              List + JMEMBER_OFFSET(L, m_pData), sizeof(void*), 0, List,
                                              JMEMBER_SIZE(C, m_BreakParticleTypes), 0, "m_BreakParticleTypes",
                                              CParticleType::SGetClassInfo(), EDIT_MODE_EDITABLE));
    ADD_PROPERTY(C, JNEW CPolygon2DProperty("Collision Polygon", JMEMBER_OFFSET(C, m_CollisionPolygon),
                                            JMEMBER_SIZE(C, m_CollisionPolygon), 0, EDIT_MODE_EDITABLE,
                                            &s_DefaultPolygon));
}

CBrickInfo::CBrickInfo()
{
    InitializeProperties();
    // Comes after InitializeProperties and fills the fields with the declared defaults, such as a
    // score of 3.
    SetPropertiesToDefaults();
}

CBrickInfo::~CBrickInfo()
{
    DestroyProperties();
}

// Returns the first problem found, or an empty string when there is none: the type is tested
// first, then the choices in table order, then the polygon. Sequence 2, Sequence 3 and Damaged
// Sound are not tested.
CJString CBrickInfo::GetProblem() const
{
    if (m_BrickType < 0 || m_BrickType >= NUM_TYPES) return CJString("an unknown \"Brick Type\"");
    const struct
    {
        const char* Name;
        s32 Index;
        CVirtualArray* pList;
    } Choices[] = {{"Primary Sequence", m_PrimarySequence, &g_SequenceList},
                   {"Destroyed Seq", m_DestroyedSequence, &g_SequenceList},
                   {"Destroyed Sound", m_DestroyedSound, &g_SoundList},
                   {"Indestructible Sound", m_IndestructibleSound, &g_SoundList},
                   {"Particles/Break Particle Gen", m_BreakParticleGenerator, &g_ParticleGeneratorInfoList}};
    for (const auto& c : Choices)
    {
        // Index 0 is none, whether or not the list holds items.
        if (c.Index != 0 && !IsIndexIn(c.Index, c.pList))
            return CJString("\"") + CJString(c.Name) + CJString("\" outside its list");
    }
    if (m_CollisionPolygon.GetNumPoints() == 0) return CJString("an empty \"Collision Polygon\"");
    return CJString();
}

CBrickInfoList* CBrickInfoList::Instance()
{
    static CBrickInfoList s_List;
    return &s_List;
}

CObject* CBrickInfoList::CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot)
{
    // The base does the loading; the result may be null or of another class, so the class is
    // tested before the cast.
    CObject* pObject = CObjectArrayTemplate<CBrickInfo, CBrickInfo>::CreateObjectFromFile(Folder, Name, ppSlot);
    if (pObject && pObject->IsA(CBrickInfo::SGetClassInfo()))
    {
        const CJString Problem = static_cast<CBrickInfo*>(pObject)->GetProblem();
        // The message is the only effect of a problem; the caller gets the same object either way.
        if (Problem.IsNotEmpty())
            std::fprintf(stderr, "%s/%s.%s: %s; no style sheet takes it\n", Folder, Name,
                         CBrickInfo::GetFileExtension(), Problem.GetpChars());
    }
    return pObject;
}
