// CheatList: matching typed characters against the code words.
#include "shell/Cheat.h"

#include "foundation/Debug.h"
#include "shell/KeyboardState.h"

#include <cctype>

namespace
{
// Upper case of a character code of any size; codes outside a byte stay as they are.
int ToUpper(int Character)
{
    return Character >= 0 && Character <= 255 ? std::toupper(static_cast<unsigned char>(Character)) : Character;
}

int OnTypedCharacter(void* pContext, int Character)
{
    static_cast<CheatList*>(pContext)->OnCharacter(Character);
    return 0; // not consumed: the character still reaches the typed-character queue
}

// Built before the program's entry runs, so that the words are heard from the first typed character.
CheatList* const g_pCheatList = CheatList::Instance();
} // namespace

CheatList* CheatList::Instance()
{
    static CheatList List;
    return &List;
}

CheatList::~CheatList()
{
    while (m_pFirst)
    {
        SEntry* pNext = m_pFirst->pNext;
        delete m_pFirst;
        m_pFirst = pNext;
    }
}

void CheatList::Add(const char* Word, Action pAction)
{
    if (!Word || !*Word) return;
    m_pFirst = JNEW SEntry{Word, pAction, m_pFirst, Word};
    if (!m_bListening)
    {
        m_bListening = true;
        KeyboardState::Instance().AddTypedCharHook(OnTypedCharacter, this);
    }
}

void CheatList::OnCharacter(int Character)
{
    if (!m_bEnabled) return;
    const int Upper = ToUpper(Character);
    for (SEntry* pEntry = m_pFirst; pEntry; pEntry = pEntry->pNext)
    {
        if (ToUpper(static_cast<unsigned char>(*pEntry->pMatch)) == Upper)
        {
            if (*++pEntry->pMatch == '\0')
            {
                pEntry->pMatch = pEntry->pWord;
                if (pEntry->pAction) pEntry->pAction();
            }
        }
        else
        {
            pEntry->pMatch = pEntry->pWord;
        }
    }
}
