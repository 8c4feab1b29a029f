// The registry of global texts to translate.
#include "foundation/LocalizedString.h"

#include "foundation/List.h"

namespace
{
struct CStringAnnotationPair
{
    CJString* pText;
    const char* pNote;
    const char* pExtra;
    // Compares addresses only, so two texts that both read ":" stay separate entries, and a search
    // needs no notes.
    bool operator==(const CStringAnnotationPair& Other) const { return pText == Other.pText; }
};

CList<CStringAnnotationPair>& Registry()
{
    // Built on first call, so a global text in another file can register during start-up, whatever
    // order the files' globals are constructed in.
    static CList<CStringAnnotationPair> s_Registry;
    return s_Registry;
}
} // namespace

void RegisterStringToLocalize(CJString* pText, const char* Note, const char* Extra)
{
    if (!pText || pText->IsEmpty()) return;
    Registry().Add(CStringAnnotationPair{pText, Note, Extra});
}

void UnregisterStringToLocalize(CJString* pText)
{
    CList<CStringAnnotationPair>& Strings = Registry();
    const int Index = Strings.Find(CStringAnnotationPair{pText, nullptr, nullptr});
    // A text that was empty at registration was never added, so finding no entry is normal here.
    if (Index >= 0) Strings.RemoveAt(static_cast<u32>(Index));
}

CLocalizedString::CLocalizedString(const char* English, const char* Note, const char* Extra)
    : m_Text(English), m_pEnglish(English)
{
    RegisterStringToLocalize(&m_Text, Note, Extra);
}

CLocalizedString::~CLocalizedString()
{
    // Runs before m_Text is destroyed, so the registry keeps no pointer to a dead text.
    UnregisterStringToLocalize(&m_Text);
}

void ForEachStringToLocalize(void (*Visit)(CJString* pText, const char* Note, void* pContext), void* pContext)
{
    CList<CStringAnnotationPair>& Strings = Registry();
    // Visit gets the registered text itself, not a copy, and may rewrite it in place.
    for (u32 i = 0; i < Strings.GetNumItems(); ++i)
        Visit(Strings[i].pText, Strings[i].pNote, pContext);
}
