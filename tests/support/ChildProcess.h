// Starting programs from tests and benchmarks: a child in the caller's environment with some entries set, its output
// into a file or a descriptor, and waiting for its end.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// What a started child is handed besides its arguments and environment.
struct SChildFiles
{
    // The file (made anew) that takes the child's standard output; empty, the caller's own.
    std::string Output = "";
    // The child's errors go where its output goes (Output or OutputDescriptor); otherwise to the caller's own.
    bool bErrorsToOutput = true;
    // A descriptor of the caller's that becomes the child's descriptor 3; -1, none.
    int DescriptorThree = -1;
    // A descriptor of the caller's (a pipe's writing end) that takes the child's standard output instead of Output;
    // -1, none.
    int OutputDescriptor = -1;
    // The file the child's standard input reads ("/dev/null": no terminal); empty, the caller's own.
    std::string Input = "";
};

// Starts Argv[0] (searched in PATH when it holds no '/') with Argv, in this process's environment where each of Env's
// "NAME=value" entries takes the place of the entry of that name or is added, and an entry "NAME" without '=' removes
// the entry of that name. The child's id, or -1 when it could not be started.
pid_t StartChild(const std::vector<std::string>& Argv, const std::vector<std::string>& Env,
                 const SChildFiles& Files = {});

// Starts this test program again, running only the test Name (a disabled one too), as StartChild does.
pid_t StartThisTestAlone(const std::string& Name, const std::vector<std::string>& Env, const SChildFiles& Files);

// The child's exit status once it ended, or -1 when it did not end normally or not within Seconds (it is killed then).
int WaitForChild(pid_t Pid, int Seconds);
