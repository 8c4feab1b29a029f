// CObjectStream: the file through which objects are written and read, with its reference patcher.
#pragma once

#include "files/File.h"
#include "object/ReferencePatcher.h"

class CProperty;

class CObjectStream : public CFile
{
public:
    CObjectStream() = default;
    // Closes the stream, finishing its references.
    ~CObjectStream() override;

    // Mode: CReferencePatcher::kModeKeep or kModeDrop.
    bool Open(const char* Path, int Flags, int Mode);
    bool Attach(CFileBuf* pBuffer, int Flags, int Mode);
    // Runs the patcher's end-of-stream work once; answers whether it ran now.
    bool FinishReferences();
    bool Close() override;

    bool KeepsReferences() const { return m_ReferencePatcher.GetMode() == CReferencePatcher::kModeKeep; }
    CReferencePatcher* GetReferencePatcher() { return &m_ReferencePatcher; }
    void SetBinary(bool bBinary) { m_bTextMode = !bBinary; }
    bool IsTextMode() const { return m_bTextMode != 0; }

    // Whether the text writer writes pProperty of the object (or value block) at pBase to this stream.
    bool ShouldWriteText(const CProperty* pProperty, const CObject* pBase) const;
    // Whether the binary form carries pProperty in this stream (the same test writing and reading).
    bool ShouldWriteBinary(const CProperty* pProperty) const;

    int m_bSkipDefaults = 0;
    // How deep the object reader is nested in this stream: bounded so hostile files cannot exhaust the stack.
    int m_ReadDepth = 0;

private:
    CReferencePatcher m_ReferencePatcher;
    int m_bReferencesFinished = 0;
    int m_bTextMode = 1;
};

// Objects nested deeper than this in one stream fail the read.
constexpr int kMaxObjectReadDepth = 64;

// Counts the nesting of object reads in a stream for the length of one read.
class CReadDepthGuard
{
public:
    explicit CReadDepthGuard(CObjectStream* pStream) : m_pStream(pStream) { ++m_pStream->m_ReadDepth; }
    ~CReadDepthGuard() { --m_pStream->m_ReadDepth; }
    CReadDepthGuard(const CReadDepthGuard&) = delete;
    CReadDepthGuard& operator=(const CReadDepthGuard&) = delete;
    bool IsTooDeep() const { return m_pStream->m_ReadDepth > kMaxObjectReadDepth; }

private:
    CObjectStream* m_pStream;
};
