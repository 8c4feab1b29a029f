// Starting programs from tests and benchmarks: a child in the caller's environment with some entries set, its output
// into a file or a descriptor, and waiting for its end.
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <thread>

// Builds the argument and environment arrays, spawns a child with its descriptors redirected, and
// turns its wait status into a readable end. The id from StartChild goes to WaitForChildEnd or
// WaitForChild, which also reap the child. A failed start gives -1, which callers must catch
// before waiting, because waitpid and kill both take -1 to mean more than one process.
extern char** environ;

CChildArguments::CChildArguments(const std::vector<std::string>& Argv, const std::vector<std::string>& Env)
    : m_Argv(Argv)
{
    for (const std::string& E : Env)
        if (E.find('=') != std::string::npos) m_Environment.push_back(E);
    for (char** pp = environ; *pp; ++pp)
    {
        const std::string Entry = *pp;
        bool bOverridden = false;
        for (const std::string& E : Env)
        {
            // The name and its '=': an entry without one removes the variable.
            const std::string Name = E.substr(0, E.find('=')) + "=";
            // Comparing with the '=' included keeps "PATH" from matching "PATHEXT=x"; both
            // "PATH=/bin" and "PATH" give the name "PATH=".
            bOverridden |= Entry.compare(0, Name.size(), Name) == 0;
        }
        if (!bOverridden) m_Environment.push_back(Entry);
    }
    // Pointers are taken only once both string vectors are complete, since a growing vector may
    // move its strings.
    for (std::string& A : m_Argv)
        m_Args.push_back(A.data());
    m_Args.push_back(nullptr);
    for (std::string& E : m_Environment)
        m_Envp.push_back(E.data());
    m_Envp.push_back(nullptr);
}

pid_t StartChild(const std::vector<std::string>& Argv, const std::vector<std::string>& Env, const SChildFiles& Files)
{
    CChildArguments Arguments(Argv, Env);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    if (!Files.Input.empty()) posix_spawn_file_actions_addopen(&Actions, 0, Files.Input.c_str(), O_RDONLY, 0);
    if (Files.DescriptorThree >= 0) posix_spawn_file_actions_adddup2(&Actions, Files.DescriptorThree, 3);
    if (Files.OutputDescriptor >= 0)
        posix_spawn_file_actions_adddup2(&Actions, Files.OutputDescriptor, 1);
    else if (!Files.Output.empty())
        posix_spawn_file_actions_addopen(&Actions, 1, Files.Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Actions run in the order they were added, so descriptor 2 copies descriptor 1 after its
    // redirection.
    if (Files.bErrorsToOutput && (Files.OutputDescriptor >= 0 || !Files.Output.empty()))
        posix_spawn_file_actions_adddup2(&Actions, 1, 2);
    pid_t Pid = -1;
    const int Result = posix_spawnp(&Pid, Arguments.GetArgv()[0], &Actions, nullptr, Arguments.GetArgv(), Arguments.GetEnvp());
    posix_spawn_file_actions_destroy(&Actions);
    return Result == 0 ? Pid : -1;
}

pid_t StartThisTestAlone(const std::string& Name, const std::vector<std::string>& Env, const SChildFiles& Files)
{
    // The link is resolved in the child before it executes anything else, so it still leads to
    // this program.
    return StartChild({"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=" + Name}, Env, Files);
}

std::string SChildEnd::Describe() const
{
    if (SecondsGiven > 0) return "still running after " + std::to_string(SecondsGiven) + " s";
    if (Signal == 0) return "exit status " + std::to_string(Status);
    const char* Name = sigabbrev_np(Signal);
    return "killed by " + (Name ? "SIG" + std::string(Name) : std::string("signal")) + " (" + std::to_string(Signal) +
           ")" + (bCoreDumped ? ", core dumped" : "");
}

SChildEnd ChildEndOf(int WaitStatus)
{
    SChildEnd End;
    if (WIFEXITED(WaitStatus)) End.Status = WEXITSTATUS(WaitStatus);
    if (WIFSIGNALED(WaitStatus))
    {
        End.Signal = WTERMSIG(WaitStatus);
        End.bCoreDumped = WCOREDUMP(WaitStatus);
    }
    return End;
}

SChildEnd WaitForChildEnd(pid_t Pid, int Seconds)
{
    // Polls every 50 ms, so 60 seconds make 1200 tries; with 0 seconds the child is killed without
    // a poll.
    for (int i = 0; i < Seconds * 20; ++i)
    {
        int Status = 0;
        if (waitpid(Pid, &Status, WNOHANG) == Pid) return ChildEndOf(Status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(Pid, SIGKILL);
    // Reaps the killed child; its status is dropped because SecondsGiven tells the end instead.
    waitpid(Pid, nullptr, 0);
    SChildEnd End;
    End.SecondsGiven = Seconds;
    return End;
}

int WaitForChild(pid_t Pid, int Seconds)
{
    return WaitForChildEnd(Pid, Seconds).Status;
}
