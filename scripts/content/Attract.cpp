// The attract mode's content: the demo clips the commercials play and the two commercials, "1 Intro" first.
#include "Content.h"

#include "files/File.h"
#include "files/FileEnum.h"
#include "game/DemoRecorder.h"
#include "program/Commercial.h"

#include <cstdio>
#include <string>

namespace
{
// A clip of Frames empty frames (1/60 s each), there for the commercials to name: the demo tool (scripts/demos)
// records play over each before the build packs the archive, and a build without it still shows the lines.
bool WriteClip(const std::string& Name, int Frames)
{
    CDemoRecorder& Recorder = CDemoRecorder::Instance();
    Recorder.StartRecording();
    for (int i = 0; i < Frames; ++i)
        Recorder.EndFrame();
    Recorder.StopRecording();
    const std::string Path = "Resources/" + Name + ".Demo";
    if (Recorder.Save(Path.c_str(), CFile::modeCreateFolders)) return true;
    std::fprintf(stderr, "Cannot write the demo clip %s\n", Path.c_str());
    return false;
}

struct SLine
{
    const char* Text;
    float Delay;
    float Duration;
};

int FindClip(const char* Name)
{
    CFileList& Clips = GetDemoClipList();
    for (unsigned i = 0; i < Clips.GetNumItems(); ++i)
        if (const char* pFile = Clips.GetFileName(static_cast<int>(i)))
            if (std::string(pFile) == std::string(Name) + ".Demo") return static_cast<int>(i);
    std::fprintf(stderr, "The demo clip %s is missing\n", Name);
    return -1;
}

bool WriteCommercial(const char* Name, std::initializer_list<const char*> Clips, std::initializer_list<SLine> Lines)
{
    CCommercial Commercial;
    for (const char* pClip : Clips)
    {
        const int Index = FindClip(pClip);
        if (Index < 0) return false;
        Commercial.m_DemoClipArray.Add(Index);
    }
    for (const SLine& Line : Lines)
    {
        CCommercialLine* pLine = JNEW CCommercialLine;
        pLine->m_Text = CEnglishAndLocalizedString(CJString(Line.Text), CJString(Line.Text));
        pLine->m_Delay = Line.Delay;
        pLine->m_Duration = Line.Duration;
        Commercial.m_LineArray.Add(pLine);
    }
    return WriteObject(&Commercial, std::string("Resources/") + Name + ".Commercial");
}
} // namespace

bool MakeAttract()
{
    if (!WriteClip("Attract Welcome", 420) || !WriteClip("Attract Bricks", 360) || !WriteClip("Attract Power", 300))
        return false;
    // The commercials name their clips by file name, as the game's clip list holds them.
    CFileEnumInputs Clips;
    Clips.SetFiles("Resources/", "Demo");
    GetDemoClipList().Refresh(Clips, CFileList::kOrderByName, nullptr, 0);
    return WriteCommercial("1 Intro", {"Attract Welcome"},
                           {{"Welcome to Tavolin", 0.5f, 3.0f}, {"Clear every brick to win the round", 3.5f, 3.0f}}) &&
           WriteCommercial("2 Bricks and Power-ups", {"Attract Bricks", "Attract Power"},
                           {{"Catch the falling power-ups", 1.0f, 3.0f},
                            {"Some bricks take more than one hit", 4.0f, 3.0f},
                            {"Press any key to play", 5.0f, 3.0f}});
}
