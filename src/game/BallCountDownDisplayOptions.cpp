// CBallCountDownDisplayOptions: its properties.
#include "game/BallCountDownDisplayOptions.h"

#include "frames/FontList.h"
#include "frames/FrameList.h"
#include "properties/ChoiceProperty.h"
#include "properties/PropertyTypes.h"

// Publishes the font, the frame and an offset for each as editable properties, tying each property
// to its member by offset.
IMPLEMENT_CLASS_INFO(CBallCountDownDisplayOptions, CObject, 1.0f)

void CBallCountDownDisplayOptions::DeclareProperties()
{
    using C = CBallCountDownDisplayOptions;
    ADD_PROPERTY(C, JNEW CListProperty("Font To Use", JMEMBER_OFFSET(C, m_Font), 4, 0, &g_FontList, EDIT_MODE_EDITABLE,
                                       nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CIntProperty("Font X", JMEMBER_OFFSET(C, m_FontX), 4, 0, EDIT_MODE_EDITABLE, 0));
    // The default of -30 also stands in the member's initialiser, as it does for the frame below;
    // change both together.
    ADD_PROPERTY(C, JNEW CIntProperty("Font Y", JMEMBER_OFFSET(C, m_FontY), 4, 0, EDIT_MODE_EDITABLE, -30));
    ADD_PROPERTY(C, JNEW CListProperty("Frame To Use", JMEMBER_OFFSET(C, m_Frame), 4, 0, &g_FrameList,
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CIntProperty("Frame X", JMEMBER_OFFSET(C, m_FrameX), 4, 0, EDIT_MODE_EDITABLE, 0));
    ADD_PROPERTY(C, JNEW CIntProperty("Frame Y", JMEMBER_OFFSET(C, m_FrameY), 4, 0, EDIT_MODE_EDITABLE, -30));
}

CBallCountDownDisplayOptions::CBallCountDownDisplayOptions()
{
    // Runs after the member initialisers, so the members already hold their defaults when the
    // properties are set up. The destructor makes the matching call.
    InitializeProperties();
}

CBallCountDownDisplayOptions::~CBallCountDownDisplayOptions()
{
    DestroyProperties();
}
