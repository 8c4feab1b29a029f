// Localised texts: an English text and its translation held side by side.
// STAND-IN: the localisation table is not built yet; Localize copies the English text without translating it.
#pragma once

#include "foundation/JString.h"

class CEnglishAndLocalizedString
{
public:
    // Copies the English text into the localised slot and translates it.
    void Localize() { m_Localized = m_English; }

    CJString m_English;
    CJString m_Localized;
};
