// CScriptReferenceToTarget: a reference from a script to the bricks of the round that bear a name; and the property
// kind of that name.
#pragma once

#include "foundation/JString.h"
#include "object/Object.h"
#include "properties/JStringProperty.h"

class CBrickBase;

// Resolved at every use through the playfield (CPlayfield::FindBrick, FindBricksByReference), so bricks created,
// replaced or destroyed during play are found or missed at once. An empty name refers to nothing there.
class CScriptReferenceToTarget : public CObject
{
    DECLARE_CLASS_INFO(CScriptReferenceToTarget)
    static void DeclareProperties();

public:
    CScriptReferenceToTarget();
    ~CScriptReferenceToTarget() override;

    // The brick's "Name" equals m_Name ignoring letter case (two empty names are equal).
    bool IsReferenceTo(const CBrickBase* pBrick) const;

    CJString m_Name;
};

// A brick name; its value behaves as a plain text property. Its editor (scripting/ScriptTargetEditor.h) adds
// "Pick" and the count of the bricks bearing the name.
class CScriptTargetProperty : public CJStringProperty
{
public:
    using CJStringProperty::CJStringProperty;
    CProperty* Clone() const override { return JNEW CScriptTargetProperty(*this); }
    void CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label) override;
};
