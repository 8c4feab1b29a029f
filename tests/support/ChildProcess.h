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

// Argv and this process's environment where each of Env's "NAME=value" entries takes the place of the entry of that
// name or is added, and an entry "NAME" without '=' removes the entry of that name; as the arrays that execve and
// posix_spawn take, made before a fork so that the child only executes.
class CChildArguments
{
public:
    CChildArguments(const std::vector<std::string>& Argv, const std::vector<std::string>& Env);
    CChildArguments(const CChildArguments&) = delete;
    CChildArguments& operator=(const CChildArguments&) = delete;
    char* const* GetArgv() const { return m_Args.data(); }
    char* const* GetEnvp() const { return m_Envp.data(); }

private:
    std::vector<std::string> m_Argv, m_Environment;
    std::vector<char*> m_Args, m_Envp;
};

// Starts Argv[0] (searched in PATH when it holds no '/') with Argv, in the environment CChildArguments makes of Env.
// The child's id, or -1 when it could not be started.
pid_t StartChild(const std::vector<std::string>& Argv, const std::vector<std::string>& Env,
                 const SChildFiles& Files = {});

// Starts this test program again, running only the test Name (a disabled one too), as StartChild does.
pid_t StartThisTestAlone(const std::string& Name, const std::vector<std::string>& Env, const SChildFiles& Files);

// How a child ended: by exiting, by a signal, or not within the time it was given (it was killed then).
struct SChildEnd
{
    // The exit status; -1 when the child did not exit.
    int Status = -1;
    // The signal that ended it; 0 when none did.
    int Signal = 0;
    bool bCoreDumped = false;
    // The seconds it was given when it was still running at their end; 0 when it ended within them.
    int SecondsGiven = 0;

    // "exit status 1", "killed by SIGPIPE (13)", "killed by SIGSEGV (11), core dumped", "still running after 60 s".
    std::string Describe() const;
};

// The end a wait status (from waitpid) tells of.
SChildEnd ChildEndOf(int WaitStatus);

// Waits up to Seconds for the child's end; a child still running then is killed.
SChildEnd WaitForChildEnd(pid_t Pid, int Seconds);

// The child's exit status once it ended, or -1 when it did not end normally or not within Seconds (it is killed then).
int WaitForChild(pid_t Pid, int Seconds);
