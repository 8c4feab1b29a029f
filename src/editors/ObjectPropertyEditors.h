// The editors of members that hold objects or classes: owned objects and references (a class choice while none is
// held; the held object's button, Delete, comment and conversions otherwise), and class choices.
#pragma once

#include "editors/PropertyEditor.h"

#include "foundation/JString.h"
#include "foundation/List.h"
#include "foundation/Types.h"

#include <type_traits>

class CClassInfo;
class CDirectoryTree;
class CDynamicList;
class CJButton;
class CJComboBox;
class CJPopUpMenu;
class CJStatic;
class CPClassInfoProperty;
class CPObjectProperty;
class CPObjectReferenceProperty;
class CTranslator;

// T is CPObjectProperty (the member owns its object) or CPObjectReferenceProperty (it points at an object owned
// elsewhere: no Delete, a disabled class choice, and neither Paste nor Convert, which would make objects nobody
// owns). Controls are rebuilt after every change; the old ones are hidden and close at the page's next update, so a
// control that reported the change is never destroyed inside its own handler.
template <class T> class CPObjectPropertyEditor : public CPropertyEditor
{
public:
    CPObjectPropertyEditor(T* pProperty, CProperty* pOwnerProperty, CObjectEditor* pEditor, CObject* pObject,
                           int AllowDelete, int AllowClassChange);
    ~CPObjectPropertyEditor() override;

    void CreateControls(bool bEnabled) override;
    bool OnCommand(CJWindow* pSender, int Code) override;
    bool Cut(bool bTestOnly) override;
    bool Copy(bool bTestOnly) override;
    bool Paste(bool bTestOnly) override;
    bool Clear(bool bTestOnly) override;
    void SetEnabled(bool bEnabled) override { Rebuild(bEnabled); }
    void Refresh() override { Rebuild(true); }
    virtual void FillClassLists();

    static constexpr bool kOwned = std::is_same_v<T, CPObjectProperty>;

    T* m_pTypedProperty;
    CDynamicList* m_pClassNames = nullptr;
    CDynamicList* m_pDisplayNames = nullptr;
    CDirectoryTree* m_pClassTree = nullptr;
    CDynamicList* m_pConvertNames = nullptr;
    bool m_bEnabled = false;
    CClassInfo* m_pListClass = nullptr;
    CClassInfo* m_pBaseClass;
    CJComboBox* m_pClassCombo = nullptr;
    CJButton* m_pEditButton = nullptr;
    CJButton* m_pDeleteButton = nullptr;
    CJStatic* m_pCommentLabel = nullptr;
    CJPopUpMenu* m_pConvertMenu = nullptr;
    CJButton* m_pMoreButton = nullptr;
    bool m_bShowMore = false;
    int m_SelectedIndex = -1;
    bool m_bAllowDelete;
    bool m_bAllowClassChange;
    bool m_bTreeCombo = true;
    CList<CTranslator*> m_Translators;

private:
    CObject* GetHeld() const;
    // Stores pNew (an owned old object is deleted, and forgotten by the history first).
    void Store(CObject* pNew);
    void Rebuild(bool bScroll);
    void DropControls();
    // After a change by the combo, the convert menu, Delete or the clipboard.
    void AfterChange(bool bScroll);
    bool IsTraversed() const;
};

// A drop-down of the classes allowed for a class-choice member, "(none)" first.
class CPClassInfoPropertyEditor : public CPropertyEditor
{
public:
    CPClassInfoPropertyEditor(CPClassInfoProperty* pProperty, CProperty* pOwnerProperty, CObjectEditor* pEditor,
                              CObject* pObject);
    ~CPClassInfoPropertyEditor() override;

    void CreateControls(bool bEnabled) override;
    bool OnCommand(CJWindow* pSender, int Code) override;
    bool Cut(bool bTestOnly) override;
    bool Copy(bool bTestOnly) override;
    bool Paste(bool bTestOnly) override;
    bool Clear(bool bTestOnly) override;
    void SetEnabled(bool bEnabled) override;
    void Refresh() override;

    CPClassInfoProperty* m_pTypedProperty;
    CDynamicList* m_pClassNames = nullptr;
    CDynamicList* m_pDisplayNames = nullptr;
    bool m_bEnabled = false;
    CJComboBox* m_pClassCombo = nullptr;

private:
    int FindMemberItem() const;
};

// The dynamic "Comment" text of an object, empty when it has none.
CJString GetObjectComment(const CObject* pObject);
