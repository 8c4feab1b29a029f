// Message types, the plug-in broadcast, commands and the deferred command queue.
#include "foundation/GamePlugIn.h"
#include "foundation/Message.h"
#include "foundation/VirtualArray.h"
#include "object/Command.h"

#include <gtest/gtest.h>

#include <vector>

// Registers message types by name, broadcasts messages to the plug-ins and runs commands singly,
// grouped and from the timed queue. A plug-in is in the process-wide list from its construction to
// its destruction, so scopes decide who hears a message. The logging plug-ins write their ids
// through one global pointer, which a test must aim at its own vector before it broadcasts. The
// command queue is shared as well, and its test leaves it empty after each step.
TEST(CMessage, TypeNamesRegisterOnceAndAreMatchedWithoutCase)
{
    const unsigned Id = CMessage::RegisterMessageType("CPlaySoundMessage");
    EXPECT_EQ(Id, CPlaySoundMessage::s_Type);
    EXPECT_EQ(CMessage::RegisterMessageType("CCharacterTypedMessage"), CCharacterTypedMessage::s_Type);
    const unsigned Count = CMessage::GetMessageTypeList()->GetNumItems();
    // Ids are given out in sequence from 0, so a new name gets the former count as its id, and
    // Count + 1 has no name yet.
    EXPECT_EQ(CMessage::RegisterMessageType("A Brand New Type"), Count);
    EXPECT_EQ(CMessage::GetMessageTypeName(Count + 1), nullptr);
    CPlaySoundMessage Sound("UI/Button Switch.wav");
    EXPECT_TRUE(Sound.IsMessageType("cplaysoundMESSAGE"));
    EXPECT_STREQ(Sound.m_SoundName.GetpChars(), "UI/Button Switch.wav");
    // Constructing a message from an unknown name registers that name.
    CMessage Named("Never Registered Before");
    EXPECT_STREQ(CMessage::GetMessageTypeName(Named.GetType()), "Never Registered Before");
    EXPECT_EQ(Named.m_Word, 0u);
}

namespace
{
// Not owned: it points at a local vector of the running test and is of no use once that test
// returns.
std::vector<int>* g_pLog = nullptr;

// Records that it heard a message, then answers as it was told to. The optional callback lets a
// test change the plug-in list in the middle of a broadcast.
class CLogging : public CGamePlugIn
{
public:
    CLogging(int Id, bool bHandles) : m_Id(Id), m_bHandles(bHandles) {}
    bool HandleMessage(CMessage*) override
    {
        g_pLog->push_back(m_Id);
        // Copied first, because the callback may delete this object and no member can be read
        // after that.
        const bool bHandles = m_bHandles;
        if (m_pOnMessage) m_pOnMessage(this); // may delete this plug-in
        return bHandles;
    }
    int m_Id;
    bool m_bHandles;
    void (*m_pOnMessage)(CLogging*) = nullptr;
};
} // namespace

// Plug-in 1 reports the message as handled, yet 2 and 3 still hear it. The broadcast returns true
// if at least one plug-in handled it, even when the last one did not.
TEST(CGamePlugInList, EveryPlugInHearsEveryMessageInOrder)
{
    std::vector<int> Log;
    g_pLog = &Log;
    CDoIdleProcessingMessage Message;
    const u32 Before = CGamePlugIn::GetPlugInList().GetNumItems();
    {
        CLogging A(1, true), B(2, true), C(3, false);
        EXPECT_TRUE(CGamePlugIn::GetPlugInList().SendMessage(&Message));
        EXPECT_EQ(Log, (std::vector<int>{1, 2, 3}));
    }
    EXPECT_EQ(CGamePlugIn::GetPlugInList().GetNumItems(), Before);
    Log.clear();
    {
        CLogging A(1, false);
        EXPECT_FALSE(CGamePlugIn::GetPlugInList().SendMessage(&Message));
    }
}

// Plug-in 1 deletes itself while the list is being walked. Plug-in 2 moves into its place, the
// walk goes on to the next position, and so it finds 3 and misses 2 for this one message.
TEST(CGamePlugInList, RemovalDuringABroadcastSkipsOnlyTheEntryThatMovedIn)
{
    std::vector<int> Log;
    g_pLog = &Log;
    // On the heap because it deletes itself, and made before B and C so that it stands in front of
    // them.
    CLogging* pA = JNEW CLogging(1, false);
    CLogging B(2, false), C(3, false);
    pA->m_pOnMessage = [](CLogging* pSelf) { delete pSelf; };
    CDoIdleProcessingMessage Message;
    CGamePlugIn::GetPlugInList().SendMessage(&Message);
    EXPECT_EQ(Log, (std::vector<int>{1, 3}));
}

