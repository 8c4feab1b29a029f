// Tests of letter-case correction, folder creation and write permission against a real folder.
#include "files/HalFolders.h"

#include "files/File.h"
#include "files/HalFolderNames.h"
#include "foundation/HalPath.h"
#include "foundation/JString.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <strings.h>
#include <algorithm>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class HalFoldersTest : public TempDirTest
{
protected:
    // Whether a listing of Folder read now would be kept: its last change lies far enough back.
    static bool IsSettled(const std::string& Folder)
    {
        struct stat Status;
        timespec Now;
        clock_gettime(CLOCK_REALTIME, &Now);
        return stat(Folder.c_str(), &Status) == 0 && HalIsFolderListingSettled(Status.st_mtim, Status.st_ctim, Now);
    }
    static void WaitUntilSettled(const std::string& Folder)
    {
        for (int i = 0; i < 100; ++i)
        {
            if (IsSettled(Folder)) return;
            usleep(50000);
        }
        FAIL() << Folder << " keeps changing";
    }

    // Path with its letter case corrected, and whether it exists.
    static std::pair<std::string, bool> Fixed(const std::string& Path)
    {
        CJString Text(Path.c_str());
        const bool bExists = HalFixPathCase(Text);
        return {Text.GetpChars(), bExists};
    }
};
} // namespace

TEST_F(HalFoldersTest, PathCaseIsCorrectedInPlaceWithForwardSlashes)
{
    WriteFile("Data/Sounds/Intro.WAV", "x");
    char Path[] = "DATA\\sounds\\intro.wav";
    EXPECT_TRUE(HalFixPathCase(Path));
    EXPECT_STREQ(Path, "Data/Sounds/Intro.WAV");

    // A missing file keeps its name; the folders found are still corrected.
    char Missing[] = "data/SOUNDS/other.wav";
    EXPECT_FALSE(HalFixPathCase(Missing));
    EXPECT_STREQ(Missing, "Data/Sounds/other.wav");
    char MissingFolder[] = "data\\nowhere\\x";
    EXPECT_FALSE(HalFixPathCase(MissingFolder));

    const std::string Absolute = PathOf("data/sounds/INTRO.wav");
    EXPECT_TRUE(HalDoesFileExist(Absolute.c_str()));
    EXPECT_FALSE(HalDoesFileExist("data/sounds/absent.wav"));
}

TEST_F(HalFoldersTest, FreshAndKeptFolderListingsGiveTheSameAnswers)
{
    WriteFile("Data/Sounds/Intro.WAV", "x");
    WriteFile("Data/Sounds/deep/Er/File.txt", "x");
    WriteFile("Data/Sounds/Caf\xC9.TXT", "x");
    WriteFile("Data/Sounds/\xC3\x89t\xC3\xA9.ogg", "x");
    WriteFile("Data/Sounds/Dup.txt", "x");
    WriteFile("Data/Sounds/DUP.TXT", "x");
    // Of two names equal but for case, the one the folder lists first.
    std::string FirstDup;
    DIR* pFolder = opendir(PathOf("Data/Sounds").c_str());
    ASSERT_NE(pFolder, nullptr);
    while (const dirent* pEntry = readdir(pFolder))
        if (FirstDup.empty() && strcasecmp(pEntry->d_name, "dup.txt") == 0) FirstDup = pEntry->d_name;
    closedir(pFolder);

    struct SCase
    {
        std::string Path;
        std::string Expected;
        bool bExists;
    } const Cases[] = {
        {"Data/Sounds/Intro.WAV", "Data/Sounds/Intro.WAV", true},
        {"DATA\\sounds\\intro.wav", "Data/Sounds/Intro.WAV", true},
        {PathOf("data/sounds/INTRO.wav"), PathOf("Data/Sounds/Intro.WAV"), true},
        {"data/SOUNDS/DEEP/er/FILE.TXT", "Data/Sounds/deep/Er/File.txt", true},
        {"data/sounds/absent.wav", "Data/Sounds/absent.wav", false},
        {"data/nowhere/x", "Data/nowhere/x", false},
        {"data/sounds/intro.wav/x", "Data/Sounds/Intro.WAV/x", false},
        {"DATA/./SOUNDS/../sounds/INTRO.WAV", "Data/./Sounds/../Sounds/Intro.WAV", true},
        {"data/sounds/", "Data/Sounds/", true},
        {"data/sounds/dup.TXT", "Data/Sounds/" + FirstDup, true},
        // Only ASCII letters have a case: the bytes above 127 must be equal.
        {"data/sounds/caf\xC9.txt", "Data/Sounds/Caf\xC9.TXT", true},
        {"data/sounds/caf\xE9.txt", "Data/Sounds/caf\xE9.txt", false},
        {"data/sounds/\xC3\x89T\xC3\xA9.OGG", "Data/Sounds/\xC3\x89t\xC3\xA9.ogg", true},
        {"data/sounds/\xC3\xA9t\xC3\xA9.ogg", "Data/Sounds/\xC3\xA9t\xC3\xA9.ogg", false},
    };
    auto CheckAll = [&](const char* Pass) {
        for (const SCase& Case : Cases)
            EXPECT_EQ(Fixed(Case.Path), std::make_pair(Case.Expected, Case.bExists)) << Pass << ": " << Case.Path;
    };

    // Folders that just changed are searched as they stand, and their listings not kept.
    const char* const Folders[] = {".", "Data", "Data/Sounds", "Data/Sounds/deep", "Data/Sounds/deep/Er"};
    HalForgetFolderListings();
    CheckAll("just changed");
    // Unless a slow machine let one of them settle during the pass.
    if (std::none_of(std::begin(Folders), std::end(Folders), [&](const char* f) { return IsSettled(PathOf(f)); }))
    {
        EXPECT_EQ(HalGetNumFolderListings(), 0u);
    }

    for (const char* Folder : Folders)
        WaitUntilSettled(PathOf(Folder));
    CheckAll("read and kept");
    EXPECT_GE(HalGetNumFolderListings(), 4u);
    CheckAll("from the kept listings");
}

