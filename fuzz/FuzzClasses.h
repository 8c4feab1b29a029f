// Reflected classes of the fuzz targets: between them every property kind, so object readers meet each one.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/List.h"
#include "foundation/Point.h"
#include "frames/Color.h"
#include "math/FPoint.h"
#include "math/Polygon2D.h"
#include "object/Object.h"

// A small element: held by value, in object arrays and through owned pointers.
class CFuzzPart : public CObject
{
    DECLARE_CLASS_INFO(CFuzzPart)
    static void DeclareProperties();
    CFuzzPart() { InitializeProperties(); }
    ~CFuzzPart() override { DestroyProperties(); }

    s32 m_Size;
    CJString m_Label;
    CObject* m_pPeer; // a reference to another object of the same file
};

class CFuzzPartVariant : public CFuzzPart
{
    DECLARE_CLASS_INFO(CFuzzPartVariant)
    static void DeclareProperties();
    CFuzzPartVariant() { InitializeProperties(); }
    ~CFuzzPartVariant() override { DestroyProperties(); }

    float m_Weight;
};

// One member of every property kind.
class CFuzzEverything : public CObject
{
    DECLARE_CLASS_INFO(CFuzzEverything)
    static void DeclareProperties();
    CFuzzEverything() { InitializeProperties(); }
    ~CFuzzEverything() override { DestroyProperties(); }

    s32 m_Int;
    s32 m_Long;
    u32 m_Uint;
    s32 m_bBool;
    u32 m_Bits;
    float m_Float;
    double m_Double;
    long long m_LongLong;
    CJString m_Text;
    char* m_pPlainText;
    CPoint m_Point;
    CFPoint m_FPoint;
    CColor m_Color = CColor(0, 0, 0, 255);
    CPolygon2D m_Outline;
    s32 m_Choice;
    u32 m_Effects;
    u8* m_pBlob;
    u32 m_NumBlobBytes;
    CArrayPOD<s32> m_Values;
    u32 m_NumNamedValues;
    s32* m_pNamedValues;
    CArrayPOD<CObject*> m_Refs;
    CFuzzPart m_Embedded;
    CList<CFuzzPart> m_Parts;
    CObject* m_pOwned;
    CObject* m_pReference;
    CClassInfo* m_pKind;
};

// Registers the dynamic property the fuzz classes may carry; called before the first read.
void RegisterFuzzDynamicProperties();
