// The sprites' calls into the game: the demo recorder they write draw and sound blocks to, and the level editor's
// overlay; each with a harmless default until the game installs its own.
#pragma once

class CFrameInterface;
class CNetworkMessageStream;
class CSprite;

// What sprites need of the game's demo recorder.
class CSpriteDemoRecorder
{
public:
    enum
    {
        STATE_RECORDING = 0,
        STATE_PLAYING_BACK = 1,
        STATE_IDLE = 2
    };
    virtual ~CSpriteDemoRecorder() = default;
    virtual int GetState() { return STATE_IDLE; }
    // The stream that draw and sound blocks go to while recording.
    virtual CNetworkMessageStream* GetStream() { return nullptr; }
    // Where recorded sprite draws are drawn during playback; null draws nothing.
    virtual CFrameInterface* GetPlaybackTarget() { return nullptr; }
};

// The installed recorder, or an idle one.
CSpriteDemoRecorder* GetSpriteDemoRecorder();
// Null puts the idle recorder back. The caller keeps ownership.
void SetSpriteDemoRecorder(CSpriteDemoRecorder* pRecorder);
// Whether the installed recorder is recording and has a stream.
CNetworkMessageStream* GetSpriteRecordingStream();

// The level editor's overlay for one sprite, drawn last by a layered sprite while the editor is open.
void DrawSpriteEditorOverlay(CFrameInterface* pDest, CSprite* pSprite);
void SetSpriteEditorOverlayHook(void (*pHook)(CFrameInterface* pDest, CSprite* pSprite));
