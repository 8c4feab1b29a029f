// Tests of the data-build log: keys in memory and the appended log file.
#include "files/DataBuildTracker.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

// The tracker opens its log under a fixed name without a folder, so each test needs a temporary
// folder of its own.
class DataBuildTrackerTest : public TempDirTest
{
};

// The key joins name and detail with ": ", so the whole key given as a name matches the same
// entry.
TEST_F(DataBuildTrackerTest, FirstRecordCreatesTheLogWithOneCrLfLine)
{
    CDataBuildTracker Tracker;
    Tracker.RecordBuilt("Brick", CJString("Plate"));
    EXPECT_EQ(ReadFile("Data Build Log.txt"), "Brick: Plate\r\n");
    // A key differing only in case adds nothing and writes nothing.
    Tracker.RecordBuilt("BRICK: plate");
    EXPECT_EQ(Tracker.GetNumEntries(), 1u);
    EXPECT_EQ(ReadFile("Data Build Log.txt"), "Brick: Plate\r\n");
}

// With either part empty the ": " is left out as well, so both ways of asking give the key
// "Alone".
TEST_F(DataBuildTrackerTest, EmptyNameOrDetailGivesTheOtherAlone)
{
    CDataBuildTracker Tracker;
    Tracker.RecordBuilt("Alone");
    EXPECT_TRUE(Tracker.IsBuilt("Alone", CJString()));
    EXPECT_TRUE(Tracker.IsBuilt("", CJString("Alone")));
    EXPECT_FALSE(Tracker.IsBuilt("Alone", CJString("x")));
}

// The log is read in the constructor, so it must be written first. Loading keeps duplicates, but
// recording "Two" finds it present and adds nothing.
TEST_F(DataBuildTrackerTest, LoadsEveryNonEmptyLineWhateverTheLineEnds)
{
    WriteFile("Data Build Log.txt", "One\r\n\r\nTwo\nThree\nTwo\n");
    CDataBuildTracker Tracker;
    EXPECT_EQ(Tracker.GetNumEntries(), 4u); // the repeated line is loaded twice
    EXPECT_TRUE(Tracker.IsBuilt("one"));
    EXPECT_TRUE(Tracker.IsBuilt("THREE"));
    Tracker.RecordBuilt("Two");
    EXPECT_EQ(Tracker.GetNumEntries(), 4u);
    Tracker.RecordBuilt("Four");
    EXPECT_EQ(ReadFile("Data Build Log.txt"), "One\r\n\r\nTwo\nThree\nTwo\nFour\r\n");
}

// The missing line end is written first; otherwise the last two keys would merge into "Brick:
// PlaBrick: Wall".
TEST_F(DataBuildTrackerTest, ARecordAfterALastLineCutShortStartsOnALineOfItsOwn)
{
    WriteFile("Data Build Log.txt", "Brick: Plate\r\nBrick: Pla");
    CDataBuildTracker Tracker;
    Tracker.RecordBuilt("Brick", CJString("Wall"));
    EXPECT_EQ(ReadFile("Data Build Log.txt"), "Brick: Plate\r\nBrick: Pla\r\nBrick: Wall\r\n");
    CDataBuildTracker Reloaded;
    EXPECT_TRUE(Reloaded.IsBuilt("Brick: Wall"));
}

TEST_F(DataBuildTrackerTest, ResetForgetsEverythingAndDeletesTheLog)
{
    CDataBuildTracker Tracker;
    Tracker.RecordBuilt("A");
    Tracker.Reset();
    EXPECT_FALSE(Tracker.IsBuilt("A"));
    EXPECT_FALSE(std::filesystem::exists(PathOf("Data Build Log.txt")));
    // The same tracker stays usable and creates the log anew.
    Tracker.RecordBuilt("B");
    EXPECT_EQ(ReadFile("Data Build Log.txt"), "B\r\n");
}
