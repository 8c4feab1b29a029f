// CBrickInfo: the older brick information record a style sheet can be filled from; CBrickInfoList, every record.
#pragma once

#include "math/Polygon2D.h"
#include "object/ObjectArray.h"
#include "sprites/ParticleGenerator.h"

class CVirtualArray;

// One brick type of the older format: a type code, images, sounds, a score, break particles and a shape. The game
// itself takes every brick from its style sheet; the records are kept for conversion.
class CBrickInfo : public CObject
{
    DECLARE_CLASS_INFO(CBrickInfo)
    static void DeclareProperties();

public:
    enum
    {
        TYPE_NORMAL = 0,
        TYPE_INDESTRUCTIBLE = 3,
        NUM_TYPES = 20
    };

    CBrickInfo();
    ~CBrickInfo() override;

    static const char* GetFileExtension() { return "BrickInfo"; }
    static const char* GetCacheExtension() { return ""; }
    // The "Brick Type" names by code.
    static CVirtualArray* GetBrickTypeList();

    // Empty when the record may be used; otherwise what is wrong with it (a type code or a list index outside its
    // list, an empty polygon).
    CJString GetProblem() const;

    s32 m_BrickType = TYPE_NORMAL;
    s32 m_PrimarySequence = 0;
    s32 m_Sequence2 = 0;
    s32 m_Sequence3 = 0;
    s32 m_DestroyedSequence = 0;
    s32 m_DestroyedSound = 0;
    s32 m_IndestructibleSound = 0;
    s32 m_DamagedSound = 0;
    s32 m_ScoreValue = 3;
    s32 m_BreakParticleGenerator = 0;
    CParticleTypesList m_BreakParticleTypes;
    CPolygon2D m_CollisionPolygon;
};

// Every "Brick Info" object file of its folder; a record that fails its checks is reported when it loads.
class CBrickInfoList : public CObjectArrayTemplate<CBrickInfo, CBrickInfo>
{
public:
    static CBrickInfoList* Instance();
    CObject* CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot) override;
};
