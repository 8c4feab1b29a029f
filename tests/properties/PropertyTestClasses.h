// Reflected classes of the property tests: one member of each value kind, a setter that counts its calls.
#pragma once

#include "object/Object.h"

class CValueHolder : public CObject
{
    DECLARE_CLASS_INFO(CValueHolder)
    static void DeclareProperties();
    CValueHolder() { InitializeProperties(); }
    ~CValueHolder() override { DestroyProperties(); }

    void SetLevel(int Value)
    {
        m_Level = Value * 10;
        ++m_NumSetterCalls;
    }

    s32 m_Level;
    u32 m_Repeat;
    s32 m_bVisible;
    u32 m_Flags;
    int m_NumSetterCalls = 0;
};
