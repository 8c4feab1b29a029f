// Helpers of the property tests: value blocks as base addresses, text and binary forms in memory.
#pragma once

#include "object/Object.h"
#include "properties/Property.h"

#include <string>

// A plain struct handed to descriptors as the base address their member offsets are relative to.
template <class T> CObject* AsBase(T* pBlock)
{
    return reinterpret_cast<CObject*>(pBlock);
}

// The object's text form, with its class name, as a stream that drops references writes it.
std::string TextOf(CObject* pObject);
// An object read from its text form; null when the read fails.
CObject* ObjectFromText(const std::string& Text);
// One property's text line(s) after "Name=", as the object writer writes them at indentation 0.
std::string ValueTextOf(const CProperty& Property, const CObject* pBase);
// Sets the property from a text line and the lines after it, as the object reader would.
void SetFromLines(CProperty& Property, CObject* pBase, const std::string& Value, const std::string& FollowingLines);
// One property's binary form.
std::string BinaryOf(const CProperty& Property, const CObject* pBase);
// Reads one property's binary form from Bytes; false when its reader refuses.
bool ReadBinaryFrom(CProperty& Property, CObject* pBase, const std::string& Bytes);
