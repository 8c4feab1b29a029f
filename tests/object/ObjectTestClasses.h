// Small reflected classes shared by the object-model tests.
#pragma once

#include "object/Object.h"

// Defines small classes that set up their declared properties in the constructor and tear them
// down in the destructor. A CTestDerived runs InitializeProperties first in the CTestBase
// constructor and then in its own, and DestroyProperties in the reverse order. The plain members
// have no initialisers, so that call is the one place here where they could get a value.
class CTestBase : public CObject
{
    DECLARE_CLASS_INFO(CTestBase)
    static void DeclareProperties();
    CTestBase() { InitializeProperties(); }
    ~CTestBase() override { DestroyProperties(); }

    s32 m_Speed;
    s32 m_HitCount;
    CJString m_Name;
};

class CTestDerived : public CTestBase
{
    DECLARE_CLASS_INFO(CTestDerived)
    static void DeclareProperties();
    CTestDerived() { InitializeProperties(); }
    ~CTestDerived() override { DestroyProperties(); }

    s32 m_Extra;
};

class CTestOther : public CObject
{
    DECLARE_CLASS_INFO(CTestOther)
    static void DeclareProperties();
    CTestOther() { InitializeProperties(); }
    ~CTestOther() override { DestroyProperties(); }

    s32 m_Speed;
};

class CTestAbstract : public CObject
{
    DECLARE_CLASS_INFO(CTestAbstract)
    static void DeclareProperties() {}
};

// A class whose objects need 16-byte alignment; counts its destructions.
class alignas(16) CTestAligned : public CObject
{
    DECLARE_CLASS_INFO(CTestAligned)
    static void DeclareProperties();
    CTestAligned() { InitializeProperties(); }
    ~CTestAligned() override
    {
        // The count rises once the properties are gone. It is static and not reset here, so
        // compare it with a value taken beforehand.
        DestroyProperties();
        ++s_NumDestroyed;
    }

    s32 m_Value;
    static int s_NumDestroyed;
};

// Owns one object of the test base class or below.
class CTestOwner : public CObject
{
    DECLARE_CLASS_INFO(CTestOwner)
    static void DeclareProperties();
    CTestOwner() { InitializeProperties(); }
    ~CTestOwner() override { DestroyProperties(); }

    CObject* m_pChild;
};
