// Particle types, particle generator definitions and their global list.
#include "sprites/ParticleGenerator.h"

#include "foundation/Log.h"
#include "frames/Sequence.h"
#include "object/ClassInfo.h"
#include "properties/ChoiceProperty.h"
#include "properties/Formula.h"
#include "properties/ObjectArrayProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"

// Describes particle generators as editable objects and shares out a generator's particles among
// its types. Each class lists its fields as properties by offset and size, and its constructor and
// destructor set up and tear down those properties. A generator embeds a list of weighted types,
// and ApportionParticles turns the weights into one type index per particle. Generators loaded
// through the global list have their particle count capped on the way in.
IMPLEMENT_CLASS_INFO(CParticleType, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CParticleGeneratorInfo, CObject, 1.0f)

CParticleGeneratorInfoList g_ParticleGeneratorInfoList;

void CParticleType::DeclareProperties()
{
    using C = CParticleType;
    // The size after each offset must match the field, so changing a field's type means changing
    // its property here as well.
    ADD_PROPERTY(C, JNEW CListProperty("Particle Type", JMEMBER_OFFSET(C, m_Sequence), 4, 0, &g_SequenceList,
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    // Weights are relative, not percentages: 10 and 30 mean a quarter and three quarters of the
    // particles.
    ADD_PROPERTY(C, JNEW CUintProperty("Weight", JMEMBER_OFFSET(C, m_Weight), 4, 0, EDIT_MODE_EDITABLE, 10));
    ADD_PROPERTY(C, JNEW CUintProperty("", JMEMBER_OFFSET(C, m_UnnamedValue), 4, 0, EDIT_MODE_EDITABLE, 0));
}

CParticleType::CParticleType()
{
    InitializeProperties();
}

CParticleType::~CParticleType()
{
    DestroyProperties();
}

// The 32-bit sum is exact only while the weights total less than 2^32; ApportionParticles keeps
// its own wider total.
u32 CParticleTypesList::GetTotalWeight() const
{
    u32 Total = 0;
    for (u32 i = 0; i < m_NumItems; ++i)
        Total += m_pData[i].m_Weight;
    return Total;
}

// Gives each particle the first type whose running weight reaches the particle's share. Weights 10
// and 30 with 4 particles give 0, 1, 1, 1. Indices come out grouped in list order. A type of
// weight 0 gets none, and a light type may get none either: weights 1 and 99 give all 4 to the
// second.
void CParticleTypesList::ApportionParticles(u32 NumParticles, CArrayPOD<s32>* pTypeIndices) const
{
    // Emptied before the early return, so the caller never sees indices from a previous call.
    pTypeIndices->FreeAll();
    // Summed in 64 bits so that large weights cannot wrap; a total of 0 leaves the shares undefined: no particles.
    u64 Total = 0;
    for (u32 i = 0; i < m_NumItems; ++i)
        Total += m_pData[i].m_Weight;
    if (Total == 0 || NumParticles == 0) return;
    u32 Type = 0;
    // Reading the first entry is valid here because a total above 0 means the list has at least
    // one type.
    u64 Cumulative = m_pData[0].m_Weight;
    // Type cannot run off the list: once all weights are added, Cumulative equals Total, and k
    // never exceeds NumParticles, so the inner loop stops.
    for (u32 k = 1; k <= NumParticles; ++k)
    {
        // Cumulative / Total >= k / NumParticles, in integers.
        while (Cumulative * NumParticles < static_cast<u64>(k) * Total)
            Cumulative += m_pData[++Type].m_Weight;
        pTypeIndices->Add(static_cast<s32>(Type));
    }
}

void CParticleGeneratorInfo::DeclareProperties()
{
    using C = CParticleGeneratorInfo;
    using L = CParticleTypesList;
    ADD_PROPERTY(C, JNEW CUintProperty("Particles", JMEMBER_OFFSET(C, m_NumParticles), 4, 0, EDIT_MODE_EDITABLE, 4));
    ADD_PROPERTY(C, JNEW CFloatProperty("Velocity", "Pixels/Sec", JMEMBER_OFFSET(C, m_Velocity), 4, 0,
                                        EDIT_MODE_EDITABLE, 30.0f, nullptr, 0.0f, 99999.0f, 0.0f));
    // The field holds radians, up to a full circle; the formula set below converts it so that it
    // is shown in degrees.
    CFloatProperty* pCone = JNEW CFloatProperty("Cone Angle", nullptr, JMEMBER_OFFSET(C, m_ConeAngle), 4, 0,
                                                EDIT_MODE_EDITABLE, 6.28319f, nullptr, 0.0f, 6.28319f, 0.0f);
    ADD_PROPERTY(C, pCone);
    pCone->SetFormula(&g_RadiansToDegreesFormula, "Deg");
    // The list is embedded in the generator, so each of its fields is addressed by the list's
    // offset plus the field's offset inside the list.
    const int List = JMEMBER_OFFSET(C, m_ParticleTypes);
    ADD_PROPERTY(C, JNEW CObjectArrayProperty("Particle Types", List + JMEMBER_OFFSET(L, m_NumItems), 4, 0,
                                              List + JMEMBER_OFFSET(L, m_NumAllocatedSlots), 4, 0,
                                              List + JMEMBER_OFFSET(L, m_pData), sizeof(void*), 0, List,
                                              JMEMBER_SIZE(C, m_ParticleTypes), 0, "m_ParticleTypes",
                                              CParticleType::SGetClassInfo(), EDIT_MODE_EDITABLE));
}

CParticleGeneratorInfo::CParticleGeneratorInfo()
{
    InitializeProperties();
}

CParticleGeneratorInfo::~CParticleGeneratorInfo()
{
    DestroyProperties();
}

// Lets the base class load the object, then lowers an excessive particle count instead of
// rejecting the file. The cap applies only on this path, not to counts set later.
CObject* CParticleGeneratorInfoList::CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot)
{
    CObject* pObject = CObjectArrayTemplate<CParticleGeneratorInfo, CParticleGeneratorInfo>::CreateObjectFromFile(
        Folder, Name, ppSlot);
    // A null result is passed on as it is, and the class is checked before the cast because the
    // base returns a plain CObject.
    if (pObject && pObject->IsA(CParticleGeneratorInfo::SGetClassInfo()))
    {
        auto* pInfo = static_cast<CParticleGeneratorInfo*>(pObject);
        if (pInfo->m_NumParticles > CParticleGeneratorInfo::kMaxParticles)
        {
            // Logged before the assignment, while the count from the file is still there to
            // report.
            Log(ELogLevel::Warning, "%s/%s.%s: \"Particles\" %u cut to %u", Folder, Name,
                CParticleGeneratorInfo::GetFileExtension(), pInfo->m_NumParticles,
                CParticleGeneratorInfo::kMaxParticles);
            pInfo->m_NumParticles = CParticleGeneratorInfo::kMaxParticles;
        }
    }
    return pObject;
}
