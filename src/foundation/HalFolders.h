// Platform folders and paths: letter-case correction against the disk, folder creation, write permission.
#pragma once

// Paths accept '/' and '\\' as separators; every separator a function walks past is rewritten as '/'.

// Replaces the last component of Path by the name stored on disk that equals it ignoring letter case. False when
// the folder cannot be read or holds no such name.
bool HalFixPathComponentCase(char* Path);
// Corrects, in place, the letter case of every component that does not exist as written. True when the corrected
// path exists; false leaves the components found so far corrected.
bool HalFixPathCase(char* Path);
// Whether Path exists in any letter case.
bool HalDoesFileExist(const char* Path);
// Creates every missing folder along Path, the last component included, with mode 0700.
bool HalCreateFolderPath(const char* Path);
// True when Path exists (in any letter case) and cannot be written.
bool HalIsFileReadOnly(const char* Path);
// Clears the three write-permission bits, or gives the owner write permission back.
void HalSetFileReadOnly(const char* Path, bool ReadOnly);
