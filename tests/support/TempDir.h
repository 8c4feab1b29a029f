// Fixtures for tests that touch files: a private temporary HOME, XDG_DATA_HOME and working folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

class TempDirTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Absolute path of a name inside the temporary folder.
    std::string PathOf(const std::string& Name) const { return m_Root + "/" + Name; }
    // Writes bytes to a file below the temporary folder, creating its folders.
    void WriteFile(const std::string& Name, const std::string& Bytes) const;
    std::string ReadFile(const std::string& Name) const;

    std::string m_Root;
    std::string m_OldCwd;
};

// The same, with the data root at Data/ below the temporary folder for the test's length.
class DataRootTest : public TempDirTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// Sets or clears a folder's immutable flag: no file can be made in it, even by root, for whom permission bits do not
// count. False when the file system or the user cannot.
bool SetFolderImmutable(const std::string& Path, bool bOn);
