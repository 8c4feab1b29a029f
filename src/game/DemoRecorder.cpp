// The demo recorder: recording, saving, loading and replaying demo streams frame by frame.
#include "game/DemoRecorder.h"

#include "files/File.h"
#include "files/HalFolders.h"
#include "files/LocalizedText.h"
#include "foundation/JString.h"
#include "foundation/VirtualArray.h"
#include "game/MegOVision.h"
#include "object/BlockReader.h"
#include "object/Command.h"
#include "object/NetworkMessageStream.h"
#include "shell/GameBase.h"

#include <cstdio>
#include <vector>

// Runs one message stream through three states: idle, recording and playing back. A recording
// opens with a re-init block, EndFrame closes each frame with an end-of-frame block, and Save
// writes the stream's bytes out once the recorder is idle again. Playback loads a file into that
// same stream, and each BeginFrame hands blocks to their readers until the end-of-frame reader
// raises the flag below or the data runs out. Writer and reader must reset their remap managers at
// the same points, and the first block reference after a reset starts with a four-byte reader
// count.
int g_bEndOfFrameRead = 0;

namespace
{
CLocalizedString g_DemoNotSavedText("Demo not saved");

// Raising the flag makes BeginFrame's loop stop after this block, so the frames behind it stay in
// the stream for later calls.
void ReadEndOfFrame(CNetworkMessageStream*)
{
    g_bEndOfFrameRead = 1;
}

// Both sides forget the lists they met at the same point of the stream, so a recording starts afresh.
void ReadReInit(CNetworkMessageStream* pStream)
{
    pStream->ResetRemapManagers();
}

// The address of this object also serves as its identity: BeginFrame compares the reader of the
// block just processed with it to learn whether a reset has happened.
CBlockReaderFunction s_ReInitReader("!CDemoRecorder::ReInitFromStream", 3, &ReadReInit);
CBlockReaderFunction s_EndOfFrameReader("!EndOfFrameBlockReader", 3, &ReadEndOfFrame);

// The 32-bit big-endian value at p.
u32 GetBigEndian32(const u8* p)
{
    // Each byte is widened to u32 before its shift, so a first byte of 0x80 or more does not
    // overflow a signed int. The bytes 00 00 01 02 give 258.
    return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}
} // namespace

CJString GetDemoFilePath()
{
    CJString Path;
    Path.MakePath(HalGetUserDataFolder().GetpChars(), "Demo.Demo");
    return Path;
}

CBlockReaderObject* GetDemoReInitReader()
{
    return &s_ReInitReader;
}

CBlockReaderObject* GetDemoEndOfFrameReader()
{
    return &s_EndOfFrameReader;
}

// Runs the recorder's end command, still owned by the recorder, when the game's next update starts.
class CRunDemoEndCommand : public CCommand
{
public:
    // Looks the end command up when it runs and keeps no pointer to it, so replacing the end
    // command after this one was posted leaves nothing dangling; the new one runs instead.
    void Execute() override { CDemoRecorder::Instance().RunEndCommand(); }
};

CDemoRecorder& CDemoRecorder::Instance()
{
    static CDemoRecorder s_Recorder;
    return s_Recorder;
}

CDemoRecorder::CDemoRecorder() : m_pStream(JNEW CNetworkMessageStream)
{
    m_pStream->AddRegisteredBlockReaders(3);
    m_pStream->ResetRemapManagers();
}

CDemoRecorder::~CDemoRecorder()
{
    // The sprites keep a plain pointer to their recorder. It is cleared only if it is this one, so
    // another installed recorder stays in place.
    if (GetSpriteDemoRecorder() == this) SetSpriteDemoRecorder(nullptr);
    delete m_pEndCommand;
    delete m_pStream;
}

CFrameInterface* CDemoRecorder::GetPlaybackTarget()
{
    // The clipped proxy is used only while it wraps the current playback frame. With no frame in
    // the proxy the plain playback frame is returned, which is null before the first playback.
    if (m_ClippedTarget.GetFrame() && m_ClippedTarget.GetFrame() == m_pPlaybackFrame) return &m_ClippedTarget;
    return m_pPlaybackFrame;
}

void CDemoRecorder::SetPlaybackClipping(const CRect* pRect)
{
    if (!pRect || !m_pPlaybackFrame)
    {
        // An empty proxy is what turns clipping off: GetPlaybackTarget then falls back to the
        // unclipped frame.
        m_ClippedTarget.SetFrame(nullptr);
        return;
    }
    m_ClippedTarget.SetFrame(m_pPlaybackFrame);
    m_ClippedTarget.SetClippingRect(pRect);
}

