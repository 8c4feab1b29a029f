// Starting programs from tests: a child in the test's environment with some entries set, its output into a file, and
// waiting for its end.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// What a started child is handed besides its arguments and environment.
struct SChildFiles
{
    // The file (made anew) that takes the child's standard output; empty, the test's own.
    std::string Output;
    // The child's errors go into Output too; otherwise to the test's own.
    bool bErrorsToOutput = true;
    // A descriptor of the test's that becomes the child's descriptor 3; -1, none.
    int DescriptorThree = -1;
};

// Starts Argv[0] (searched in PATH when it holds no '/') with Argv, in this process's environment where each of Env's
// "NAME=value" entries takes the place of the entry of that name or is added. The child's id, or -1 when it could
// not be started.
pid_t StartChild(const std::vector<std::string>& Argv, const std::vector<std::string>& Env,
                 const SChildFiles& Files = {});

// Starts this test program again, running only the test Name (a disabled one too), as StartChild does.
pid_t StartThisTestAlone(const std::string& Name, const std::vector<std::string>& Env, const SChildFiles& Files);

// The child's exit status once it ended, or -1 when it did not end normally or not within Seconds (it is killed then).
int WaitForChild(pid_t Pid, int Seconds);