TEST_F(HalFoldersTest, FilesMadeRenamedOrDeletedAreSeenAtOnce)
{
    // In a folder that just changed, and in one whose listing is kept.
    for (const std::string Folder : {"Fresh", "Kept"})
    {
        WriteFile(Folder + "/Keep.txt", "x");
        if (Folder == "Kept") WaitUntilSettled(PathOf(Folder));
        HalForgetFolderListings();
        EXPECT_EQ(Fixed(Folder + "/keep.TXT"), std::make_pair(Folder + "/Keep.txt", true));
        EXPECT_FALSE(HalDoesFileExist((Folder + "/new.txt").c_str()));
        if (Folder == "Kept")
        {
            EXPECT_EQ(HalGetNumFolderListings(), 1u);
        }
        else if (!IsSettled(PathOf(Folder))) // a slow machine may let it settle meanwhile
        {
            EXPECT_EQ(HalGetNumFolderListings(), 0u);
        }

        WriteFile(Folder + "/New.TXT", "x");
        EXPECT_EQ(Fixed(Folder + "/new.txt"), std::make_pair(Folder + "/New.TXT", true));
        std::filesystem::rename(PathOf(Folder + "/New.TXT"), PathOf(Folder + "/Other.Txt"));
        EXPECT_FALSE(HalDoesFileExist((Folder + "/NEW.txt").c_str()));
        EXPECT_EQ(Fixed(Folder + "/other.txt"), std::make_pair(Folder + "/Other.Txt", true));
        std::filesystem::remove(PathOf(Folder + "/Other.Txt"));
        EXPECT_FALSE(HalDoesFileExist((Folder + "/OTHER.TXT").c_str()));
        std::filesystem::create_directory(PathOf(Folder + "/Sub"));
        EXPECT_EQ(Fixed(Folder + "/SUB"), std::make_pair(Folder + "/Sub", true));
    }
}

TEST_F(HalFoldersTest, FolderPathsAreCreatedInsideExistingFoldersOfAnyCase)
{
    WriteFile("Data/keep", "");
    EXPECT_TRUE(HalCreateFolderPath("data/New/Deeper/"));
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("Data/New/Deeper")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("data")));
    struct stat Status;
    ASSERT_EQ(stat(PathOf("Data/New").c_str(), &Status), 0);
    EXPECT_EQ(Status.st_mode & 0777, 0700u);
}

TEST_F(HalFoldersTest, ReadOnlyFlagComesAndGoes)
{
    WriteFile("f.txt", "x");
    EXPECT_FALSE(HalIsFileReadOnly("absent.txt"));
    HalSetFileReadOnly("F.TXT", true);
    struct stat Status;
    ASSERT_EQ(stat(PathOf("f.txt").c_str(), &Status), 0);
    EXPECT_EQ(Status.st_mode & 0222, 0u);
    HalSetFileReadOnly("f.txt", false);
    ASSERT_EQ(stat(PathOf("f.txt").c_str(), &Status), 0);
    EXPECT_NE(Status.st_mode & 0200, 0u);
    EXPECT_FALSE(HalIsFileReadOnly("f.txt"));
}

TEST_F(HalFoldersTest, UserDataFolderFollowsXdgDataHomeThenHome)
{
    const std::string Xdg = PathOf("home/.local/share/Tavolin");
    EXPECT_STREQ(HalGetUserDataFolder().GetpChars(), Xdg.c_str());
    struct stat Status;
    ASSERT_EQ(stat(Xdg.c_str(), &Status), 0);
    EXPECT_EQ(Status.st_mode & 0777, 0700u);

    // A relative XDG_DATA_HOME is not usable: HOME decides.
    setenv("XDG_DATA_HOME", "relative/place", 1);
    setenv("HOME", PathOf("other").c_str(), 1);
    HalForgetUserDataFolder();
    EXPECT_STREQ(HalGetUserDataFolder().GetpChars(), PathOf("other/.local/share/Tavolin").c_str());
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("other/.local/share/Tavolin")));

    ASSERT_EQ(HalChangeToUserDataFolder(), 0);
    char Cwd[4096];
    ASSERT_NE(getcwd(Cwd, sizeof Cwd), nullptr);
    EXPECT_EQ(std::string(Cwd), PathOf("other/.local/share/Tavolin"));
}

TEST_F(HalFoldersTest, AnUnusableUserDataFolderIsFoundWithItsReason)
{
    WriteFile("data-home-file", "x");
    WriteFile("file-in-place/Tavolin", "x");
    const struct
    {
        const char* DataHome;
        bool bUsable;
        const char* Reason;
    } Cases[] = {
        {"fresh", true, ""}, {"data-home-file", false, "Not a directory"}, {"file-in-place", false, "Not a directory"}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.DataHome);
        setenv("XDG_DATA_HOME", PathOf(Case.DataHome).c_str(), 1);
        HalForgetUserDataFolder();
        CJString Reason;
        EXPECT_EQ(HalCheckUserDataFolder(&Reason), Case.bUsable);
        EXPECT_STREQ(Reason.GetpChars(), Case.Reason);
        EXPECT_EQ(std::filesystem::is_directory(PathOf(Case.DataHome) + "/Tavolin"), Case.bUsable);
    }
    // The file made to try the folder is gone again.
    EXPECT_TRUE(std::filesystem::is_empty(PathOf("fresh/Tavolin")));
}

namespace
{
ssize_t WriteToAFullDisk(int, const void*, size_t)
{
    errno = ENOSPC;
    return -1;
}
} // namespace

// On a full disk the folder is there but the trial write fails: the error tells it apart, and no trial file stays.
TEST_F(HalFoldersTest, AFullDiskIsFoundByTheTrialWriteAndLeavesTheFolderEmpty)
{
    setenv("XDG_DATA_HOME", PathOf("full").c_str(), 1);
    HalForgetUserDataFolder();
    HalSetUserDataFolderTrialWrite(WriteToAFullDisk);
    CJString Reason;
    int Error = 0;
    EXPECT_FALSE(HalCheckUserDataFolder(&Reason, &Error));
    HalSetUserDataFolderTrialWrite(nullptr);
    EXPECT_EQ(Error, ENOSPC);
    EXPECT_STREQ(Reason.GetpChars(), "No space left on device");
    EXPECT_TRUE(std::filesystem::is_empty(PathOf("full/Tavolin")));
    EXPECT_TRUE(HalCheckUserDataFolder(&Reason, &Error));
    EXPECT_EQ(Error, 0);
}

