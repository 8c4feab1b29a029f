// The reference patcher of an object stream: identities of written objects, the reference table, and patching of
// references read back.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/Types.h"
#include "object/Object.h"

#include <cstddef>
#include <map>
#include <unordered_map>

class CFile;

// One object read from a stream under an identity: the old identity and the object made for it.
class CAddressOldNew : public CObject
{
    DECLARE_CLASS_INFO(CAddressOldNew)
    static void DeclareProperties();
    CAddressOldNew() { InitializeProperties(); }
    ~CAddressOldNew() override { DestroyProperties(); }

    u32 m_OldAddress = 0;
    CObject* m_pNewObject = nullptr;
};

// Identities are per stream: 1, 2, 3 ... in the order objects are first met, never addresses.
class CReferencePatcher
{
public:
    enum
    {
        kModeKeep = 0, // references travel with their identities (copies within the running program)
        kModeDrop = 1, // files: no identities, every reference reads as null
    };

    CReferencePatcher() = default;
    ~CReferencePatcher();
    CReferencePatcher(const CReferencePatcher&) = delete;
    CReferencePatcher& operator=(const CReferencePatcher&) = delete;

    void Begin(CFile* pStream, int Flags, int Mode);
    int GetMode() const { return m_Mode; }
    bool IsActive() const { return m_bActive != 0; }

    // Writing. The identity of an object in this stream (0 for null).
    u32 GetIdentity(const CObject* pObject);
    // Writes the table-location line (text) or the 4-byte slot (binary) once per stream.
    void BeginTextTable();
    void BeginBinaryTable();
    void NoteWrittenObject(const CObject* pObject);
    // A reference to pObject was written.
    void AddNewObject(const CObject* pObject);

    // Reading.
    void ReadTextTable(const char* Value);
    // Reads the table slot after the first binary marker of the stream, and the table it points at.
    void ReadBinaryTable();
    // The identities of the table read (none for a text stream, whose table the reader does not need).
    const CArrayPOD<u32>& GetReferencedObjects() const { return m_ReferencedObjects; }
    void RecordOldAddress(u32 Identity, CObject* pNew);
    // Points *ppSlot at the object read under Identity, now or when the stream finishes, when that object is of
    // pClass or derives from it (any class when pClass is null); an object of another class is reported as bad
    // data and the slot stays null. A slot requested again waits only for its latest identity.
    void RequestPatch(u32 Identity, const char* ClassName, CObject** ppSlot, const CClassInfo* pClass = nullptr);
    // What has been recorded so far. An object whose read fails is deleted before the stream finishes, with every
    // sub-object it made: rolling back to the mark taken before its read forgets the objects recorded and the
    // references requested since, so that nothing is patched into or found in the deleted objects.
    struct SMark
    {
        u32 NumRecords;
        u32 NumPatches;
    };
    SMark GetMark() const { return SMark{m_AddressMap.GetNumItems(), m_NextPatchNumber}; }
    void RollBack(const SMark& Mark);
    CObject* FindNewObject(u32 Identity) const;

    // Storage released or moved while streams that keep references are read. A recorded object that is destroyed
    // can no longer be found, and a reference waiting in released storage is dropped, in every such stream; one
    // waiting in moved storage moves with it. Objects report their destruction; property arrays and dynamic
    // value blocks report their storage.
    static bool IsAnyStreamReading() { return s_pFirstReading != nullptr; }
    static void ForgetObject(const CObject* pObject, std::size_t Size);
    static void ForgetSlots(const void* pBegin, std::size_t Bytes);
    static void MoveSlots(const void* pFrom, std::size_t Bytes, void* pTo);

    // Writes the table (writing) or patches every pending reference (reading), once.
    void Finish();

private:
    struct SPatch
    {
        u32 Identity;
        const CClassInfo* pClass;
        u32 Number; // request order, for rolling back
    };
    void WriteTextTable();
    void WriteBinaryTable();
    void ResolvePatches();
    void ReportUnsavedReference();
    // Whether pFound may be stored in a slot filtered by pClass; reports the bad data when not.
    static bool CheckTargetClass(const CObject* pFound, const CClassInfo* pClass, u32 Identity);
    void StartReading();
    void StopReading();
    void ForgetRecordsOf(const CObject* pObject);
    void EraseSlots(const void* pBegin, std::size_t Bytes);

    static CReferencePatcher* s_pFirstReading;
    CReferencePatcher* m_pNextReading = nullptr;
    CReferencePatcher* m_pPreviousReading = nullptr;
    bool m_bReading = false;

    int m_bActive = 0;
    int m_TablePosition = -1;
    int m_bTablePresent = 0;
    int m_Format = 2; // 0 text, 1 binary, 2 not known yet
    int m_Flags = 0;
    CFile* m_pStream = nullptr;
    int m_Mode = kModeKeep;
    CArrayPOD<const CObject*> m_Identities;  // identity i + 1 is object i
    CArrayPOD<CAddressOldNew*> m_AddressMap; // owned records, in reading order; a destroyed object's record is null
    // The first live record of each identity, and the records of each object.
    std::unordered_map<u32, CAddressOldNew*> m_RecordsByIdentity;
    std::unordered_multimap<const CObject*, CAddressOldNew*> m_RecordsByObject;
    // Waiting references by the address of their slot.
    std::map<CObject**, SPatch> m_PatchItems;
    u32 m_NextPatchNumber = 0;
    CArrayPOD<u32> m_ReferencedObjects;
    CArrayPOD<u32> m_WrittenObjects;
};
