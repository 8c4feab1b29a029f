// Names looked up in folders without regard to letter case, each folder's listing kept while the folder is unchanged.
#include "files/HalFolderNames.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace
{
char FoldCase(char Char)
{
    return Char >= 'A' && Char <= 'Z' ? static_cast<char>(Char - 'A' + 'a') : Char;
}

// Equal ignoring ASCII letter case; such names always have equal lengths.
bool EqualIgnoringCase(const char* First, const char* Second)
{
    for (;; ++First, ++Second)
    {
        if (FoldCase(*First) != FoldCase(*Second)) return false;
        if (!*First) return true;
    }
}

u32 HashIgnoringCase(const char* Name)
{
    u32 Hash = 2166136261u;
    for (const char* p = Name; *p; ++p)
        Hash = (Hash ^ static_cast<u8>(FoldCase(*p))) * 16777619u;
    return Hash;
}

bool SameTime(const timespec& First, const timespec& Second)
{
    return First.tv_sec == Second.tv_sec && First.tv_nsec == Second.tv_nsec;
}

// Whether a change after Now must get a time later than Time. File times come from a clock that advances in ticks
// (a few milliseconds; whole seconds, or two, on some file systems), so a second change within the tick of the first
// leaves the time as it was: a listing read within that tick may miss the second change.
bool IsSettledSince(const timespec& Time, const timespec& Now)
{
    // A time of whole seconds may come from a file system that keeps nothing finer.
    const s64 MarginNs = Time.tv_nsec == 0 ? 3000000000 : 100000000;
    if (Time.tv_sec > Now.tv_sec) return false;
    if (Time.tv_sec < Now.tv_sec - 10) return true;
    const s64 ElapsedNs = static_cast<s64>(Now.tv_sec - Time.tv_sec) * 1000000000 + (Now.tv_nsec - Time.tv_nsec);
    return ElapsedNs >= MarginNs;
}

// One folder's names, as it listed them, with an index by case-folded name.
struct SListing
{
    dev_t Device = 0;
    ino_t Inode = 0;
    timespec Modified{};
    timespec Changed{};
    u64 LastUse = 0;
    // Every name, each ended by a 0, in the folder's order.
    std::vector<char> Names;
    // Open addressing over Names: 1 + the offset of the first listed name of each spelling ignoring case; 0 is free.
    std::vector<u32> Slots;

    void Index(u32 NumNames)
    {
        size_t NumSlots = 16;
        while (NumSlots < 2 * static_cast<size_t>(NumNames))
            NumSlots *= 2;
        Slots.assign(NumSlots, 0);
        const size_t Mask = NumSlots - 1;
        for (size_t Offset = 0; Offset < Names.size(); Offset += strlen(&Names[Offset]) + 1)
        {
            const char* Name = &Names[Offset];
            for (size_t i = HashIgnoringCase(Name) & Mask;; i = (i + 1) & Mask)
            {
                if (!Slots[i])
                {
                    Slots[i] = static_cast<u32>(Offset + 1);
                    break;
                }
                // A later name of the same spelling is never the answer: the first one listed is.
                if (EqualIgnoringCase(&Names[Slots[i] - 1], Name)) break;
            }
        }
    }

    const char* Find(const char* Name) const
    {
        const size_t Mask = Slots.size() - 1;
        for (size_t i = HashIgnoringCase(Name) & Mask; Slots[i]; i = (i + 1) & Mask)
            if (EqualIgnoringCase(&Names[Slots[i] - 1], Name)) return &Names[Slots[i] - 1];
        return nullptr;
    }
};

// The files layer may be used from a loader thread as well as the main one.
struct SListings
{
    std::mutex Lock;
    std::vector<SListing> Kept;
    u64 Clock = 0;
};

SListings& Listings()
{
    static SListings s_Listings;
    return s_Listings;
}

// Reads Folder, answering the look-up of Name as the listing goes, and keeps the listing when it may be trusted
// later. Called with the lock held.
bool ReadFolder(SListings& Listings, const char* Folder, char* Name)
{
    // The time is taken before the folder's times are, so nothing that changes the folder afterwards can be older.
    timespec Now;
    clock_gettime(CLOCK_REALTIME, &Now);
    DIR* pFolder = opendir(Folder);
    if (!pFolder) return false;
    struct stat Status;
    bool bKeep = fstat(dirfd(pFolder), &Status) == 0 && HalIsFolderListingSettled(Status.st_mtim, Status.st_ctim, Now);
    SListing Listing;
    u32 NumNames = 0;
    bool bFound = false;
    for (;;)
    {
        errno = 0;
        const dirent* pEntry = readdir(pFolder);
        if (!pEntry)
        {
            // A listing cut short by an error is not the folder's.
            if (errno) bKeep = false;
            break;
        }
        if (!bFound && EqualIgnoringCase(pEntry->d_name, Name))
        {
            memcpy(Name, pEntry->d_name, strlen(Name));
            bFound = true;
        }
        if (!bKeep)
        {
            if (bFound) break;
            continue;
        }
        const size_t Length = strlen(pEntry->d_name) + 1;
        if (NumNames == kHalMaxListedEntries || Listing.Names.size() + Length > kHalMaxListedNameBytes)
        {
            // Too large to keep: the rest is the plain search.
            bKeep = false;
            std::vector<char>().swap(Listing.Names);
            if (bFound) break;
            continue;
        }
        Listing.Names.insert(Listing.Names.end(), pEntry->d_name, pEntry->d_name + Length);
        ++NumNames;
    }
    closedir(pFolder);
    if (!bKeep) return bFound;

    Listing.Device = Status.st_dev;
    Listing.Inode = Status.st_ino;
    Listing.Modified = Status.st_mtim;
    Listing.Changed = Status.st_ctim;
    Listing.LastUse = ++Listings.Clock;
    Listing.Names.shrink_to_fit();
    Listing.Index(NumNames);
    if (Listings.Kept.size() < kHalMaxFolderListings)
        Listings.Kept.push_back(std::move(Listing));
    else
    {
        SListing* pOldest = &Listings.Kept[0];
        for (SListing& Kept : Listings.Kept)
            if (Kept.LastUse < pOldest->LastUse) pOldest = &Kept;
        *pOldest = std::move(Listing);
    }
    return bFound;
}
} // namespace