TEST_F(HalFoldersTest, WithoutHomeOrXdgTheProgramSaysSoAndStops)
{
    EXPECT_EXIT(
        {
            unsetenv("XDG_DATA_HOME");
            unsetenv("HOME");
            HalForgetUserDataFolder();
            HalEnsureUserDataFolder();
        },
        ::testing::ExitedWithCode(255), "");
    // A relative HOME is refused as well: it would name another folder once the program changes into its own.
    EXPECT_EXIT(
        {
            unsetenv("XDG_DATA_HOME");
            setenv("HOME", "relative/home", 1);
            HalForgetUserDataFolder();
            HalEnsureUserDataFolder();
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_FALSE(std::filesystem::exists(PathOf("relative")));
}

// Runs only when the test below starts this program as the holder of the user data folder: it takes the lock,
// starts a program that outlives it, says so and waits to be killed.
TEST(UserDataFolderLockHolder, DISABLED_HoldsTheFolder)
{
    if (!std::getenv("TAVOLIN_LOCK_HOLDER")) GTEST_SKIP() << "started only by the lock test";
    ASSERT_EQ(HalLockUserDataFolder(), EUserDataFolderLock::Held);
    const pid_t Outliving = StartChild({"sleep", "600"}, {});
    std::printf("held, %d outlives\n", static_cast<int>(Outliving));
    std::fflush(stdout);
    for (;;)
        pause();
}

// A second process finds the folder held while the holder lives, and free once it was killed, although a program the
// holder started lives on; in this process, once taken, the lock is kept.
TEST_F(HalFoldersTest, TheUserDataFolderIsHeldUntilItsHolderEndsHoweverItEnds)
{
    const pid_t Holder = StartThisTestAlone("UserDataFolderLockHolder.DISABLED_HoldsTheFolder",
                                            {"TAVOLIN_LOCK_HOLDER=1"}, {.Output = PathOf("holder.txt")});
    ASSERT_GT(Holder, 0);
    std::string Said;
    for (int i = 0; i < 1200 && Said.find(" outlives\n") == std::string::npos; ++i)
    {
        usleep(50000);
        Said = ReadFile("holder.txt");
    }
    int Outliving = 0;
    const std::size_t At = Said.find("held, ");
    const bool bHeld = At != std::string::npos &&
                       std::sscanf(Said.c_str() + At, "held, %d outlives", &Outliving) == 1 && Outliving > 0;
    const EUserDataFolderLock WhileHeld = HalLockUserDataFolder();
    kill(Holder, SIGKILL);
    waitpid(Holder, nullptr, 0);
    const EUserDataFolderLock AfterHolder = HalLockUserDataFolder();
    if (Outliving > 0)
    {
        kill(Outliving, SIGKILL);
        waitpid(Outliving, nullptr, 0);
    }
    ASSERT_TRUE(bHeld) << "the holder did not take the lock within a minute: " << Said;
    EXPECT_EQ(WhileHeld, EUserDataFolderLock::HeldElsewhere);
    EXPECT_EQ(AfterHolder, EUserDataFolderLock::Held);
    EXPECT_EQ(HalLockUserDataFolder(), EUserDataFolderLock::Held);
}

// A folder that cannot be made, or one whose disk is full, gets no lock and gains no file: the start-up's check of the
// folder says why, not a second game that is not there.
TEST_F(HalFoldersTest, AnUnusableUserDataFolderIsNotLockedAndGainsNoFile)
{
    WriteFile("data-home-file", "x");
    setenv("XDG_DATA_HOME", PathOf("data-home-file").c_str(), 1);
    HalForgetUserDataFolder();
    EXPECT_EQ(HalLockUserDataFolder(), EUserDataFolderLock::NotTaken);

    setenv("XDG_DATA_HOME", PathOf("full").c_str(), 1);
    HalForgetUserDataFolder();
    HalSetUserDataFolderTrialWrite(WriteToAFullDisk);
    const EUserDataFolderLock OnAFullDisk = HalLockUserDataFolder();
    HalSetUserDataFolderTrialWrite(nullptr);
    EXPECT_EQ(OnAFullDisk, EUserDataFolderLock::NotTaken);
    EXPECT_TRUE(std::filesystem::is_empty(PathOf("full/Tavolin")));
    EXPECT_EQ(HalLockUserDataFolder(), EUserDataFolderLock::Held);
}

namespace
{
const char* const kLockStartVariable = "TAVOLIN_LOCK_START";
const char* const kLockAsNobodyVariable = "TAVOLIN_LOCK_AS_NOBODY";
const char* const kLockOnNfsVariable = "TAVOLIN_LOCK_ON_NFS";

// The lock as a network file system answers it: an exclusive lock needs a descriptor open for writing.
int FlockAsOnANetworkFileSystem(int File, int Operation)
{
    if ((Operation & LOCK_EX) && (fcntl(File, F_GETFL) & O_ACCMODE) == O_RDONLY)
    {
        errno = EBADF;
        return -1;
    }
    return flock(File, Operation);
}

int FlockWithoutLocks(int, int)
{
    errno = ENOLCK;
    return -1;
}

const char* DescribeLock(EUserDataFolderLock Lock)
{
    switch (Lock)
    {
    case EUserDataFolderLock::Held:
        return "held";
    case EUserDataFolderLock::HeldElsewhere:
        return "held elsewhere";
    case EUserDataFolderLock::NotTaken:
        break;
    }
    return "not taken";
}

// The one-game lock's starts: each runs in a process of its own, as another user and with a lock as a network file
// system takes it when asked, and answers "start: <what it found>". Started as "first", a start that holds the folder
// runs on, as a game would; started as "second", it ends once it has its answer.
struct SLockStarts
{
    std::string DataHome;
    bool bAsNobody = false;
    bool bOnNfs = false;

    pid_t Start(const std::string& Role, const std::string& Output) const
    {
        std::vector<std::string> Env = {std::string(kLockStartVariable) + "=" + Role, "XDG_DATA_HOME=" + DataHome};
        if (bAsNobody) Env.push_back(std::string(kLockAsNobodyVariable) + "=1");
        if (bOnNfs) Env.push_back(std::string(kLockOnNfsVariable) + "=1");
        return StartThisTestAlone("UserDataFolderLockHolder.DISABLED_StartsOnTheFolder", Env, {.Output = Output});
    }
};

// A started child that does not outlive the test, however the test ends.
struct SKilledAtEnd
{
    pid_t Pid;
    ~SKilledAtEnd()
    {
        if (Pid > 0) WaitForChild(Pid, 0);
    }
};
} // namespace

// Runs only when a lock test below starts this program as one start on the user data folder.
TEST(UserDataFolderLockHolder, DISABLED_StartsOnTheFolder)
{
    const char* Role = std::getenv(kLockStartVariable);
    if (!Role) GTEST_SKIP() << "started only by the lock tests";
    // Root opens every file: the starts run as an ordinary user, whose folder it is.
    if (std::getenv(kLockAsNobodyVariable) && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
        std::_Exit(2);
    if (std::getenv(kLockOnNfsVariable)) HalSetUserDataFolderLockCall(FlockAsOnANetworkFileSystem);
    const EUserDataFolderLock Lock = HalLockUserDataFolder();
    std::printf("start: %s\n", DescribeLock(Lock));
    std::fflush(nullptr);
    if (Lock != EUserDataFolderLock::Held || std::strcmp(Role, "first") != 0) std::_Exit(0);
    for (;;)
        pause();
}

// Whatever ".lock" has become before the first start, and on a file system whose exclusive lock needs a descriptor
// open for writing, the first start holds the folder and runs on, and a second one finds it held and ends. No link
// at ".lock" makes or changes anything outside the folder, a named pipe holds neither start, and a folder's files
// are kept.
TEST_F(HalFoldersTest, ASecondStartEndsWhileTheFirstRunsOnWhateverTheLockFileHadBecome)
{
    // Root opens every file, so the starts run as an ordinary user; the folders are that user's.
    const bool bAsNobody = geteuid() == 0;
    ASSERT_EQ(chmod(m_Root.c_str(), 0755), 0);
    auto GiveToTheStarts = [&](const std::string& Path) {
        ASSERT_TRUE(!bAsNobody || lchown(Path.c_str(), 65534, 65534) == 0) << Path;
    };
    // Outside the folder, where the starts may write too: a followed link would show here.
    std::filesystem::create_directories(PathOf("outside"));
    GiveToTheStarts(PathOf("outside"));
    WriteFile("outside/theirs", "theirs");
    GiveToTheStarts(PathOf("outside/theirs"));

    const struct
    {
        const char* Name;
        const char* Slug;
        std::function<void(const std::string& Lock)> Make;
        bool bOnNfs;
        bool bAnotherUsers; // made by the test's user (root, when the starts are another user)
    } Cases[] = {
        {"missing", "missing", [](const std::string&) {}, false, false},
        {"a plain file", "plain", [&](const std::string& Lock) { WriteFile(Lock, ""); }, false, false},
        {"a folder", "folder", [&](const std::string& Lock) { mkdir(PathOf(Lock).c_str(), 0700); }, false, false},
        {"a folder with files in it", "full-folder",
         [&](const std::string& Lock) { WriteFile(Lock + "/kept", "a file of the user's"); }, false, false},
        {"a named pipe", "pipe", [&](const std::string& Lock) { mkfifo(PathOf(Lock).c_str(), 0600); }, false, false},
        {"a link to a file elsewhere", "link",
         [&](const std::string& Lock) { symlink(PathOf("outside/theirs").c_str(), PathOf(Lock).c_str()); }, false,
         false},
        {"a dangling link, beside the fresh file of a start killed before it renamed it", "dangling",
         [&](const std::string& Lock) {
             symlink(PathOf("outside/absent").c_str(), PathOf(Lock).c_str());
             WriteFile(Lock + ".tmpAb12Cd", "");
             GiveToTheStarts(PathOf(Lock + ".tmpAb12Cd"));
             const timespec HourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
             utimensat(AT_FDCWD, PathOf(Lock + ".tmpAb12Cd").c_str(), HourAgo, 0);
         },
         false, false},
        {"a file this user may not open", "unopenable",
         [&](const std::string& Lock) {
             WriteFile(Lock, "");
             chmod(PathOf(Lock).c_str(), bAsNobody ? 0600 : 0);
         },
         false, true},
        {"a plain file on a network file system", "nfs", [&](const std::string& Lock) { WriteFile(Lock, ""); }, true,
         false},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const std::string Slug = Case.Slug, Folder = Slug + "/Tavolin";
        std::filesystem::create_directories(PathOf(Folder));
        GiveToTheStarts(PathOf(Slug));
        GiveToTheStarts(PathOf(Folder));
        Case.Make(Folder + "/.lock");
        if (!Case.bAnotherUsers && std::filesystem::exists(std::filesystem::symlink_status(PathOf(Folder + "/.lock"))))
            GiveToTheStarts(PathOf(Folder + "/.lock"));
        const SLockStarts Starts{PathOf(Slug), bAsNobody, Case.bOnNfs};

        const pid_t First = Starts.Start("first", PathOf(Slug + "-first.txt"));
        ASSERT_GT(First, 0);
        SKilledAtEnd Killed{First};
        std::string FirstSaid;
        for (int i = 0; i < 1200 && FirstSaid.find("start: ") == std::string::npos; ++i)
        {
            usleep(50000);
            FirstSaid = ReadFile(Slug + "-first.txt");
        }
        EXPECT_NE(FirstSaid.find("start: held\n"), std::string::npos) << "the first start: " << FirstSaid;

        const pid_t Second = Starts.Start("second", PathOf(Slug + "-second.txt"));
        ASSERT_GT(Second, 0);
        const SChildEnd SecondEnd = WaitForChildEnd(Second, 60);
        const std::string SecondSaid = ReadFile(Slug + "-second.txt");
        EXPECT_EQ(SecondEnd.Status, 0) << "the second start: " << SecondEnd.Describe() << ": " << SecondSaid;
        EXPECT_NE(SecondSaid.find("start: held elsewhere\n"), std::string::npos) << "the second start: " << SecondSaid;
        EXPECT_EQ(waitpid(First, nullptr, WNOHANG), 0) << "the first start ended: " << ReadFile(Slug + "-first.txt");

        struct stat Status = {};
        EXPECT_EQ(lstat(PathOf(Folder + "/.lock").c_str(), &Status), 0);
        EXPECT_TRUE(S_ISREG(Status.st_mode)) << "\".lock\" is no plain file after the starts";
        EXPECT_FALSE(std::filesystem::exists(PathOf(Folder + "/.lock.tmpAb12Cd"))) << "a killed start's file stayed";
        if (Slug == "full-folder")
        {
            EXPECT_EQ(ReadFile(Folder + "/.lock moved aside 0/kept"), "a file of the user's");
            EXPECT_NE(FirstSaid.find("moved aside, with its files, to \"" + PathOf(Folder) + "/.lock moved aside 0\""),
                      std::string::npos)
                << FirstSaid;
        }
    }
    std::vector<std::string> Outside;
    for (const auto& Entry : std::filesystem::directory_iterator(PathOf("outside")))
        Outside.push_back(Entry.path().filename().string());
    EXPECT_EQ(Outside, std::vector<std::string>{"theirs"});
    EXPECT_EQ(ReadFile("outside/theirs"), "theirs");
}

namespace
{
// Another start's part in a race for ".lock": once, a fresh lock file of its own renamed over whatever is there.
std::string s_RacedLock;
ino_t s_TheirLockFile = 0;
void PutAnotherStartsLockFile()
{
    if (s_TheirLockFile) return;
    const std::string Fresh = s_RacedLock + ".theirs";
    close(open(Fresh.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    struct stat Status = {};
    stat(Fresh.c_str(), &Status);
    rename(Fresh.c_str(), s_RacedLock.c_str());
    s_TheirLockFile = Status.st_ino;
}
} // namespace

// Two starts that find ".lock" unusable at once each put a fresh one in place. One that finds the other's file there
// as it is about to put its own uses that one; one whose file was replaced between its open and its lock takes the
// lock again on the file now named ".lock". Either way the lock is on the file ".lock" names, which a third start
// then finds held, and no temporary stays.
TEST_F(HalFoldersTest, AStartRacingAnotherForTheLockFileLocksTheFileNowNamedLock)
{
    const struct
    {
        const char* Name;
        const char* Slug;
        bool bBetweenLookAndReplacement; // else between the open and the lock
    } Cases[] = {{"between its look and its replacement", "look", true},
                 {"between its open and its lock", "open", false}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const std::string DataHome = PathOf(Case.Slug), Folder = DataHome + "/Tavolin";
        std::filesystem::create_directories(Folder);
        setenv("XDG_DATA_HOME", DataHome.c_str(), 1);
        HalForgetUserDataFolder();
        s_RacedLock = Folder + "/.lock";
        s_TheirLockFile = 0;
        if (Case.bBetweenLookAndReplacement)
        {
            // Found unusable; the folder's check comes between the look and the replacement.
            ASSERT_EQ(symlink(PathOf("absent").c_str(), s_RacedLock.c_str()), 0);
            HalSetUserDataFolderTrialWrite([](int File, const void* pBytes, size_t Size) {
                PutAnotherStartsLockFile();
                return write(File, pBytes, Size);
            });
        }
        else
        {
            WriteFile(std::string(Case.Slug) + "/Tavolin/.lock", "");
            HalSetUserDataFolderLockCall([](int File, int Operation) {
                PutAnotherStartsLockFile();
                return flock(File, Operation);
            });
        }
        const EUserDataFolderLock Lock = HalLockUserDataFolder();
        HalSetUserDataFolderTrialWrite(nullptr);
        HalSetUserDataFolderLockCall(nullptr);
        EXPECT_STREQ(DescribeLock(Lock), "held");
        struct stat Named = {};
        EXPECT_EQ(lstat(s_RacedLock.c_str(), &Named), 0);
        EXPECT_NE(s_TheirLockFile, 0u) << "the other start never came";
        EXPECT_EQ(Named.st_ino, s_TheirLockFile) << "the other start's lock file was replaced";
        std::vector<std::string> Names;
        for (const auto& Entry : std::filesystem::directory_iterator(Folder))
            Names.push_back(Entry.path().filename().string());
        EXPECT_EQ(Names, std::vector<std::string>{".lock"});

        const pid_t Third = SLockStarts{DataHome}.Start("second", PathOf(std::string(Case.Slug) + "-third.txt"));
        ASSERT_GT(Third, 0);
        SKilledAtEnd Killed{Third};
        const std::string Said = (WaitForChild(Third, 60), ReadFile(std::string(Case.Slug) + "-third.txt"));
        EXPECT_NE(Said.find("start: held elsewhere\n"), std::string::npos) << Said;
    }
}

// Only a file system without locks lets the game run on unlocked, and it says why.
TEST_F(HalFoldersTest, WithoutLocksTheGameGoesOnUnlockedAndSaysWhy)
{
    HalSetUserDataFolderLockCall(FlockWithoutLocks);
    testing::internal::CaptureStderr();
    const EUserDataFolderLock Lock = HalLockUserDataFolder();
    const std::string Said = testing::internal::GetCapturedStderr();
    HalSetUserDataFolderLockCall(nullptr);
    EXPECT_STREQ(DescribeLock(Lock), "not taken");
    EXPECT_NE(Said.find("could not be locked (No locks available): a second game started on it would not be noticed"),
              std::string::npos)
        << Said;
}

TEST_F(HalFoldersTest, ApplicationFolderIsTheFolderOfTheRunningProgram)
{
    CJString Folder;
    CJString Path;
    CJString Name;
    ASSERT_TRUE(HalGetApplicationFolder(&Folder));
    ASSERT_TRUE(HalGetExecutablePath(&Path));
    ASSERT_TRUE(HalGetExecutableName(&Name));
    EXPECT_EQ(std::string(Folder.GetpChars()) + "/" + Name.GetpChars(), std::string(Path.GetpChars()));
    EXPECT_EQ(Folder.GetAt(0), '/');
    EXPECT_EQ(Folder.FindChar('/', Folder.GetLen() - 1), -1);
    CJString ProgramName;
    ASSERT_TRUE(HalGetProgramName(&ProgramName));
    EXPECT_EQ(ProgramName.FindChar('.'), -1);
}

TEST_F(HalFoldersTest, UniqueFileNamesFormatOnlyTheNumber)
{
    CJString Name;
    EXPECT_TRUE(HalMakeUniqueFileName(&Name, "Save%02d.txt"));
    EXPECT_STREQ(Name.GetpChars(), "Save00.txt");
    WriteFile("Save00.txt", "");
    WriteFile("save01.TXT", "");
    EXPECT_TRUE(HalMakeUniqueFileName(&Name, "Save%02d.txt"));
    EXPECT_STREQ(Name.GetpChars(), "Save02.txt");

    // Folder and extension text is never a format: a '%' in them stays as it is.
    WriteFile("100%s/keep", "");
    EXPECT_TRUE(HalMakeUniqueFileName(&Name, "N%d", "100%s/", ".%n%s"));
    EXPECT_STREQ(Name.GetpChars(), "100%s/N0.%n%s");
    // Only the first number conversion is filled; "%%" is a percent sign.
    EXPECT_TRUE(HalMakeUniqueFileName(&Name, "%%%d-%d"));
    EXPECT_STREQ(Name.GetpChars(), "%0-%d");
    // Without a number there is nothing to count up.
    EXPECT_TRUE(HalMakeUniqueFileName(&Name, "fresh"));
    EXPECT_FALSE(HalMakeUniqueFileName(&Name, "Save00.txt"));
}

TEST_F(HalFoldersTest, CanCreateFileNeedsAWritableFileOrAnExistingFolder)
{
    WriteFile("dir/f", "x");
    EXPECT_TRUE(HalCanCreateFile("DIR/F"));
    EXPECT_TRUE(HalCanCreateFile("dir/new"));
    EXPECT_TRUE(HalCanCreateFile("new"));
    EXPECT_FALSE(HalCanCreateFile("nodir/new"));
    chmod(PathOf("dir/f").c_str(), 0444);
    EXPECT_EQ(HalCanCreateFile("dir/f"), access(PathOf("dir/f").c_str(), W_OK) == 0);
}

TEST_F(HalFoldersTest, RemoveFoldersTriesEveryLevel)
{
    WriteFile("a/keep", "");
    WriteFile("a/b/c/vssver.scc", "");
    EXPECT_TRUE(HalRemoveFolders("a/b/c/name"));
    EXPECT_FALSE(std::filesystem::exists(PathOf("a/b")));
    EXPECT_TRUE(std::filesystem::exists(PathOf("a/keep")));
    EXPECT_FALSE(HalRemoveFolders("a/name"));
}

TEST_F(HalFoldersTest, BackupMovesTheFileBelowBackupBesideEarlierBackups)
{
    WriteFile("Backup/Stats.dat.BAK", "first");
    WriteFile("Backup/Stats.dat.BAK3", "third");
    const char* const Kept[] = {"Backup/Stats.dat.BAK2", "Backup/Stats.dat.BAK4"};
    for (const char* Path : Kept)
    {
        WriteFile("Stats.dat", Path);
        CJString Backup;
        EXPECT_TRUE(HalBackupFile("stats.dat", &Backup));
        EXPECT_STREQ(Backup.GetpChars(), Path);
        EXPECT_FALSE(std::filesystem::exists(PathOf("Stats.dat")));
        EXPECT_EQ(ReadFile(Path), Path);
    }
    EXPECT_EQ(ReadFile("Backup/Stats.dat.BAK"), "first") << "an earlier backup is never replaced";
    EXPECT_EQ(ReadFile("Backup/Stats.dat.BAK3"), "third");
    EXPECT_FALSE(HalBackupFile("Stats.dat"));
}

// What each sweep takes, in the folders the program sweeps: a file's unfinished saves as the file layer writes it
// again (the user folder's records, the trial of the folder itself), the kinds a start sweeps in a folder (round sets
// in Rounds/), and the cache kinds in every folder below the cache. Only temporaries of those names and kinds that
// are older than the run go; the player's files of a like shape, and the program's own of this run, stay byte for
// byte.
TEST_F(HalFoldersTest, EachSweepTakesOnlyOldTemporariesOfTheNamesAndKindsItIsGiven)
{
    const std::string User = "home/.local/share/Tavolin/";
    const struct
    {
        std::string Name;
        bool bOld;
        bool bSwept;
    } Cases[] = {
        // The records, written again through the file layer, any letter case, and a temporary of a temporary.
        {User + "Stats.dat.tmpAb12Cd", true, true},
        {User + "STATS.DAT.tmp000000", true, true},
        {User + "Stats.dat.tmpAb12Cd.tmpXy34Zw", true, true},
        {User + "Stats.dat.tmpNOWnow", false, false},
        {User + ".Writable.tmpq1W2e3", true, true},
        {User + "Stats.dat.tmpAb12C", true, false},
        {User + "Stats.dat.tmpAb-2Cd", true, false},
        {User + "Stats.dat.tmpAb12Cd.bak", true, false},
        {User + "My Stats.dat.tmpAb12Cd", true, false},
        {User + "Levels.tmpcopy01", true, false},
        {User + "notes.tmpbackup", true, false},
        {User + "Holiday photo.tmpALBUM1", true, false},
        {User + "Notes.tmp", true, false},
        {User + ".tmpabcdef", true, false},
        {User + "Rounds/.tmpabcdef", true, false},
        {"Other/Stats.dat.tmpAb12Cd", true, false},
        // Round sets in Rounds/.
        {User + "Rounds/Mine.TavolinUV.tmpzzzzzz", true, true},
        {User + "Rounds/Mine.tavolinuv.tmpAAAAAA", true, true},
        {User + "Rounds/Busy.TavolinUV.tmpNOWnow", false, false},
        {User + "Rounds/Mine.TavolinUV", true, false},
        {User + "Rounds/Levels.tmpcopy01", true, false},
        {User + "Rounds/Holiday photo.tmpALBUM1", true, false},
        {User + "Rounds/Mine.TavolinUVX.tmpzzzzzz", true, false},
        {User + "Rounds/MineTavolinUV.tmpzzzzzz", true, false},
        {User + "Rounds/.TavolinUV.tmpzzzzzz", true, false},
        // The cache's kinds, at every depth of folder.
        {User + "Data/Cache/Capsule Fast.Sequence.tmpw7sR2d", true, true},
        {User + "Data/Cache/Resources/-Logo.frm16.tmpAb12Cd", true, true},
        {User + "Data/Cache/Interface/Deep/Tile.Frame.tmp000000", true, true},
        {User + "Data/Cache/Resources/-Busy.frm16.tmpNOWnow", false, false},
        {User + "Data/Cache/Resources/-Logo.frm16", true, false},
        {User + "Data/Cache/Interface/Deep/Tile.Frame", true, false},
        {User + "Data/Cache/Resources/notes.tmpbackup", true, false},
        {User + "Data/Cache/Resources/Photo.jpg.tmpAb12Cd", true, false},
    };
    const time_t Old = HalGetRunStartTime() - 60;
    const timespec Stamp[2] = {{Old, 0}, {Old, 0}};
    for (const auto& Case : Cases)
    {
        WriteFile(Case.Name, "bytes of " + Case.Name);
        if (!Case.bOld) continue;
        ASSERT_EQ(utimensat(AT_FDCWD, PathOf(Case.Name).c_str(), Stamp, 0), 0) << Case.Name;
    }
    // A link to a folder outside the cache is not followed.
    WriteFile("Elsewhere/Old.Frame.tmpAb12Cd", "not below the cache");
    ASSERT_EQ(utimensat(AT_FDCWD, PathOf("Elsewhere/Old.Frame.tmpAb12Cd").c_str(), Stamp, 0), 0);
    std::filesystem::create_directory_symlink(PathOf("Elsewhere"), PathOf(User + "Data/Cache/Link"));

    CFile Out;
    ASSERT_TRUE(
        Out.Open(PathOf(User + "Stats.dat").c_str(), CFile::modeWrite | CFile::modeCreate | CFile::modeAbsolutePath));
    ASSERT_TRUE(Out.Close());
    ASSERT_TRUE(HalCheckUserDataFolder(nullptr));
    const char* const RoundSets[] = {"TavolinUV", nullptr};
    HalRemoveStaleTempFilesOfKinds(PathOf(User + "Rounds").c_str(), RoundSets);
    const char* const CacheKinds[] = {"frm16", "Frame", "Sequence", nullptr};
    HalRemoveStaleTempFilesBelow(PathOf(User + "Data/Cache").c_str(), CacheKinds);

    for (const auto& Case : Cases)
    {
        if (Case.bSwept)
        {
            EXPECT_FALSE(std::filesystem::exists(PathOf(Case.Name))) << Case.Name << " was not swept";
        }
        else
        {
            EXPECT_EQ(ReadFile(Case.Name), "bytes of " + Case.Name) << Case.Name << " was swept";
        }
    }
    EXPECT_EQ(ReadFile("Elsewhere/Old.Frame.tmpAb12Cd"), "not below the cache");
}

// Only temporaries older than the run by the sweep's margin are leftovers: one stamped at the run's start, or a
// moment before (file times may lag the clock), may be another running copy's save in progress.
TEST_F(HalFoldersTest, TheSweepSparesTemporariesStampedAboutTheRunsStart)
{
    const struct
    {
        const char* Name;
        time_t SecondsBeforeStart;
        bool bSwept;
    } kCases[] = {{"Stats.dat.tmpaaaaaa", 0, false},
                  {"Stats.dat.tmpbbbbbb", 1, false},
                  {"Stats.dat.tmpcccccc", 2, false},
                  {"Stats.dat.tmpdddddd", 60, true},
                  {"Stats.dat.tmpeeeeee", -5, false}};
    const time_t Start = HalGetRunStartTime();
    for (const auto& Case : kCases)
    {
        const std::string Name = std::string("Sweep/") + Case.Name;
        WriteFile(Name, "half a save");
        const timespec Stamp[2] = {{Start - Case.SecondsBeforeStart, 0}, {Start - Case.SecondsBeforeStart, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, PathOf(Name).c_str(), Stamp, 0), 0);
    }
    HalRemoveStaleTempFiles(PathOf("Sweep/Stats.dat").c_str());
    for (const auto& Case : kCases)
        EXPECT_EQ(std::filesystem::exists(PathOf(std::string("Sweep/") + Case.Name)), !Case.bSwept)
            << Case.Name << ", stamped " << Case.SecondsBeforeStart << " s before the run's start";
}

namespace
{
// The answer of the rename that never replaces, as a file system without it gives it.
int s_RenameCallError = 0;
int RenameCallMissing(const char*, const char*)
{
    errno = s_RenameCallError;
    return -1;
}
} // namespace

// On a file system without the rename that never replaces (it answers EINVAL or ENOSYS) the file is linked to its
// name and its temporary name goes; a name already taken is still refused with EEXIST and left as it was. Another
// error is the answer as it came: nothing is tried in its place.
TEST_F(HalFoldersTest, WithoutTheNoReplaceRenameAFileIsLinkedToItsNameAndATakenNameRefused)
{
    const struct
    {
        const char* What;
        int Error;
        bool bTaken;
        bool bRenamed;
        int Answer; // errno when not renamed
    } Cases[] = {{"EINVAL", EINVAL, false, true, 0},
                 {"ENOSYS", ENOSYS, false, true, 0},
                 {"EINVAL, the name taken", EINVAL, true, false, EEXIST},
                 {"ENOSYS, the name taken", ENOSYS, true, false, EEXIST},
                 {"EIO", EIO, false, false, EIO}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        std::filesystem::remove_all(PathOf("Named"));
        WriteFile("Named/Set.TavolinUV.tmpAb12Cd", "whole");
        if (Case.bTaken) WriteFile("Named/Set.TavolinUV", "earlier");
        s_RenameCallError = Case.Error;
        HalSetRenameNoReplaceCallForTests(RenameCallMissing);
        errno = 0;
        const bool bRenamed =
            HalRenameNoReplace(PathOf("Named/Set.TavolinUV.tmpAb12Cd").c_str(), PathOf("Named/Set.TavolinUV").c_str());
        const int Error = errno;
        HalSetRenameNoReplaceCallForTests(nullptr);
        EXPECT_EQ(bRenamed, Case.bRenamed);
        if (!Case.bRenamed)
        {
            EXPECT_EQ(Error, Case.Answer) << strerror(Error);
        }
        EXPECT_EQ(ReadFile("Named/Set.TavolinUV"), Case.bTaken ? "earlier" : Case.bRenamed ? "whole" : "");
        // Renamed, the temporary name is gone; refused, the caller still has it to remove.
        EXPECT_EQ(std::filesystem::exists(PathOf("Named/Set.TavolinUV.tmpAb12Cd")), !Case.bRenamed);
    }
}

TEST_F(HalFoldersTest, CopyFileKeepsAnExistingDestinationUnlessAskedToReplaceIt)
{
    const std::string Big(30000, 'q');
    WriteFile("src.bin", Big);
    chmod(PathOf("src.bin").c_str(), 0640);
    WriteFile("dst.bin", "keep");
    EXPECT_FALSE(HalCopyFile("src.bin", "DST.BIN", true));
    EXPECT_EQ(ReadFile("dst.bin"), "keep");
    EXPECT_TRUE(HalCopyFile("SRC.bin", "dst.bin", false));
    EXPECT_EQ(ReadFile("dst.bin"), Big);
    EXPECT_TRUE(HalCopyFile("src.bin", "fresh.bin", true));
    struct stat Status;
    ASSERT_EQ(stat(PathOf("fresh.bin").c_str(), &Status), 0);
    EXPECT_EQ(Status.st_mode & 0777, 0640u);
    WriteFile("empty", "");
    EXPECT_TRUE(HalCopyFile("empty", "empty2", true));
    EXPECT_TRUE(std::filesystem::exists(PathOf("empty2")));
    EXPECT_FALSE(HalCopyFile("missing", "x", false));
    EXPECT_FALSE(std::filesystem::exists(PathOf("x")));
    // A copy that cannot write leaves neither a partial file nor a temporary one.
    EXPECT_FALSE(HalCopyFile("src.bin", "/dev/full/x", false));

    // The replacing copy writes to a name of its own: a file beside the destination is never taken for it.
    WriteFile("dst.bin.tmpcopy", "someone else's");
    WriteFile("src.bin", "again");
    EXPECT_TRUE(HalCopyFile("src.bin", "dst.bin", false));
    EXPECT_EQ(ReadFile("dst.bin"), "again");
    EXPECT_EQ(ReadFile("dst.bin.tmpcopy"), "someone else's");
    int NumFiles = 0;
    for (const auto& Entry : std::filesystem::directory_iterator(PathOf("")))
        NumFiles += Entry.path().filename().string().rfind("dst.bin", 0) == 0;
    EXPECT_EQ(NumFiles, 2);
}

TEST_F(HalFoldersTest, BackupsAndUniqueNamesStayInsideTheirFolder)
{
    WriteFile("outside/x", "mine");
    WriteFile("user/.keep", "");
    ASSERT_EQ(chdir(PathOf("user").c_str()), 0);
    EXPECT_FALSE(HalBackupFile("../outside/x"));
    EXPECT_FALSE(HalBackupFile(PathOf("outside/x").c_str()));
    EXPECT_EQ(ReadFile("outside/x"), "mine");
    EXPECT_FALSE(std::filesystem::exists(PathOf("user/outside")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("user/Backup")));

    CJString Name;
    EXPECT_FALSE(HalMakeUniqueFileName(&Name, "../Escape%d", "Folder/", ""));
    EXPECT_TRUE(Name.IsEmpty());
    EXPECT_FALSE(HalMakeUniqueFileName(&Name, "Save%d", "Folder/", "/../../x"));
    EXPECT_TRUE(HalMakeUniqueFileName(&Name, "Save%d", "Folder/", ".txt"));
    EXPECT_STREQ(Name.GetpChars(), "Folder/Save0.txt");
}

TEST_F(HalFoldersTest, FileTimesReadAndSetSeparately)
{
    EXPECT_EQ(HalGetFileTime("missing", HAL_FILE_TIME_MODIFIED), 0u);
    EXPECT_FALSE(HalSetFileTime("missing", 1, HAL_FILE_TIME_MODIFIED));
    WriteFile("f", "x");
    WriteFile("g", "x");
    const u64 Modified = HalGetFileTime("F", HAL_FILE_TIME_MODIFIED);
    ASSERT_NE(Modified, 0u);
    const u64 Earlier = HalUnixTimeToFileTime(1000000000);
    EXPECT_TRUE(HalSetFileTime("f", Earlier, HAL_FILE_TIME_ACCESSED));
    EXPECT_EQ(HalGetFileTime("f", HAL_FILE_TIME_ACCESSED), Earlier);
    EXPECT_EQ(HalGetFileTime("f", HAL_FILE_TIME_MODIFIED), Modified);
    EXPECT_TRUE(HalIsFileNewer("g", "f") || !HalIsFileNewer("f", "g"));
    EXPECT_TRUE(HalSetFileTime("f", Earlier, HAL_FILE_TIME_CREATED));
    EXPECT_EQ(HalGetFileTime("f", HAL_FILE_TIME_MODIFIED), Earlier);
    EXPECT_TRUE(HalIsFileNewer("g", "f"));
    EXPECT_FALSE(HalIsFileNewer("f", "g"));
    EXPECT_FALSE(HalIsFileNewer("*", "f"));
    EXPECT_FALSE(HalIsFileNewer("g", "missing"));
}