TEST(CGamePlugInFunctionPointer, ListensToOneTypeOrToEveryType)
{
    static int s_Calls;
    // The lambda must capture nothing to convert to a function pointer, so the counter is static.
    // It's set to zero here for when the test runs again in the same process.
    s_Calls = 0;
    auto Count = [](CMessage*) {
        ++s_Calls;
        return true;
    };
    CGamePlugInFunctionPointer Sounds(Count, "CPlaySoundMessage");
    // A null type name means every type; the cast makes the null a character pointer.
    CGamePlugInFunctionPointer Everything(Count, static_cast<const char*>(nullptr));
    CPlaySoundMessage Sound("x");
    CCharacterTypedMessage Key('a');
    CGamePlugIn::GetPlugInList().SendMessage(&Sound);
    CGamePlugIn::GetPlugInList().SendMessage(&Key);
    // The sound reaches both listeners and the key only the second: 2 + 1 = 3.
    EXPECT_EQ(s_Calls, 3);
}

namespace
{
// Counts its runs in an int that it borrows, which has to outlive the command.
struct CCounter : CCommand
{
    explicit CCounter(int* pCount) : m_pCount(pCount) {}
    void Execute() override { ++*m_pCount; }
    int* m_pCount;
};
} // namespace

TEST(CCommandQueue, RunsOncePerElapsedIntervalWithoutDrift)
{
    int Runs = 0;
    CCommandQueue& Queue = CCommandQueue::Instance();
    Queue.Add(JNEW CCounter(&Runs), 0.25f, 10);
    // One second holds four intervals of 0.25, so a single update runs the command four times.
    // ExecuteAllNow then does the remaining six without waiting.
    Queue.Update(1.0f);
    EXPECT_EQ(Runs, 4);
    Queue.ExecuteAllNow();
    EXPECT_EQ(Runs, 10);
    EXPECT_FALSE(Queue.HasPendingCommands());

    Runs = 0;
    // With an interval of zero, all five runs fall into one update, however short.
    Queue.Add(JNEW CCounter(&Runs), 0.0f, 5);
    Queue.Update(1.0f / 60.0f);
    EXPECT_EQ(Runs, 5);
    EXPECT_FALSE(Queue.HasPendingCommands());

    Runs = 0;
    Queue.Add(JNEW CCounter(&Runs), 0.5f, 3);
    int Updates = 0;
    // Three runs at 0.5 seconds take 1.5 seconds, or 90 updates of 1/60. The limit of 200 ends the
    // loop if the queue never empties, and the tolerance of one allows for rounding in the sum of
    // the steps.
    while (Queue.HasPendingCommands() && Updates < 200)
    {
        Queue.Update(1.0f / 60.0f);
        ++Updates;
    }
    EXPECT_EQ(Runs, 3);
    EXPECT_NEAR(Updates, 90, 1);

    // A command with no runs left to do is gone after the next update, although its interval of
    // one second hasn't passed.
    Queue.Add(JNEW CCounter(&Runs), 1.0f, 0);
    Queue.Update(0.1f);
    EXPECT_FALSE(Queue.HasPendingCommands());
}

// An empty list counts as enabled and has no test. The counter brings no test and the target's
// says no, so the list is disabled; Execute runs both all the same, as it doesn't ask IsEnabled.
TEST(CMultipleCommands, RunsEveryMemberAndCombinesTheirTests)
{
    CMultipleCommands Empty;
    EXPECT_TRUE(Empty.IsEnabled());
    EXPECT_FALSE(Empty.HasEnableTest());
    Empty.Execute();

    struct CTarget
    {
        void Run() { ++m_Runs; }
        bool Enabled() { return false; }
        int m_Runs = 0;
    } Target;
    int Runs = 0;
    CMultipleCommands List(JNEW CCounter(&Runs));
    List.Add(JNEW CObjectFunctionCommand<CTarget>(&Target, &CTarget::Run, &CTarget::Enabled));
    List.Execute();
    EXPECT_EQ(Runs, 1);
    EXPECT_EQ(Target.m_Runs, 1);
    EXPECT_FALSE(List.IsEnabled());
    EXPECT_TRUE(List.HasEnableTest());
}

TEST(CMessage, ChangedGammaCarriesTheBrightness)
{
    CChangedGammaMessage Message(1.25f);
    EXPECT_EQ(Message.m_Gamma, 1.25f);
    EXPECT_EQ(Message.GetType(), CMessage::RegisterMessageType("CChangedGammaMessage"));
    EXPECT_TRUE(Message.IsMessageType("CChangedGammaMessage"));
}
