// Skips for want of a font or the Ogg encoder: skips on a developer's machine, failures under CI.
#include "support/InstalledPrerequisites.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Run only by the test below, in a process of their own.
TEST(InstalledPrerequisitesChild, DISABLED_SkipsForWantOfAFont)
{
    GTEST_SKIP() << "no DejaVu Sans";
}

TEST(InstalledPrerequisitesChild, DISABLED_SkipsForWantOfTheOggEncoder)
{
    GTEST_SKIP() << "libvorbisenc is not installed: no Ogg files to test with";
}

TEST(InstalledPrerequisitesChild, DISABLED_SkipsForAnotherReason)
{
    // This reason concerns neither prerequisite, so it has to stay a plain skip even with CI set
    // to true.
    GTEST_SKIP() << "permissions do not bind root";
}

// Each case starts this same program again with one of the disabled tests and reads its exit
// status: 0 when the skip is accepted, 1 when it is turned into a failure.
TEST(InstalledPrerequisites, UnderCIASkipForWantOfAFontOrTheOggEncoderFails)
{
    const struct
    {
        const char* CI; // null: unset
        const char* Test;
        int Status;
    } Cases[] = {{nullptr, "SkipsForWantOfAFont", 0},     {"false", "SkipsForWantOfAFont", 0},
                 {"0", "SkipsForWantOfTheOggEncoder", 0}, {"true", "SkipsForWantOfAFont", 1},
                 {"1", "SkipsForWantOfTheOggEncoder", 1}, {"true", "SkipsForAnotherReason", 0}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.CI ? Case.CI : "(unset)") + " " + Case.Test);
        const std::string Filter = std::string("--gtest_filter=InstalledPrerequisitesChild.DISABLED_") + Case.Test;
        const pid_t Child = fork();
        ASSERT_GE(Child, 0);
        if (Child == 0)
        {
            // CI is changed after the fork, so the parent's environment stays as it was.
            if (Case.CI)
                setenv("CI", Case.CI, 1);
            else
                unsetenv("CI");
            // Keeps the child's own test report out of this run's output.
            const int Null = open("/dev/null", O_WRONLY);
            dup2(Null, 1);
            execl("/proc/self/exe", "/proc/self/exe", "--gtest_also_run_disabled_tests", Filter.c_str(),
                  static_cast<char*>(nullptr));
            // Reached only when execl fails. 127 matches no expected status, and _exit leaves
            // without running the exit handlers copied from the parent.
            _exit(127);
        }
        int Status = 0;
        ASSERT_EQ(waitpid(Child, &Status, 0), Child);
        // A child ended by a signal has no exit status to compare, so that is ruled out first.
        ASSERT_TRUE(WIFEXITED(Status));
        EXPECT_EQ(WEXITSTATUS(Status), Case.Status);
    }
}
