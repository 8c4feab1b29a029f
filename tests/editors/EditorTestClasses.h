// Reflected classes and the window fixture of the editor tests: an object with one property of each plain kind.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/Point.h"
#include "frames/Color.h"
#include "object/Object.h"
#include "shell/WindowTreeFixture.h"

#include "editors/ObjectEditor.h"
#include "editors/PropertyEditor.h"
#include "editors/PropertyPane.h"
#include "object/Command.h"
#include "shell/windows/JStatic.h"
#include "shell/windows/JTabControl.h"

class CSheetTestObject : public CObject
{
    DECLARE_CLASS_INFO(CSheetTestObject)
    static void DeclareProperties();
    CSheetTestObject()
    {
        InitializeProperties();
        SetPropertiesToDefaults();
    }
    ~CSheetTestObject() override { DestroyProperties(); }

    // Refuses to change while m_bLockRefuses is set.
    void SetLocked(bool bLocked)
    {
        if (!m_bLockRefuses) m_bLocked = bLocked;
    }

    float m_Speed;
    float m_Angle;
    float m_Stop;
    s32 m_Big;
    s32 m_bLocked;
    CJString m_Title;
    s32 m_Top;
    s32 m_Bottom;
    s32 m_Hits;
    bool m_bLockRefuses = false;
};

// Eighty rows on one page: taller than the screen.
class CTallTestObject : public CObject
{
    DECLARE_CLASS_INFO(CTallTestObject)
    static void DeclareProperties();
    CTallTestObject()
    {
        InitializeProperties();
        SetPropertiesToDefaults();
    }
    ~CTallTestObject() override { DestroyProperties(); }

    static constexpr int kNumRows = 80;
    s32 m_Rows[kNumRows];
};

// Objects held by CHolder: an abstract base and two concrete kinds.
class CHeldBase : public CObject
{
    DECLARE_CLASS_INFO(CHeldBase)
    static void DeclareProperties();
    ~CHeldBase() override { DestroyProperties(); }
    s32 m_Size = 0;

protected:
    CHeldBase() { InitializeProperties(); }
};

class CHeldA : public CHeldBase
{
    DECLARE_CLASS_INFO(CHeldA)
    static void DeclareProperties() {}
    CHeldA() { InitializeProperties(); }
};

class CHeldB : public CHeldBase
{
    DECLARE_CLASS_INFO(CHeldB)
    static void DeclareProperties() {}
    CHeldB() { InitializeProperties(); }
};

class CHolder : public CObject
{
    DECLARE_CLASS_INFO(CHolder)
    static void DeclareProperties();
    CHolder()
    {
        InitializeProperties();
        SetPropertiesToDefaults();
    }
    ~CHolder() override { DestroyProperties(); }

    CObject* m_pHeld;
    CObject* m_pTarget;
    CClassInfo* m_pKind;
};

// A colour with alpha and a point.
class CTintHolder : public CObject
{
    DECLARE_CLASS_INFO(CTintHolder)
    static void DeclareProperties();
    CTintHolder()
    {
        InitializeProperties();
        SetPropertiesToDefaults();
    }
    ~CTintHolder() override { DestroyProperties(); }

    CColor m_Tint;
    CPoint m_Where;
};

// A bit vector, an array of numbers and an embedded object.
class CArrayHolder : public CObject
{
    DECLARE_CLASS_INFO(CArrayHolder)
    static void DeclareProperties();
    CArrayHolder()
    {
        InitializeProperties();
        SetPropertiesToDefaults();
    }
    ~CArrayHolder() override { DestroyProperties(); }

    u32 m_Colours = 0;
    CArrayPOD<s32> m_Values;
    CHeldA m_Inner;
};

namespace
{
// A fixture with an 800x600 screen window and a font; the open object editor is closed after each test.
class SheetTest : public WindowTree
{
protected:
    void SetUp() override
    {
        WindowTree::SetUp();
        m_pScreen->Destroy();
        m_Frame.Create(800, 600, 16);
        m_pScreen = new (__FILE__, __LINE__) CScreenWindow(&m_Frame, nullptr);
        Step();
        m_bHasFont = UseFont(12.0f);
        GetObjectEditorHistory().Clear();
    }
    void TearDown() override
    {
        CloseObjectEditorWindow();
        CCommandQueue::Instance().ExecuteAllNow();
        GetObjectEditorHistory().Clear();
        WindowTree::TearDown();
    }
    // Closes the open sheet (saving it) and runs what it posted, while the test's objects still live.
    void CloseSheet()
    {
        CloseObjectEditorWindow();
        CCommandQueue::Instance().ExecuteAllNow();
        CloseObjectEditorWindow();
    }
    // Runs what the editors posted (rebuilds, Back, openings).
    void RunPosted() { CCommandQueue::Instance().ExecuteAllNow(); }
    template <class T> T* EditorOf(CObject* pObject, const char* PropertyName, int N = 0)
    {
        CProperty* pProperty = pObject->GetClassInfo()->FindProperty(PropertyName);
        return dynamic_cast<T*>(CObjectEditor::FindPropertyEditor(pObject, pProperty, N));
    }
    bool m_bHasFont = false;
};
} // namespace
