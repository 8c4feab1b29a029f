// The level editor's kind-button pictures: every brick style sheet written before this maker that has no
// "Editor Button Sequence" line gets its own "Primary Sequence" as that picture.
#include "Content.h"

#include "files/FileSystem.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// The value of a "Name=value" line of the object's own block (depth 1), without the line end; *pFound tells whether
// the line exists (an explicit empty choice is a choice too).
std::string FindTopLevelValue(const std::string& Text, const std::string& Name, bool* pFound = nullptr)
{
    if (pFound) *pFound = false;
    int Depth = 0;
    size_t Start = 0;
    while (Start < Text.size())
    {
        size_t End = Text.find('\n', Start);
        if (End == std::string::npos) End = Text.size();
        std::string Line = Text.substr(Start, End - Start);
        if (!Line.empty() && Line.back() == '\r') Line.pop_back();
        Line.erase(0, Line.find_first_not_of(" \t"));
        if (Line == "{")
            ++Depth;
        else if (Line == "}")
            --Depth;
        else if (Depth == 1 && Line.compare(0, Name.size() + 1, Name + "=") == 0)
        {
            if (pFound) *pFound = true;
            return Line.substr(Name.size() + 1);
        }
        Start = End + 1;
    }
    return std::string();
}

// Adds the picture line after the object's opening brace. False (reported) when the file cannot be rewritten.
bool AddButtonPicture(const std::filesystem::path& File)
{
    std::string Text;
    {
        std::ifstream In(File, std::ios::binary);
        Text.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }
    bool bHasButton = false;
    FindTopLevelValue(Text, "Editor Button Sequence", &bHasButton);
    if (bHasButton) return true;
    const std::string Picture = FindTopLevelValue(Text, "Primary Sequence");
    if (Picture.empty()) return true;
    // After the object's opening brace, in the file's own line ends.
    const size_t Brace = Text.find('{');
    const size_t LineEnd = Brace == std::string::npos ? std::string::npos : Text.find('\n', Brace);
    if (LineEnd == std::string::npos) return true;
    const std::string Ending = LineEnd > 0 && Text[LineEnd - 1] == '\r' ? "\r\n" : "\n";
    Text.insert(LineEnd + 1, "\tEditor Button Sequence=" + Picture + Ending);
    std::ofstream Out(File, std::ios::binary | std::ios::trunc);
    Out << Text;
    if (!Out.flush())
    {
        std::fprintf(stderr, "Cannot rewrite %s\n", File.string().c_str());
        return false;
    }
    return true;
}
} // namespace

bool MakeEditorButtons()
{
    const std::filesystem::path Folder = std::filesystem::path(GetDataRoot()) / "Resources" / "Brick Style Sheets";
    std::error_code Error;
    if (!std::filesystem::is_directory(Folder, Error)) return true;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Folder, Error))
        if (Entry.is_regular_file() && Entry.path().extension() == ".BrickStyleSheet" &&
            !AddButtonPicture(Entry.path()))
            return false;
    return !Error;
}
