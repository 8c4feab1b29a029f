// CTextSubstitutionList: placeholders in texts and what replaces them (results on end screens, overlay texts).
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"

class CTextSubstitutionList
{
public:
    CTextSubstitutionList() = default;
    ~CTextSubstitutionList();
    CTextSubstitutionList(const CTextSubstitutionList&) = delete;
    CTextSubstitutionList& operator=(const CTextSubstitutionList&) = delete;

    void Add(const CJString& Placeholder, const CJString& Replacement);
    // The number is written with thousands separators (1,234,567); pass text for plain digits.
    void Add(const CJString& Placeholder, int Number);
    void Add(const char* Placeholder, const CJString& Replacement) { Add(CJString(Placeholder), Replacement); }
    void Add(const char* Placeholder, const char* Replacement) { Add(CJString(Placeholder), CJString(Replacement)); }
    void Add(const char* Placeholder, int Number) { Add(CJString(Placeholder), Number); }

    // Text with the pairs applied in the order added; each pair replaces every occurrence of its placeholder (case
    // matters) and its inserted replacement is not searched again by the same pair, only by later ones.
    CJString Substitute(const CJString& Text) const;
    static CJString SubstituteOne(const CJString& Text, const CJString& Placeholder, const CJString& Replacement);

    u32 GetNumItems() const { return m_Placeholders.GetNumItems(); }
    const CJString& GetPlaceholder(u32 Index) const { return *m_Placeholders[Index]; }
    const CJString& GetReplacement(u32 Index) const { return *m_Replacements[Index]; }

private:
    CArrayPOD<CJString*> m_Placeholders;
    CArrayPOD<CJString*> m_Replacements;
};
