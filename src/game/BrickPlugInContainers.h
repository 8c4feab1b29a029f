// The plug-in containers: the proxy base, the sequence that runs its steps one after another and the simultaneous
// group that runs all its children (every brick's own list); and the action that advances the sequences of bricks.
#pragma once

#include "foundation/ArrayPOD.h"
#include "game/Action.h"
#include "game/BrickPlugIn.h"
#include "game/ScriptTarget.h"

// Passes every plug-in call on to its children, skipping empty ones and asking the count again before each child.
// Messages, updates, starts, post-updates and drawing reach the active children; SetBrick and the editor drawing
// reach all.
class CBrickPlugInProxy : public CBrickPlugIn
{
    DECLARE_CLASS_INFO(CBrickPlugInProxy)
    static void DeclareProperties();

public:
    CBrickPlugInProxy() = default;

    void OnMessage(CMessage* pMessage) override;
    void SetBrick(CBrickBase* pBrick) override;
    void Update(CBrickPlugInUpdateContext* pContext) override;
    void Start(CBrickPlugInStartContext* pContext) override;
    // Ends at once, touching nothing more, when a child sets the stop word.
    void PostUpdate(CBrickPlugInPostUpdateContext* pContext) override;
    void DrawEditorInfo(CBrickPlugInEditorDrawContext* pContext) override;
    void Draw(CBrickPlugInDrawContext* pContext) override;

    virtual u32 GetNumPlugIns() = 0;
    virtual CBrickPlugIn* GetPlugIn(u32 Index) = 0;
    virtual u32 GetNumActivePlugIns() { return GetNumPlugIns(); }
    virtual CBrickPlugIn* GetActivePlugIn(u32 Index) { return GetPlugIn(Index); }
};

// Runs its steps one after another, each until it reports done; a new step first updates in the next tick.
class CBrickPlugInSequence : public CBrickPlugInProxy
{
    DECLARE_CLASS_INFO(CBrickPlugInSequence)
    static void DeclareProperties();

public:
    enum
    {
        kRepeatSequence = 0,
        kStop = 1
    };

    CBrickPlugInSequence();
    ~CBrickPlugInSequence() override;

    void OnMessage(CMessage* pMessage) override;
    void Update(CBrickPlugInUpdateContext* pContext) override;
    void Start(CBrickPlugInStartContext* pContext) override;

    u32 GetNumPlugIns() override { return m_PlugIns.GetNumItems(); }
    CBrickPlugIn* GetPlugIn(u32 Index) override { return Index < m_PlugIns.GetNumItems() ? m_PlugIns[Index] : nullptr; }
    u32 GetNumActivePlugIns() override { return m_CurrentStepIndex < m_PlugIns.GetNumItems() ? 1 : 0; }
    CBrickPlugIn* GetActivePlugIn(u32) override
    {
        return m_CurrentStepIndex < m_PlugIns.GetNumItems() ? m_PlugIns[m_CurrentStepIndex] : nullptr;
    }

    void AdvanceStep();

    CArrayPOD<CBrickPlugIn*> m_PlugIns;
    s32 m_WhenDone = kRepeatSequence;
    u32 m_CurrentStepIndex = 0;
};

// Runs all its children at once; every brick keeps one as its property "PlugIns".
class CBrickPlugInSimultaneous : public CBrickPlugInProxy
{
    DECLARE_CLASS_INFO(CBrickPlugInSimultaneous)
    static void DeclareProperties();

public:
    CBrickPlugInSimultaneous();
    ~CBrickPlugInSimultaneous() override;

    u32 GetNumPlugIns() override { return m_PlugIns.GetNumItems(); }
    CBrickPlugIn* GetPlugIn(u32 Index) override { return Index < m_PlugIns.GetNumItems() ? m_PlugIns[Index] : nullptr; }

    // Appends pPlugIn (owned from now on) and gives it this list's brick.
    void AddPlugIn(CBrickPlugIn* pPlugIn);
    // Takes the first child equal to pPlugIn out of the list without deleting it.
    void RemovePlugIn(CBrickPlugIn* pPlugIn);
    // Deletes every child; then takes over the children of a simultaneous group (deleting the emptied group), or
    // holds pPlugIn as the only child, also when it is null. Does not call SetBrick.
    void SetPlugIns(CBrickPlugIn* pPlugIn);

    CArrayPOD<CBrickPlugIn*> m_PlugIns;
};

// Sends "AdvanceToNextItemInSequence" to every brick the reference names, in brick-list order; sets the handled word
// when one of them consumed it.
class CAdvanceToNextItemInSequence : public CAction
{
    DECLARE_CLASS_INFO(CAdvanceToNextItemInSequence)
    static void DeclareProperties();

public:
    CAdvanceToNextItemInSequence();
    ~CAdvanceToNextItemInSequence() override;
    void DoExecute(u32* pHandled) override;

    CScriptReferenceToTarget m_BrickWithSequence;
};
