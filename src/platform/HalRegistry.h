// Registry emulation: values addressed by a key path and a value name, kept as files below Registry/ in the user
// data folder.
#pragma once

#include "foundation/JString.h"

// A key path's levels are separated by '\\' or '/'; each level, and the value name, is one escaped path level
// (as in the settings store), so no key or value name leads outside Registry/. A value file holds the text alone,
// or the number in decimal. Writes replace the file whole, so a failed write keeps the old value.

// The value's text, empty when it does not exist. *pFound (when given) becomes 1 when the whole file was read.
CJString RegistryReadString(const char* KeyPath, const char* ValueName, int* pFound);
// True when the whole text was stored (the empty text included).
bool RegistryWriteString(const char* KeyPath, const char* ValueName, const char* Value);
// The value as a decimal number, saturated at the ends of int; 0 when missing or not a number. *pFound becomes 1
// when a number was read.
int RegistryReadInt(const char* KeyPath, const char* ValueName, int* pFound);
bool RegistryWriteInt(const char* KeyPath, const char* ValueName, int Value);
bool RegistryKeyExists(const char* KeyPath);
// Creates the key and every missing key above it.
bool RegistryCreateKey(const char* KeyPath);