void CDemoRecorder::SetUpdatesPerDraw()
{
    if (CGameBase* pGame = GetCurrentGame()) pGame->m_UpdatesPerDraw = 1;
}

void CDemoRecorder::StartRecording()
{
    if (m_State != STATE_IDLE) return;
    m_State = STATE_RECORDING;
    m_pStream->Clear();
    // Reset before the block is begun, so that its reference is written as the first of a fresh
    // stream, which is how a player with newly reset managers reads it.
    m_pStream->ResetRemapManagers();
    m_pStream->BeginBlock(&s_ReInitReader, 4);
    // The reader resets the reading side at this same point.
    m_pStream->ResetRemapManagers();
    SetUpdatesPerDraw();
}

void CDemoRecorder::StopRecording()
{
    if (m_State != STATE_RECORDING) return;
    // The recorded bytes stay in the stream for Save; the next recording or playback clears them.
    m_State = STATE_IDLE;
    SetUpdatesPerDraw();
}

bool CDemoRecorder::Save(const char* Name, int Flags)
{
    if (m_State != STATE_IDLE || !Name) return false;
    CFile File;
    bool bSaved = false;
    if (File.Open(Name, Flags | CFile::modeWrite | CFile::modeCreate))
    {
        const int Length = static_cast<int>(m_pStream->GetLength());
        // An empty recording counts as saved once the file closes. A short write discards the
        // buffered file instead of closing it normally, and a failing Close also counts as not
        // saved.
        if (Length == 0 || File.Write(m_pStream->GetBuffer(), Length) == Length)
            bSaved = File.Close();
        else if (CFileBuf* pBuffer = File.GetFileBuf())
            pBuffer->Discard();
    }
    if (!bSaved)
    {
        std::fprintf(stderr, "The demo could not be written to \"%s\".\n", Name);
        if (CMegOVision* pPanel = GetMegOVision()) pPanel->SetMessage(g_DemoNotSavedText, 1, 4.0f, false);
    }
    return bSaved;
}

bool CDemoRecorder::PlayFile(CFrameInterface* pFrame, const char* Name, int Flags)
{
    if (!Name) return false;
    CFile File;
    if (!File.Open(Name, Flags | CFile::modeRead)) return false;
    // The bytes are copied into the stream before this returns, so the local file may close right
    // after.
    return PlayOpenFile(pFrame, &File);
}

bool CDemoRecorder::PlayOpenFile(CFrameInterface* pFrame, CFile* pFile)
{
    const int Length = pFile->GetLength();
    // Checked before anything is changed, so a refused file leaves the recorder as it was. An
    // empty file passes: the next BeginFrame finds nothing to read and ends the playback, end
    // command included.
    if (Length < 0 || static_cast<u32>(Length) > kMaxFileSize)
    {
        std::fprintf(stderr, "Demo \"%s\": %d bytes is more than a demo may hold; it is not played.\n",
                     pFile->GetFileName().GetpChars(), Length);
        return false;
    }
    m_pStream->ResetRemapManagers();
    m_State = STATE_PLAYING_BACK;
    SetUpdatesPerDraw();
    m_pStream->Clear();
    m_pPlaybackFrame = pFrame;
    // Drops clipping left over from an earlier playback, whose last frame may have ended while
    // clipped.
    SetPlaybackClipping(nullptr);
    m_bReaderCountNext = true;
    AppendWholeFile(pFile, false);
    return true;
}

bool CDemoRecorder::AppendFile(const char* Name, int Flags)
{
    if (!Name) return false;
    CFile File;
    if (!File.Open(Name, Flags | CFile::modeRead)) return false;
    return AppendOpenFile(&File);
}

bool CDemoRecorder::AppendOpenFile(CFile* pFile)
{
    const int Length = pFile->GetLength();
    if (Length < 4 || static_cast<u32>(Length) > kMaxFileSize)
    {
        std::fprintf(stderr, "Demo clip \"%s\" of %d bytes is not appended.\n", pFile->GetFileName().GetpChars(),
                     Length);
        return false;
    }
    // A clip whose reading side has nothing left starts afresh, reader count and all; otherwise the reading side
    // already knows the readers and the clip's leading count is left out.
    const bool bUnread = m_pStream->CanRead(1);
    if (!bUnread)
    {
        m_pStream->ResetRemapManagers();
        m_bReaderCountNext = true;
    }
    return AppendWholeFile(pFile, bUnread);
}

