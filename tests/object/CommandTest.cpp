// Tests of command lists: a member that destroys the list's owner ends the pass.
#include "object/Command.h"

#include <gtest/gtest.h>

namespace
{
class CCount : public CCommand
{
public:
    explicit CCount(int* pRuns) : m_pRuns(pRuns) {}
    void Execute() override { ++*m_pRuns; }
    int* m_pRuns;
};

// Deletes the list it belongs to, as a button's command that destroys its own window deletes the button's command.
class CDeleteList : public CCommand
{
public:
    explicit CDeleteList(CMultipleCommands** ppList) : m_ppList(ppList) {}
    void Execute() override
    {
        CMultipleCommands* pList = *m_ppList;
        *m_ppList = nullptr;
        delete pList; // this command goes with it
    }
    CMultipleCommands** m_ppList;
};
} // namespace

TEST(CMultipleCommands, AMemberThatDeletesTheListEndsThePass)
{
    int Runs = 0;
    CMultipleCommands* pList = new (__FILE__, __LINE__) CMultipleCommands(new (__FILE__, __LINE__) CCount(&Runs));
    pList->Add(new (__FILE__, __LINE__) CDeleteList(&pList));
    pList->Add(new (__FILE__, __LINE__) CCount(&Runs));
    pList->Execute();
    EXPECT_EQ(pList, nullptr);
    EXPECT_EQ(Runs, 1);

    // A list that survives runs every member, and again on the next pass.
    CMultipleCommands Kept(new (__FILE__, __LINE__) CCount(&Runs));
    Kept.Add(new (__FILE__, __LINE__) CCount(&Runs));
    Kept.Execute();
    Kept.Execute();
    EXPECT_EQ(Runs, 5);
}
