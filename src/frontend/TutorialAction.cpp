// CActionDisplayTutialPage: its page choice and running it.
#include "frontend/TutorialAction.h"

#include "foundation/Debug.h"
#include "frontend/Tutorial.h"
#include "properties/ChoiceProperty.h"

// Lets a script show a tutorial page: the choice is stored as an index into the shared page list,
// and running the action hands that index to ShowTutorial.
IMPLEMENT_CLASS_INFO(CActionDisplayTutialPage, CAction, 1.0f)

void CActionDisplayTutialPage::DeclareProperties()
{
    using C = CActionDisplayTutialPage;
    CListProperty* pPage = JNEW CListProperty("Tutorial", JMEMBER_OFFSET(C, m_Tutorial), 4, 0, GetTutorialArray(),
                                              EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
    // A page name the list does not hold reads as index 0, for which ShowTutorial shows and
    // records nothing.
    pPage->SetUnknownGivesDefault(1);
    ADD_PROPERTY(C, pPage);
}

CActionDisplayTutialPage::CActionDisplayTutialPage()
{
    InitializeProperties();
}

CActionDisplayTutialPage::~CActionDisplayTutialPage()
{
    DestroyProperties();
}

void CActionDisplayTutialPage::DoExecute(u32*)
{
    ShowTutorial(m_Tutorial, false);
}
