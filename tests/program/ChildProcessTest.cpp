// The tests' child helper tells how a child ended: a failing program test says whether the game exited, with which
// status, or which signal ended it.

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(ChildProcess, TheEndOfAChildNamesItsExitStatusOrTheSignalThatEndedIt)
{
    struct SCase
    {
        const char* Script;
        int Status;
        int Signal;
        const char* Told;
    };
    const SCase Cases[] = {
        {"exit 0", 0, 0, "exit status 0"},
        {"exit 3", 3, 0, "exit status 3"},
        {"kill -PIPE $$", -1, 13, "killed by SIGPIPE (13)"},
        {"kill -KILL $$", -1, 9, "killed by SIGKILL (9)"},
    };
    for (const SCase& Case : Cases)
    {
        const pid_t Pid = StartChild({"sh", "-c", Case.Script}, {});
        ASSERT_GT(Pid, 0);
        const SChildEnd End = WaitForChildEnd(Pid, 60);
        EXPECT_EQ(End.Status, Case.Status) << Case.Script;
        EXPECT_EQ(End.Signal, Case.Signal) << Case.Script;
        EXPECT_EQ(End.Describe(), Case.Told) << Case.Script;
    }
}
} // namespace
