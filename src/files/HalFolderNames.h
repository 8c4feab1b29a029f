// Names looked up in folders without regard to letter case, each folder's listing kept while the folder is unchanged.
#pragma once

#include "foundation/Types.h"

#include <ctime>

// Letter case is ignored on the ASCII letters only: every other byte must be equal.

// Writes over Name (one path component) the name held in Folder that equals it ignoring letter case; when several
// do, the first the folder lists. False, with Name as it was, when Folder cannot be read or holds no such name.
// A folder's listing is read in one pass and kept while its device, inode, modification and change times stay as
// they were, so looking up many names in one folder reads it once.
bool HalFindNameIgnoringCase(const char* Folder, char* Name);

// A listing read at Now is kept only when the folder's last change (both Modified and Changed) lies so far before
// Now that any later change must carry a later time, however coarse the file system's clock.
bool HalIsFolderListingSettled(const timespec& Modified, const timespec& Changed, const timespec& Now);

// At most this many listings are kept, the least recently used dropped first. A folder of more entries, or of more
// bytes of names, is read anew for every look-up.
constexpr u32 kHalMaxFolderListings = 16;
constexpr u32 kHalMaxListedEntries = 10000;
constexpr u32 kHalMaxListedNameBytes = 512 * 1024;

// How many listings are kept now.
u32 HalGetNumFolderListings();
// Drops every kept listing.
void HalForgetFolderListings();
