// CParticleGeneratorInfo: one kind of particle burst (count, speed, cone, weighted particle types) read from a
// "PGen" asset file, and the global list of every such definition.
#pragma once

#include "foundation/List.h"
#include "object/ObjectArray.h"

// One animation a burst's particles may show, and its relative share of the burst.
class CParticleType : public CObject
{
    DECLARE_CLASS_INFO(CParticleType)
    static void DeclareProperties();

public:
    CParticleType();
    ~CParticleType() override;

    // An index of the global sequence list; 0 shows nothing.
    s32 m_Sequence = 0;
    u32 m_Weight = 10;
    // Registered with an empty name; read and kept, used by nothing.
    u32 m_UnnamedValue = 0;
};

class CParticleTypesList : public CList<CParticleType>
{
public:
    u32 GetTotalWeight() const;
    // The type index of each of NumParticles particles, apportioned by weight in list order: particle k (from 1)
    // takes the first type whose cumulative share reaches k / NumParticles. Types of weight 0, and every type when
    // the weights sum to 0, get no particle.
    void ApportionParticles(u32 NumParticles, CArrayPOD<s32>* pTypeIndices) const;
};

class CParticleGeneratorInfo : public CObject
{
    DECLARE_CLASS_INFO(CParticleGeneratorInfo)
    static void DeclareProperties();

public:
    CParticleGeneratorInfo();
    ~CParticleGeneratorInfo() override;

    static const char* GetFileExtension() { return "PGen"; }
    static const char* GetCacheExtension() { return "property"; }
    // A definition file may ask for no more particles than this; more are cut when it is read.
    static constexpr u32 kMaxParticles = 1000;

    u32 m_NumParticles = 4;
    // Pixels per second.
    float m_Velocity = 30.0f;
    // Radians; a full turn sends particles straight away from the burst's centre.
    float m_ConeAngle = 6.28319f;
    CParticleTypesList m_ParticleTypes;
};

class CParticleGeneratorInfoList : public CObjectArrayTemplate<CParticleGeneratorInfo, CParticleGeneratorInfo>
{
public:
    // Reads the definition and cuts a particle count beyond the cap, naming the file.
    CObject* CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot) override;
};

// Initialised at start-up as "Particle Generators" over "Resources".
extern CParticleGeneratorInfoList g_ParticleGeneratorInfoList;
