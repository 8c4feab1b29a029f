// The stand-in text substitutions.
#include "editors/TextSubstitutionList.h"

// Keeps keys and values in two parallel arrays, where the same index in both makes a pair, so they
// have to grow together. Add copies its texts into new strings that the list owns and the
// destructor deletes.
CTextSubstitutionList::~CTextSubstitutionList()
{
    for (u32 i = 0; i < m_Keys.GetNumItems(); ++i)
    {
        delete m_Keys[i];
        delete m_Values[i];
    }
}

void CTextSubstitutionList::Add(const char* Key, const CJString& Value)
{
    m_Keys.Add(JNEW CJString(Key));
    m_Values.Add(JNEW CJString(Value));
}

void CTextSubstitutionList::Add(const char* Key, int Value)
{
    CJString Text;
    Text.Format("%d", Value);
    Add(Key, Text);
}

const CJString* CTextSubstitutionList::Find(const char* Key) const
{
    for (u32 i = 0; i < m_Keys.GetNumItems(); ++i)
        if (m_Keys[i]->Compare(Key) == 0) return m_Values[i];
    return nullptr;
}
