// The attract mode's commercials: their lines and clips, the two lists, and the choice of the next one to play.
#include "program/Commercial.h"

#include "files/File.h"
#include "files/FileEnum.h"
#include "foundation/Log.h"
#include "game/DemoRecorder.h"
#include "game/OnScreenMessage.h"
#include "math/Random.h"
#include "program/Tavolin.h"
#include "properties/ArrayProperty.h"
#include "properties/ChoiceProperty.h"
#include "properties/JStringProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "records/Stats.h"
#include "shell/GameBase.h"

#include <cstdio>

// Runs the attract mode: one commercial is chosen, its demo clips play one behind the other and
// its text lines appear at set times. LoadCommercials fills two shared lists, the clips and the
// commercials. StartCommercial picks from the second and sends its choice to the current game in a
// message. CCommercial::Start queues the clips and Update shows the lines as time passes.
// Commercials store clips as indices into the clip list, so that list must be filled before Start
// can play anything.
int g_bIntroCommercialPending = 1;

CFileList& GetDemoClipList()
{
    // Built on first call, so CCommercial::DeclareProperties can take its address whatever the
    // order of static initialisation.
    static CFileList s_List;
    return s_List;
}

CCommercialList& GetCommercialList()
{
    static CCommercialList s_List;
    return s_List;
}

void LoadCommercials()
{
    CFileEnumInputs Clips;
    Clips.SetFiles("Resources/", "Demo");
    // Clips come before commercials, because the "Demo Clip" property of a commercial chooses from
    // this list.
    GetDemoClipList().Refresh(Clips, CFileList::kOrderFound, nullptr, 0);
    GetCommercialList().Init("Commercial", "Resources", 0);
}

IMPLEMENT_CLASS_INFO(CCommercialLine, CObject, 1.0f)

void CCommercialLine::DeclareProperties()
{
    using C = CCommercialLine;
    ADD_PROPERTY(C, CJStringProperty::CreateLocalized("Text", JMEMBER_OFFSET(C, m_Text), JMEMBER_SIZE(C, m_Text), 0,
                                                      EDIT_MODE_EDITABLE, ""));
    ADD_PROPERTY(C, JNEW CFloatProperty("Delay Before Text Appears", "Seconds", JMEMBER_OFFSET(C, m_Delay), 4, 0,
                                        EDIT_MODE_EDITABLE, 2.0f, nullptr, 0.0f, 99999.0f, 0.0f));
    // The named value 0xFFFFFFFF, "Center", reaches the on-screen message as -1 after the cast in
    // CCommercial::Update.
    CUintProperty* pY = JNEW CUintProperty("Y Position", JMEMBER_OFFSET(C, m_Y), 4, 0, EDIT_MODE_EDITABLE, 0xFFFFFFFFu);
    pY->SetHelpText("Pixels from top");
    pY->AddNamedValue(0xFFFFFFFFu, "Center");
    ADD_PROPERTY(C, pY);
    ADD_PROPERTY(C, JNEW CFloatProperty("Duration", "Seconds", JMEMBER_OFFSET(C, m_Duration), 4, 0, EDIT_MODE_EDITABLE,
                                        4.0f, nullptr, 0.0f, 99999.0f, 0.0f));
}

CCommercialLine::CCommercialLine()
{
    InitializeProperties();
}

CCommercialLine::~CCommercialLine()
{
    DestroyProperties();
}

IMPLEMENT_CLASS_INFO(CCommercial, CObject, 1.0f)

