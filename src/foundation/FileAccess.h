// Whether a file may be written before anything is written to it.
#pragma once

// STAND-IN: entries of mounted archives are not asked (no archive decides yet); plain files only.
// True when the file, or its folder when the file does not exist, can be written. Names are below the data root
// unless Flags has CFile::modeAbsolutePath.
bool CanWriteFile(const char* Name, int Flags);
