// Text substitutions: the list of placeholder pairs and applying them to a text.
#include "foundation/TextSubstitutionList.h"

// Placeholders and replacements sit in two parallel arrays that own heap copies; each Add appends
// to both, so one index serves a pair here and in Substitute.
CTextSubstitutionList::~CTextSubstitutionList()
{
    for (u32 i = 0; i < m_Placeholders.GetNumItems(); ++i)
    {
        delete m_Placeholders[i];
        delete m_Replacements[i];
    }
}

void CTextSubstitutionList::Add(const CJString& Placeholder, const CJString& Replacement)
{
    // Copied because the const char* overloads pass temporaries that die when the call returns.
    m_Placeholders.Add(JNEW CJString(Placeholder));
    m_Replacements.Add(JNEW CJString(Replacement));
}

void CTextSubstitutionList::Add(const CJString& Placeholder, int Number)
{
    CJString Text;
    Text.FormatThousands(Number);
    Add(Placeholder, Text);
}

CJString CTextSubstitutionList::Substitute(const CJString& Text) const
{
    CJString Result(Text);
    // Each pass searches the previous result: with A to B, then B to C, "A" becomes "C"; added in
    // reverse, "B".
    for (u32 i = 0; i < m_Placeholders.GetNumItems(); ++i)
        Result.ReplaceAll(*m_Placeholders[i], *m_Replacements[i]);
    return Result;
}

CJString CTextSubstitutionList::SubstituteOne(const CJString& Text, const CJString& Placeholder,
                                              const CJString& Replacement)
{
    CTextSubstitutionList List;
    List.Add(Placeholder, Replacement);
    return List.Substitute(Text);
}
