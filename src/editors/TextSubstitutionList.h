// CTextSubstitutionList: key texts of a slide and what replaces them.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"

// STAND-IN: Front end 2 builds the text substitutions (the slide show draws its overlay texts through them). This
// one keeps the pairs in the order added; numbers are kept as their decimal text.
class CTextSubstitutionList
{
public:
    CTextSubstitutionList() = default;
    ~CTextSubstitutionList();
    CTextSubstitutionList(const CTextSubstitutionList&) = delete;
    CTextSubstitutionList& operator=(const CTextSubstitutionList&) = delete;

    void Add(const char* Key, const CJString& Value);
    void Add(const char* Key, int Value);
    u32 GetNumItems() const { return m_Keys.GetNumItems(); }
    const CJString& GetKey(u32 Index) const { return *m_Keys[Index]; }
    const CJString& GetValue(u32 Index) const { return *m_Values[Index]; }
    // The value of the first pair with Key; null when there is none.
    const CJString* Find(const char* Key) const;

private:
    CArrayPOD<CJString*> m_Keys;
    CArrayPOD<CJString*> m_Values;
};
