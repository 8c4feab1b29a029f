// Small helpers shared by the CJString tests: 16-bit strings from character lists and the characters of a string.
#pragma once

#include "foundation/JString.h"

#include <initializer_list>
#include <vector>

inline CJString Wide(std::initializer_list<u16> Chars)
{
    std::vector<u16> Text(Chars);
    Text.push_back(0);
    return CJString(Text.data());
}

inline std::vector<int> CharsOf(const CJString& S)
{
    std::vector<int> Chars;
    for (int i = 0; i < S.GetLen(); ++i)
        Chars.push_back(S.GetAt(i));
    return Chars;
}