void CCommercial::DeclareProperties()
{
    using C = CCommercial;
    // Describes a single element, hence offset 0; the array property below applies it to the int
    // entries of m_DemoClipArray.
    CListProperty* pClip =
        JNEW CListProperty("Demo Clip", 0, 4, 0, &GetDemoClipList(), EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
    ADD_PROPERTY(C, NewArrayPODProperty<int>("Demo Clips/Demo Clips", JMEMBER_OFFSET(C, m_DemoClipArray),
                                             JMEMBER_SIZE(C, m_DemoClipArray), "m_DemoClipArray", pClip,
                                             EDIT_MODE_EDITABLE));
    // Again the pattern for one element, here a pointer to a CCommercialLine. An entry may be
    // null, and Update passes over it.
    CPObjectProperty* pLine = JNEW CPObjectProperty("Line", 0, sizeof(CObject*), 0, CCommercialLine::SGetClassInfo(),
                                                    EDIT_MODE_EDITABLE, CCommercialLine::SGetClassInfo());
    ADD_PROPERTY(C, NewArrayPODProperty<CCommercialLine*>("Lines/Lines", JMEMBER_OFFSET(C, m_LineArray),
                                                          JMEMBER_SIZE(C, m_LineArray), "m_LineArray", pLine,
                                                          EDIT_MODE_EDITABLE));
}

CCommercial::CCommercial()
{
    InitializeProperties();
}

CCommercial::~CCommercial()
{
    DestroyProperties();
}

bool CCommercial::Start(CFrameInterface* pFrame)
{
    ResetTime();
    CFileList& Clips = GetDemoClipList();
    const int NumClips = static_cast<int>(Clips.GetNumItems());
    CDemoRecorder& Recorder = CDemoRecorder::Instance();
    bool bPlaying = false;
    // A clip the list no longer holds (a file removed since the commercial was saved) is skipped, so is one that
    // does not open; the first that opens starts the playback and the rest are appended behind it.
    for (u32 i = 0; i < m_DemoClipArray.GetNumItems(); ++i)
    {
        const int Clip = m_DemoClipArray[i];
        if (Clip < 0 || Clip >= NumClips) continue;
        CJString Path(Clips.GetFilePath(Clip));
        // PlayFile is tried until one clip opens. With 7 clips listed and the entries 9, 3, 5,
        // entry 9 is out of range, 3 starts the playback and 5 is appended; if 3 fails to open, 5
        // is given to PlayFile instead.
        if (!bPlaying)
            bPlaying = Recorder.PlayFile(pFrame, Path.GetpChars(), 0);
        else if (!Recorder.AppendFile(Path.GetpChars(), 0))
            Log(ELogLevel::Warning, "Demo clip \"%s\" was skipped.", Path.GetpChars());
    }
    // False when no clip could be opened, which includes an empty array.
    return bPlaying;
}

void CCommercial::Update(float Dt)
{
    const float Previous = m_ElapsedTime;
    m_ElapsedTime += Dt;
    float Start = 0.0f;
    for (u32 i = 0; i < m_LineArray.GetNumItems(); ++i)
    {
        const CCommercialLine* pLine = m_LineArray[i];
        if (!pLine) continue;
        // Each delay counts from the moment the line before it appeared, not from its end: delays
        // of 2 and 3 seconds give the times 2 and 5. Durations do not enter the sum, so lines can
        // overlap in time.
        Start += pLine->m_Delay;
        // The window includes its start and excludes its end, so consecutive frames neither miss
        // nor repeat a line. For a line due at 2.0, the frame from 1.9 to 2.0 does not show it and
        // the frame from 2.0 to 2.1 does. A Dt of 0 shows nothing, and a long frame can show
        // several lines in array order.
        if (Previous <= Start && Start < m_ElapsedTime)
            GetOnScreenMessage()->Show(pLine->m_Text.GetLocalized(), pLine->m_Duration, static_cast<int>(pLine->m_Y));
    }
}

void StartCommercial()
{
    CGameBase* pGame = GetCurrentGame();
    if (!pGame) return;
    CCommercialList& List = GetCommercialList();
    const unsigned Count = List.GetNumItems();
    // Handled before the random draw, which needs at least one item to choose from.
    if (Count == 0)
    {
        if (g_pGame) g_pGame->ReturnToMainMenuFromDemo();
        return;
    }
    int Index = static_cast<int>(g_Random2.GetRandom(Count));
    // The intro is meant for a player without a finished game. Once that holds, the flag is
    // cleared before the lookup, so a list without the intro is not searched again at the next
    // start.
    if (g_bIntroCommercialPending && GetStats()->m_AllPlayersTotals.m_GamesFinished == 0)
    {
        g_bIntroCommercialPending = 0;
        // The intro is content like any other: without it the random choice stands.
        const int Intro = List.Find("1 Intro", -1);
        // Index 0 is a valid find; only -1 means absent.
        if (Intro >= 0) Index = Intro;
    }
    CCommercialMessage Message(List.GetItem(Index));
    // The message is a local, so a handler must not keep its address beyond this call.
    pGame->HandleMessage(&Message);
}

bool CTavolin::HasAttractMode()
{
    // False until LoadCommercials has put at least one commercial in the list.
    return GetCommercialList().GetNumItems() > 0;
}

void CTavolin::StartAttractMode()
{
    StartCommercial();
}
