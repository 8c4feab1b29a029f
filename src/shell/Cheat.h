// CheatList: code words typed during play, each running an action when it is completed.
#pragma once

class CheatList
{
public:
    typedef void (*Action)();

    // Built on first use (also before the program's entry runs), destroyed at exit.
    static CheatList* Instance();
    ~CheatList();
    CheatList(const CheatList&) = delete;
    CheatList& operator=(const CheatList&) = delete;

    // Word is not copied and must outlive the list (string constants). The word added last is tested first. The
    // first Add also starts listening to the keyboard's typed characters.
    void Add(const char* Word, Action pAction);
    // Disabling keeps every partial match; enabling goes on from there. Off after construction.
    void Enable() { m_bEnabled = true; }
    void Disable() { m_bEnabled = false; }
    bool IsEnabled() const { return m_bEnabled; }
    // Matches ignore case and must be consecutive: any other character, even the word's own first letter, sets
    // the word back to its start.
    void OnCharacter(int Character);

private:
    CheatList() = default;
    struct SEntry
    {
        const char* pWord;
        Action pAction;
        SEntry* pNext;
        const char* pMatch;
    };
    SEntry* m_pFirst = nullptr;
    bool m_bEnabled = false;
    bool m_bListening = false;
};
