// The registry of global texts to translate: every CLocalizedString (and any text registered by hand) until the
// translation table translates them at start-up.
#pragma once

#include "foundation/JString.h"

// Adds a text to the registry that Load translates; an empty text is not registered.
void RegisterStringToLocalize(CJString* pText, const char* Note, const char* Extra);
void UnregisterStringToLocalize(CJString* pText);

// A global constant text: English from construction, its translation once Load has run.
class CLocalizedString
{
public:
    explicit CLocalizedString(const char* English, const char* Note = nullptr, const char* Extra = nullptr);
    ~CLocalizedString();
    CLocalizedString(const CLocalizedString&) = delete;
    CLocalizedString& operator=(const CLocalizedString&) = delete;

    operator const CJString&() const { return m_Text; }
    const CJString& GetString() const { return m_Text; }
    const char* GetpChars() const { return m_Text.GetpChars(); }
    const char* GetEnglish() const { return m_pEnglish; }

private:
    CJString m_Text;
    const char* m_pEnglish;
};

// Calls Visit with every registered text and its note, in registration order.
void ForEachStringToLocalize(void (*Visit)(CJString* pText, const char* Note, void* pContext), void* pContext);
