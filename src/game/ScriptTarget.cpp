// References from scripts to bricks by name.
#include "game/ScriptTarget.h"

#include "game/BrickBase.h"

// Matches bricks to a script's reference by name, ignoring letter case, with the name held as an
// editable property.
IMPLEMENT_CLASS_INFO(CScriptReferenceToTarget, CObject, 1.0f)

void CScriptReferenceToTarget::DeclareProperties()
{
    using C = CScriptReferenceToTarget;
    ADD_PROPERTY(C, JNEW CScriptTargetProperty("Name", JMEMBER_OFFSET(C, m_Name), JMEMBER_SIZE(C, m_Name), 0,
                                               EDIT_MODE_EDITABLE, ""));
}

CScriptReferenceToTarget::CScriptReferenceToTarget()
{
    InitializeProperties();
}

CScriptReferenceToTarget::~CScriptReferenceToTarget()
{
    DestroyProperties();
}

bool CScriptReferenceToTarget::IsReferenceTo(const CBrickBase* pBrick) const
{
    // A null brick matches nothing, and the test must precede the reading of its name.
    return pBrick && pBrick->m_Name.CompareNoCase(m_Name) == 0;
}
