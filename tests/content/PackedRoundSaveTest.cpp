// A round of the packed standard set is never written by the level editor's save: it refuses up front (the editor
// then shows why when an edit is tried) and a save attempt fails without leaving a file in the user's data.
#include "frames/Frame.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"

#include "content/MountedContent.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class PackedRoundSave : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        if (HasFatalFailure()) return;
        GetRoundList()->Init("Rounds", "Resources", 0);
        GetRoundSetList()->Init("Round Sets", "Resources", 0);
        GetStats()->Reset();
    }
    void TearDown() override
    {
        GetStats()->Reset();
        GetRoundSetList()->RemoveAll();
        GetRoundList()->RemoveAll();
        MountedContent::TearDown();
    }
};

// Every file below the folder, counted.
size_t CountFiles(const std::filesystem::path& Folder)
{
    size_t Count = 0;
    std::error_code Error;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Folder, Error))
        Count += Entry.is_regular_file();
    return Count;
}
} // namespace

TEST_F(PackedRoundSave, TheStandardSetsFirstRoundRefusesToBeSavedAndWritesNothing)
{
    ASSERT_TRUE(IsStandardRoundSetSelected());
    CBrickLayout* pRound = GetCurrentRoundSet()->GetRound(0);
    ASSERT_NE(pRound, nullptr);
    EXPECT_FALSE(pRound->CanSaveThroughOwner());
    const std::filesystem::path UserData = std::filesystem::current_path();
    const size_t Before = CountFiles(UserData);
    EXPECT_FALSE(pRound->SaveThroughOwner());
    EXPECT_EQ(CountFiles(UserData), Before);
}
