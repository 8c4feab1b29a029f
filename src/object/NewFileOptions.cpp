// CNewFileOptions: the options' own upkeep (the dialogs are made by editors/NewFileDialog.cpp).
#include "object/NewFileOptions.h"

#include "object/Command.h"

CNewFileOptions::~CNewFileOptions()
{
    delete m_pOKCommand;
}

void CNewFileOptions::SetCommand(CCommand* pCommand)
{
    if (pCommand == m_pOKCommand) return;
    delete m_pOKCommand;
    m_pOKCommand = pCommand;
}
