// CAction and its kinds: play a sound, and the containers that run their entries all at once, one at random, in
// order or in a shuffled order.
#pragma once

#include "foundation/ArrayPOD.h"
#include "object/Object.h"

class CFrameInterface;

// What the level editor hands an action to draw its hints with.
struct CActionEditorDrawInfo
{
    CFrameInterface* m_pDest = nullptr;
};

// The base of every scripted action. Callers run an action through Execute with the address of a handled word
// that they set to 0; the same address travels through every nested execution, and an action sets the word to 1
// when a receiver handled what it sent.
class CAction : public CObject
{
    DECLARE_CLASS_INFO(CAction)
    static void DeclareProperties();

public:
    enum
    {
        // One object runs at most this many levels deep inside its own execution.
        kMaxExecuteDepth = 4,
        // Executions of all actions in progress at once: stops chains through many bricks, each of whose triggers
        // runs an action of its own.
        kMaxExecutionsInProgress = 64
    };

    CAction() = default;

    virtual void DoExecute(u32* pHandled) = 0;
    // Runs DoExecute unless this object is already kMaxExecuteDepth levels deep in its own execution or
    // kMaxExecutionsInProgress executions are under way; a refused call does nothing at all.
    void Execute(u32* pHandled);
    virtual void DrawEditorInfo(CActionEditorDrawInfo*) {}

    static u32 GetNumExecutionsInProgress() { return s_NumExecutionsInProgress; }

    u32 m_ExecuteDepth = 0;

private:
    static u32 s_NumExecutionsInProgress;
};

// Plays one sound of the game's sound list; an index outside the list plays nothing.
class CActionPlaySound : public CAction
{
    DECLARE_CLASS_INFO(CActionPlaySound)
    static void DeclareProperties();

public:
    CActionPlaySound();
    ~CActionPlaySound() override;
    void DoExecute(u32* pHandled) override;

    u32 m_Sound = 0;
};

// A list of owned actions (entries may be empty). Abstract: the kinds below decide which entries run.
class CActionMultipleActions : public CAction
{
    DECLARE_CLASS_INFO(CActionMultipleActions)
    static void DeclareProperties();

public:
    CActionMultipleActions();
    ~CActionMultipleActions() override;

    // Appends pAction (owned from now on).
    void AddAction(CAction* pAction);
    CAction* GetAction(u32 Index) const { return Index < m_pActions.GetNumItems() ? m_pActions[Index] : nullptr; }
    u32 GetNumActions() const { return m_pActions.GetNumItems(); }

    // The class's display name, then the display names of the set entries in brackets: Sequence(Play Sound,...).
    void GetDescription(CJString* pText, const char* Strip) override;
    void DrawEditorInfo(CActionEditorDrawInfo* pInfo) override;

    CArrayPOD<CAction*> m_pActions;
};

// Runs every set entry in list order.
class CActionSimultaneousActions : public CActionMultipleActions
{
    DECLARE_CLASS_INFO(CActionSimultaneousActions)
    static void DeclareProperties() {}

public:
    CActionSimultaneousActions();
    ~CActionSimultaneousActions() override;
    void DoExecute(u32* pHandled) override;
};

// Runs one entry drawn from the game's random generator at every execution.
class CActionRandomAction : public CActionMultipleActions
{
    DECLARE_CLASS_INFO(CActionRandomAction)
    static void DeclareProperties() {}

public:
    CActionRandomAction();
    ~CActionRandomAction() override;
    void DoExecute(u32* pHandled) override;
};

// Runs the next entry in order at every execution; at the end of the list "When Done" decides.
class CActionSequence : public CActionMultipleActions
{
    DECLARE_CLASS_INFO(CActionSequence)
    static void DeclareProperties();

public:
    enum
    {
        kRepeatSequence = 0,
        kRepeatLastAction = 1,
        kDoNothing = 2
    };

    CActionSequence();
    ~CActionSequence() override;
    void DoExecute(u32* pHandled) override;
    // Called when the sequence (re)starts at its first entry.
    virtual void OnSequenceRestart() {}

    u32 m_NextActionIndex = 0;
    s32 m_WhenDone = kRepeatSequence;
};

// A sequence whose entries are put in a new random order whenever it starts over.
class CActionShuffledSequence : public CActionSequence
{
    DECLARE_CLASS_INFO(CActionShuffledSequence)
    static void DeclareProperties() {}

public:
    CActionShuffledSequence();
    ~CActionShuffledSequence() override;
    void OnSequenceRestart() override;
};