bool HalIsFolderListingSettled(const timespec& Modified, const timespec& Changed, const timespec& Now)
{
    return IsSettledSince(Modified, Now) && IsSettledSince(Changed, Now);
}

bool HalFindNameIgnoringCase(const char* Folder, char* Name)
{
    if (!Folder || !Name || !*Name) return false;
    struct stat Status;
    if (stat(Folder, &Status) != 0 || !S_ISDIR(Status.st_mode)) return false;
    SListings& All = Listings();
    std::lock_guard<std::mutex> Guard(All.Lock);
    for (size_t i = 0; i < All.Kept.size(); ++i)
    {
        SListing& Listing = All.Kept[i];
        if (Listing.Device != Status.st_dev || Listing.Inode != Status.st_ino) continue;
        if (!SameTime(Listing.Modified, Status.st_mtim) || !SameTime(Listing.Changed, Status.st_ctim))
        {
            // The folder changed since it was read (or is another folder on the same inode): read it again.
            All.Kept.erase(All.Kept.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
        Listing.LastUse = ++All.Clock;
        const char* Found = Listing.Find(Name);
        if (!Found) return false;
        memcpy(Name, Found, strlen(Name));
        return true;
    }
    return ReadFolder(All, Folder, Name);
}

u32 HalGetNumFolderListings()
{
    SListings& All = Listings();
    std::lock_guard<std::mutex> Guard(All.Lock);
    return static_cast<u32>(All.Kept.size());
}

void HalForgetFolderListings()
{
    SListings& All = Listings();
    std::lock_guard<std::mutex> Guard(All.Lock);
    All.Kept.clear();
}
