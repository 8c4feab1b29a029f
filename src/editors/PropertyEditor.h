// CPropertyEditor: the base of the editors that show one property of one object on a page of the object editor.
#pragma once

class CCommand;
class CJStatic;
class CJWindow;
class CObject;
class CObjectEditor;
class CProperty;

// Created by a property kind's CreateEditor and registered with the object editor, which owns it, gives it its
// controls on the page of its owner property's category, and forwards the page's notifications and the clipboard
// commands to it. Changes go straight into the member through the property descriptor. The controls belong to the
// page window; neither the object, the property nor the object editor is owned.
class CPropertyEditor
{
public:
    // pObject is the base address the property's member offset is relative to: the edited object, an embedded
    // object or one element of an array. pOwnerProperty decides the page: the property itself at top level.
    CPropertyEditor(CProperty* pProperty, CProperty* pOwnerProperty, CObjectEditor* pObjectEditor, CObject* pObject);
    virtual ~CPropertyEditor() = default;
    CPropertyEditor(const CPropertyEditor&) = delete;
    CPropertyEditor& operator=(const CPropertyEditor&) = delete;

    virtual void CreateControls(bool bEnabled) = 0;
    // A notification from a control of the page, or from the object editor itself (code 1: the focus moved).
    virtual bool OnCommand(CJWindow* pSender, int Code) = 0;
    // With bTestOnly the operations only answer whether they could be done, and change nothing.
    virtual bool Cut(bool bTestOnly);
    virtual bool Copy(bool bTestOnly);
    virtual bool Paste(bool bTestOnly);
    virtual bool Clear(bool bTestOnly);
    // False: the four clipboard operations above refuse.
    virtual bool IsUsable() { return false; }
    virtual void SetEnabled(bool bEnabled) = 0;
    // Shows the member's current value again.
    virtual void Refresh() = 0;

    // Stores what the user typed through the property's text parser.
    void SetValueFromText(const char* Text);
    // The object editor rebuilds its pages on the object (after this handler has returned), then runs
    // pAfterRebuild (owned) on the new pages.
    void NotifyValueChanged(CCommand* pAfterRebuild = nullptr);
    // The page of the owner property's category, created when missing: the parent of the editor's controls.
    CJWindow* GetPageWindow();

    CObject* GetObject() const { return m_pObject; }
    CProperty* GetProperty() const { return m_pProperty; }
    CProperty* GetOwnerProperty() const { return m_pOwnerProperty; }
    CObjectEditor* GetObjectEditor() const { return m_pObjectEditor; }

    CJStatic* m_pLabel = nullptr; // the name label the object editor made, or null
    CObjectEditor* m_pObjectEditor;
    CObject* m_pObject;
    CProperty* m_pProperty;
    CProperty* m_pOwnerProperty;
};
