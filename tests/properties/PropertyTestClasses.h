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

// A record embedded by value in the classes below.
class CTestRecord : public CObject
{
    DECLARE_CLASS_INFO(CTestRecord)
    static void DeclareProperties();
    CTestRecord() { InitializeProperties(); }
    ~CTestRecord() override { DestroyProperties(); }

    s32 m_Count;
    float m_Time;
    CJString m_Label;
};

class CTestStats : public CObject
{
    DECLARE_CLASS_INFO(CTestStats)
    static void DeclareProperties();
    CTestStats() { InitializeProperties(); }
    ~CTestStats() override { DestroyProperties(); }

    CTestRecord m_Best;
    s32 m_Games;
};

// Two levels of embedding.
class CTestCareer : public CObject
{
    DECLARE_CLASS_INFO(CTestCareer)
    static void DeclareProperties();
    CTestCareer() { InitializeProperties(); }
    ~CTestCareer() override { DestroyProperties(); }

    CTestStats m_Stats;
    long long m_StartTime;
};
