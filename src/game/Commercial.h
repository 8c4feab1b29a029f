// The attract mode: commercials (demo clips played one after another with timed lines of text over them), their
// list and the demo clip list, and StartCommercial, which picks one for the game object.
#pragma once

#include "files/LocalizedText.h"
#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/Message.h"
#include "object/FileList.h"
#include "object/Object.h"
#include "object/ObjectArray.h"

class CFrameInterface;

// One line of a commercial: shown on the on-screen message box once the running time passes its start.
class CCommercialLine : public CObject
{
    DECLARE_CLASS_INFO(CCommercialLine)
    static void DeclareProperties();

public:
    CCommercialLine();
    ~CCommercialLine() override;

    // The English text as saved, and its translation shown.
    CEnglishAndLocalizedString m_Text;
    // After the previous line's start (the commercial's start for the first line).
    float m_Delay = 2.0f;
    // Passed to the on-screen message box; -1 centres the line.
    u32 m_Y = 0xFFFFFFFFu;
    float m_Duration = 4.0f;
};

class CCommercial : public CObject
{
    DECLARE_CLASS_INFO(CCommercial)
    static void DeclareProperties();

public:
    static const char* GetFileExtension() { return "Commercial"; }
    static const char* GetCacheExtension() { return "property"; }

    CCommercial();
    ~CCommercial() override;

    // Plays the clips into pFrame as one demo: false (nothing plays) without a clip that opens.
    bool Start(CFrameInterface* pFrame);
    // Shows every line whose start the running time passes in this update, in order.
    void Update(float Dt);
    void ResetTime() { m_ElapsedTime = 0.0f; }

    // Indexes into the demo clip list, saved by file name; in playing order.
    CArrayPOD<int> m_DemoClipArray;
    CArrayPOD<CCommercialLine*> m_LineArray;
    float m_ElapsedTime = 0.0f;
};

class CCommercialList : public CObjectArrayTemplate<CCommercial, CCommercial>
{
};
CCommercialList& GetCommercialList();

// The "Demo" files of "Resources/".
CFileList& GetDemoClipList();
// Fills the clip list, then initialises the commercial list ("Commercial", "Resources").
void LoadCommercials();

// Set until the intro ("1 Intro") was chosen once in this run.
extern int g_bIntroCommercialPending;

// Picks a commercial (the intro the first time, while no game was ever finished; otherwise at random) and sends it
// to the current game; with none, the game returns to its main menu.
void StartCommercial();

// "Start Playing Commercial", carrying the commercial to play.
class CCommercialMessage : public CMessage
{
public:
    explicit CCommercialMessage(CCommercial* pCommercial)
        : CMessage("Start Playing Commercial"), m_pCommercial(pCommercial)
    {
    }
    CCommercial* m_pCommercial;
};
