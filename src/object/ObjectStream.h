// CObjectStream: the file through which objects are written and read, with its reference patcher.
#pragma once

#include "foundation/File.h"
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
