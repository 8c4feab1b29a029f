// The temporary-folder fixture.
#include "support/TempDir.h"

#include "files/FileSystem.h"
#include "files/HalFolders.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// Gives each test a new folder under /tmp, points HOME, XDG_DATA_HOME and the working folder into
// it, and deletes it afterwards. DataRootTest nests inside that: it sets the data root after the
// base set-up and resets it before the base teardown.
void TempDirTest::SetUp()
{
    char Template[] = "/tmp/tavolin-test-XXXXXX";
    ASSERT_NE(mkdtemp(Template), nullptr);
    m_Root = Template;
    char Cwd[4096];
    m_OldCwd = getcwd(Cwd, sizeof Cwd) ? Cwd : "/";
    std::filesystem::create_directories(m_Root + "/home");
    setenv("HOME", (m_Root + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (m_Root + "/home/.local/share").c_str(), 1);
    // The user data folder text is built from the environment once per run; each test has its own.
    HalForgetUserDataFolder();
    ASSERT_EQ(chdir(m_Root.c_str()), 0);
}

void TempDirTest::TearDown()
{
    HalForgetUserDataFolder();
    // The process leaves the folder before it is deleted, or it would go on in a working folder
    // that no longer exists.
    if (chdir(m_OldCwd.c_str()) != 0) (void)chdir("/");
    std::error_code Ignored;
    std::filesystem::remove_all(m_Root, Ignored);
}

void TempDirTest::WriteFile(const std::string& Name, const std::string& Bytes) const
{
    const std::filesystem::path Path = PathOf(Name);
    std::filesystem::create_directories(Path.parent_path());
    std::ofstream Out(Path, std::ios::binary);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string TempDirTest::ReadFile(const std::string& Name) const
{
    std::ifstream In(PathOf(Name), std::ios::binary);
    std::stringstream Buffer;
    Buffer << In.rdbuf();
    return Buffer.str();
}

void DataRootTest::SetUp()
{
    TempDirTest::SetUp();
    SetDataRoot("Data");
}

void DataRootTest::TearDown()
{
    SetDataRoot(".");
    TempDirTest::TearDown();
}

bool SetFolderImmutable(const std::string& Path, bool bOn)
{
    const int Folder = open(Path.c_str(), O_RDONLY | O_DIRECTORY);
    if (Folder < 0) return false;
    int Flags = 0;
    // The present flags are read first so that only the immutable bit changes. A test that sets it
    // must clear it before TearDown, since nothing can be removed from an immutable folder.
    bool bSet = ioctl(Folder, FS_IOC_GETFLAGS, &Flags) == 0;
    Flags = bOn ? (Flags | FS_IMMUTABLE_FL) : (Flags & ~FS_IMMUTABLE_FL);
    bSet = bSet && ioctl(Folder, FS_IOC_SETFLAGS, &Flags) == 0;
    close(Folder);
    return bSet;
}
