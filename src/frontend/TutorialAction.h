// CActionDisplayTutialPage: the scripted action that shows a tutorial page (the class name is kept as stored files
// spell it).
#pragma once

#include "game/Action.h"

class CActionDisplayTutialPage : public CAction
{
    DECLARE_CLASS_INFO(CActionDisplayTutialPage)
    static void DeclareProperties();

public:
    CActionDisplayTutialPage();
    ~CActionDisplayTutialPage() override;
    // Shows the page, not forced; it never reports that something reacted.
    void DoExecute(u32* pHandled) override;

    s32 m_Tutorial = 0;
};
