// CDemoRecorder: records what the game draws as blocks of a message stream, saves them as "Demo.Demo" and plays demo
// files back into the back buffer, one recorded frame per drawn frame.
#pragma once

#include "foundation/JString.h"
#include "foundation/Rect.h"
#include "foundation/Types.h"
#include "frames/ProxyFrame.h"
#include "sprites/SpriteHooks.h"

class CBlockReaderObject;
class CCommand;
class CFile;
class CFrameInterface;
class CNetworkMessageStream;

// The one recorder (Instance), installed as the sprites' recorder at start-up. A demo file is outside input: it is
// refused above kMaxFileSize, and a damaged one ends its playback at the frame where the damage lies, with a log
// line, never the program.
class CDemoRecorder : public CSpriteDemoRecorder
{
public:
    static const u32 kMaxFileSize = 16u * 1024u * 1024u;

    static CDemoRecorder& Instance();
    CDemoRecorder();
    ~CDemoRecorder() override;
    CDemoRecorder(const CDemoRecorder&) = delete;
    CDemoRecorder& operator=(const CDemoRecorder&) = delete;

    int GetState() override { return m_State; }
    CNetworkMessageStream* GetStream() override { return m_pStream; }
    // Where replayed blocks draw: the playback frame, clipped to the play area while a replayed frame clips.
    CFrameInterface* GetPlaybackTarget() override;
    CFrameInterface* GetPlaybackFrame() const { return m_pPlaybackFrame; }

    // Only when idle.
    void StartRecording();
    // Only when recording.
    void StopRecording();
    // Writes the recorded bytes to Name (CFile flags added to write and create), only when idle. A file being
    // replaced keeps its old contents unless the whole demo was written; a failure shows on the message panel.
    bool Save(const char* Name, int Flags);
    // Starts playing the file into pFrame; false (nothing changes) when it cannot be opened or is too large.
    bool PlayFile(CFrameInterface* pFrame, const char* Name, int Flags);
    bool PlayOpenFile(CFrameInterface* pFrame, CFile* pFile);
    // Adds a further recording behind what is loaded. The clip must hold at least its reader count, and that count
    // must be this program's; false otherwise.
    bool AppendFile(const char* Name, int Flags);
    bool AppendOpenFile(CFile* pFile);
    // Around the drawing of one frame: while playing BeginFrame replays one recorded frame; while recording EndFrame
    // closes the frame.
    void BeginFrame();
    void EndFrame();
    // Ends a playback: the end command is handed to the game, which runs it at the start of its next update.
    void StopPlayback();
    // Owned from then on; replaces (and deletes) the one before.
    void SetEndCommand(CCommand* pCommand);
    // The clipping of replayed drawing: the play area while a replayed frame clips to it, null for none.
    void SetPlaybackClipping(const CRect* pRect);

private:
    // Reads the whole file (at most kMaxFileSize bytes) into the stream; false when it could not.
    bool AppendWholeFile(CFile* pFile, bool bDropReaderCount);
    // Ends the playback of a damaged demo with a log line.
    void AbandonPlayback(const char* Why);
    void SetUpdatesPerDraw();
    void RunEndCommand();

    int m_State = STATE_IDLE;
    CNetworkMessageStream* m_pStream;
    CFrameInterface* m_pPlaybackFrame = nullptr;
    CCommand* m_pEndCommand = nullptr;
    CClippedProxyFrame m_ClippedTarget;
    // Set while the next block reference starts with the reader count (after a reset of the reading side).
    bool m_bReaderCountNext = true;

    friend class CRunDemoEndCommand;
};

// "Demo.Demo" in the user data folder: where the game saves its recording and plays it from.
CJString GetDemoFilePath();

// Set by the end-of-frame block's reader, cleared before each frame is replayed.
extern int g_bEndOfFrameRead;

// The block readers of the recorder: the first block of every recording, and the close of every frame.
CBlockReaderObject* GetDemoReInitReader();
CBlockReaderObject* GetDemoEndOfFrameReader();
