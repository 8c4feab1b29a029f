// Tests of the kept folder listings: when a listing may be kept, how many are kept, and look-ups from several threads.
// Built into the ThreadSanitizer pass as well (the TAVOLIN_TSAN build), so it needs nothing but this one file.
#include "files/HalFolderNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
class HalFolderNamesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char Template[] = "/tmp/tavolin-test-XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        m_Root = Template;
        HalForgetFolderListings();
    }
    void TearDown() override
    {
        HalForgetFolderListings();
        std::error_code Ignored;
        std::filesystem::remove_all(m_Root, Ignored);
    }

    std::string PathOf(const std::string& Name) const { return m_Root + "/" + Name; }

    void Touch(const std::string& Name) const
    {
        std::filesystem::create_directories(std::filesystem::path(PathOf(Name)).parent_path());
        std::FILE* pFile = std::fopen(PathOf(Name).c_str(), "wb");
        ASSERT_NE(pFile, nullptr);
        std::fclose(pFile);
    }

    // Waits until a listing of Folder read now would be kept: its last change lies far enough back.
    static void WaitUntilSettled(const std::string& Folder)
    {
        for (int i = 0; i < 100; ++i)
        {
            struct stat Status;
            timespec Now;
            clock_gettime(CLOCK_REALTIME, &Now);
            if (stat(Folder.c_str(), &Status) == 0 && HalIsFolderListingSettled(Status.st_mtim, Status.st_ctim, Now))
                return;
            usleep(50000);
        }
        FAIL() << Folder << " keeps changing";
    }

    // The name stored in Folder for Name in any case, or "" when there is none.
    static std::string Find(const std::string& Folder, const std::string& Name)
    {
        std::string Found = Name;
        return HalFindNameIgnoringCase(Folder.c_str(), Found.data()) ? Found : std::string();
    }

    std::string m_Root;
};

timespec At(time_t Seconds, long Nanoseconds)
{
    timespec Time;
    Time.tv_sec = Seconds;
    Time.tv_nsec = Nanoseconds;
    return Time;
}
} // namespace

TEST(HalFolderListingSettled, OnlyListingsReadWellAfterTheLastChangeAreKept)
{
    const timespec Now = At(1000000, 500000000);
    struct SCase
    {
        timespec Modified;
        timespec Changed;
        bool bSettled;
    } const Cases[] = {
        {At(1000000, 499000000), At(1000000, 499000000), false}, // changed a millisecond ago: same clock tick
        {At(1000000, 300000000), At(1000000, 300000000), true},  // well past any tick
        {At(1000000, 300000000), At(1000000, 490000000), false}, // both times must lie back: a change sets both
        {At(999999, 0), At(999999, 0), false},                   // whole seconds: the clock may be that coarse
        {At(999996, 0), At(999996, 0), true},
        {At(1000001, 0), At(1000001, 0), false}, // times ahead of the clock
        {At(-2000000000, 0), At(5, 1), true},    // long ago
    };
    for (const SCase& Case : Cases)
        EXPECT_EQ(HalIsFolderListingSettled(Case.Modified, Case.Changed, Now), Case.bSettled)
            << Case.Modified.tv_sec << "." << Case.Modified.tv_nsec;
}

TEST_F(HalFolderNamesTest, KeptListingsAreBoundedAndLargeFoldersAreNotKept)
{
    const int NumFolders = static_cast<int>(kHalMaxFolderListings) * 2;
    for (int i = 0; i < NumFolders; ++i)
        Touch("f" + std::to_string(i) + "/Name" + std::to_string(i) + ".txt");
    for (int i = 0; i < NumFolders; ++i)
        WaitUntilSettled(PathOf("f" + std::to_string(i)));

    for (int i = 0; i < NumFolders; ++i)
    {
        const std::string Folder = PathOf("f" + std::to_string(i));
        EXPECT_EQ(Find(Folder, "NAME" + std::to_string(i) + ".TXT"), "Name" + std::to_string(i) + ".txt");
        EXPECT_EQ(Find(Folder, "absent"), "");
        // One folder used all along: its answers come from a listing kept among the ones dropped.
        EXPECT_EQ(Find(PathOf("f0"), "name0.txt"), "Name0.txt");
    }
    EXPECT_EQ(HalGetNumFolderListings(), kHalMaxFolderListings);
    // Dropped listings are read again; every answer stays right.
    for (int i = NumFolders - 1; i >= 0; --i)
        EXPECT_EQ(Find(PathOf("f" + std::to_string(i)), "name" + std::to_string(i) + ".TXT"),
                  "Name" + std::to_string(i) + ".txt");
    EXPECT_EQ(HalGetNumFolderListings(), kHalMaxFolderListings);

    // A folder of more entries than a listing may hold is searched as it stands, every time.
    HalForgetFolderListings();
    std::filesystem::create_directories(PathOf("big"));
    for (u32 i = 0; i <= kHalMaxListedEntries; ++i)
        Touch("big/e" + std::to_string(i));
    Touch("big/LAST.dat");
    WaitUntilSettled(PathOf("big"));
    EXPECT_EQ(Find(PathOf("big"), "last.DAT"), "LAST.dat");
    EXPECT_EQ(Find(PathOf("big"), "E77"), "e77");
    EXPECT_EQ(Find(PathOf("big"), "absent"), "");
    EXPECT_EQ(HalGetNumFolderListings(), 0u);
}

TEST_F(HalFolderNamesTest, ThreadsLookUpNamesWhileFilesComeAndGo)
{
    // More folders than are kept, so the threads also drop and read listings.
    const int NumFolders = static_cast<int>(kHalMaxFolderListings) + 4;
    for (int i = 0; i < NumFolders; ++i)
        Touch("f" + std::to_string(i) + "/File.TXT");
    for (int i = 0; i < NumFolders; ++i)
        WaitUntilSettled(PathOf("f" + std::to_string(i)));

    std::atomic<int> Failures{0};
    auto Reader = [&](int Seed) {
        for (int Round = 0; Round < 300; ++Round)
        {
            const std::string Folder = PathOf("f" + std::to_string((Round * 7 + Seed) % NumFolders));
            if (Find(Folder, "file.txt") != "File.TXT") ++Failures;
            if (Find(Folder, "missing.txt") != "") ++Failures;
        }
    };
    // Files made and removed in a folder the readers use: each is seen, or no longer seen, at once.
    auto Writer = [&] {
        const std::string Folder = PathOf("f0");
        for (int Round = 0; Round < 100; ++Round)
        {
            const std::string Name = "New" + std::to_string(Round) + ".Dat";
            std::FILE* pFile = std::fopen((Folder + "/" + Name).c_str(), "wb");
            if (!pFile)
            {
                ++Failures;
                continue;
            }
            std::fclose(pFile);
            if (Find(Folder, "new" + std::to_string(Round) + ".dat") != Name) ++Failures;
            std::remove((Folder + "/" + Name).c_str());
            if (Find(Folder, Name) != "") ++Failures;
        }
    };
    std::thread First(Reader, 0);
    std::thread Second(Reader, 3);
    std::thread Third(Writer);
    First.join();
    Second.join();
    Third.join();
    EXPECT_EQ(Failures.load(), 0);
    EXPECT_LE(HalGetNumFolderListings(), kHalMaxFolderListings);
}
