// The stand-in user-interface layout and on-screen message.
#include "frontend/UILayout.h"

#include "frames/Font.h"
#include "properties/PropertyTypes.h"

IMPLEMENT_CLASS_INFO(CUILayout, CObject, 1.0f)

void CUILayout::DeclareProperties()
{
    using C = CUILayout;
    ADD_PROPERTY(
        C, JNEW CIntProperty("Message Panel/X", JMEMBER_OFFSET(C, m_MessagePanelX), 4, 0, EDIT_MODE_EDITABLE, 648));
    ADD_PROPERTY(
        C, JNEW CIntProperty("Message Panel/Y", JMEMBER_OFFSET(C, m_MessagePanelY), 4, 0, EDIT_MODE_EDITABLE, 418));
    ADD_PROPERTY(C, JNEW CIntProperty("Message Panel/Width", JMEMBER_OFFSET(C, m_MessagePanelWidth), 4, 0,
                                      EDIT_MODE_EDITABLE, 143));
    ADD_PROPERTY(C, JNEW CIntProperty("Message Panel/Height", JMEMBER_OFFSET(C, m_MessagePanelHeight), 4, 0,
                                      EDIT_MODE_EDITABLE, 166));
}

CUILayout::CUILayout()
{
    InitializeProperties();
}

CUILayout::~CUILayout()
{
    DestroyProperties();
}