bool CDemoRecorder::AppendWholeFile(CFile* pFile, bool bDropReaderCount)
{
    const int Length = pFile->GetLength();
    if (Length <= 0) return Length == 0 && !bDropReaderCount;
    if (static_cast<u32>(Length) > kMaxFileSize) return false;
    std::vector<u8> Bytes(static_cast<size_t>(Length));
    // The caller hands over an open file whose position may be anywhere.
    pFile->Seek(0);
    const int Read = pFile->Read(Bytes.data(), Length);
    if (Read < 0) return false;
    if (bDropReaderCount)
    {
        if (Read < 4) return false;
        // Compared before any byte is written, so a refused clip leaves the loaded stream
        // unchanged.
        if (GetBigEndian32(Bytes.data()) != m_pStream->GetNumBlockReaders())
        {
            std::fprintf(stderr, "Demo clip \"%s\" was recorded with %u block readers, not %u: it is not appended.\n",
                         pFile->GetFileName().GetpChars(), GetBigEndian32(Bytes.data()),
                         m_pStream->GetNumBlockReaders());
            return false;
        }
        // Skips the leading count: a clip of 100 bytes adds 96.
        m_pStream->WriteBytes(Bytes.data() + 4, static_cast<u32>(Read - 4));
    }
    else
        m_pStream->WriteBytes(Bytes.data(), static_cast<u32>(Read));
    return true;
}

void CDemoRecorder::AbandonPlayback(const char* Why)
{
    // Logged before stopping, because without a current game StopPlayback runs the end command at
    // once, and that may reuse the stream.
    std::fprintf(stderr, "Demo playback ends at byte %u of %u: %s.\n", m_pStream->GetReadPos(), m_pStream->GetLength(),
                 Why);
    StopPlayback();
}

void CDemoRecorder::BeginFrame()
{
    if (m_State != STATE_PLAYING_BACK) return;
    // A demo is outside input: a reference that cannot be resolved marks this read failed instead of ending the
    // program.
    CDataReadScope Scope("Demo");
    g_bEndOfFrameRead = 0;
    while (!g_bEndOfFrameRead && m_pStream->CanRead(1))
    {
        if (m_bReaderCountNext)
        {
            if (!m_pStream->CanRead(4)) return AbandonPlayback("the reader count is cut short");
            // Only peeks at the count; the read position does not move, so ProcessNextBlock still
            // finds it at the front of the reference.
            const u32 Count = GetBigEndian32(m_pStream->GetBuffer() + m_pStream->GetReadPos());
            if (Count != m_pStream->GetNumBlockReaders())
                return AbandonPlayback("the demo was recorded with another set of block readers");
        }
        if (!m_pStream->ProcessNextBlock()) return AbandonPlayback("a block names no known reader");
        if (Scope.HasFailed()) return AbandonPlayback("a block holds a value this program cannot use");
        if (m_pStream->HasReadPastEnd()) return AbandonPlayback("the last block is cut short");
        // A re-init block has just reset the reading side, so the reference after it carries a
        // count again; after other blocks it does not.
        m_bReaderCountNext = m_pStream->GetCurrentBlockReader() == &s_ReInitReader;
    }
    // Tested in the same call that replayed the last frame, so no extra empty frame follows it.
    // Data that ends without an end-of-frame block also ends here.
    if (!m_pStream->CanRead(1)) StopPlayback();
}

void CDemoRecorder::EndFrame()
{
    if (m_State == STATE_RECORDING) m_pStream->BeginBlock(&s_EndOfFrameReader, 4);
}

void CDemoRecorder::StopPlayback()
{
    if (m_State != STATE_PLAYING_BACK) return;
    // Set to idle before the end command can run, so that a command which starts another playback
    // does not have its new state overwritten.
    m_State = STATE_IDLE;
    SetPlaybackClipping(nullptr);
    SetUpdatesPerDraw();
    // Not from inside the draw that found the end: the end command may tear down what is being drawn.
    if (CGameBase* pGame = GetCurrentGame())
        pGame->PostCommand(JNEW CRunDemoEndCommand);
    else
        RunEndCommand();
}

void CDemoRecorder::RunEndCommand()
{
    // The command is kept after it runs, so it runs again at the end of later playbacks until it
    // is replaced.
    if (m_pEndCommand) m_pEndCommand->Execute();
}

void CDemoRecorder::SetEndCommand(CCommand* pCommand)
{
    // Without this test, passing the current command again would delete it and keep the dead
    // pointer. Passing null removes the command.
    if (pCommand == m_pEndCommand) return;
    delete m_pEndCommand;
    m_pEndCommand = pCommand;
}
