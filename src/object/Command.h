// Commands: small objects that do one thing when executed; command lists and the deferred command queue.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/PooledClassBase.h"
#include "math/FPoint.h"

class CCommand : public CPooledClassBase
{
public:
    virtual void Execute() = 0;
    virtual bool IsEnabled() { return true; }
    virtual bool HasEnableTest() { return false; }
    virtual int GetReserved() { return 0; }
};

// Owns its commands and executes them in order.
class CMultipleCommands : public CCommand
{
public:
    explicit CMultipleCommands(CCommand* pFirst = nullptr);
    // Deletes the members from the last to the first.
    ~CMultipleCommands() override;
    void Add(CCommand* pCommand) { m_Commands.Add(pCommand); }
    // Members appended while executing run in the same pass.
    void Execute() override;
    bool IsEnabled() override;
    bool HasEnableTest() override;
    u32 GetNumCommands() const { return m_Commands.GetNumItems(); }

private:
    CArrayPOD<CCommand*> m_Commands;
};

// Calls a member function of an object; an optional second member tells whether the command is enabled.
template <class T> class CObjectFunctionCommand : public CCommand
{
public:
    typedef void (T::*ExecuteFunction)();
    typedef bool (T::*EnableFunction)();
    CObjectFunctionCommand(T* pObject, ExecuteFunction pExecute, EnableFunction pEnable = nullptr)
        : m_pObject(pObject), m_pExecute(pExecute), m_pEnable(pEnable)
    {
    }
    void Execute() override { (m_pObject->*m_pExecute)(); }
    bool IsEnabled() override { return m_pEnable ? (m_pObject->*m_pEnable)() : true; }
    bool HasEnableTest() override { return m_pEnable != nullptr; }

private:
    T* m_pObject;
    ExecuteFunction m_pExecute;
    EnableFunction m_pEnable;
};

// Calls a member function of an object with a point stored at construction.
template <class T> class CObjectCFPointFunctionCommand : public CCommand
{
public:
    typedef void (T::*ExecuteFunction)(CFPoint);
    CObjectCFPointFunctionCommand(T* pObject, ExecuteFunction pExecute, const CFPoint& Argument)
        : m_pObject(pObject), m_pExecute(pExecute), m_Argument(Argument)
    {
    }
    void Execute() override { (m_pObject->*m_pExecute)(m_Argument); }

private:
    T* m_pObject;
    ExecuteFunction m_pExecute;
    CFPoint m_Argument;
};

// Runs commands after a delay, a given number of times, driven by the game's update.
class CCommandQueue
{
public:
    static CCommandQueue& Instance();
    ~CCommandQueue();

    // Takes ownership of pCommand. The first run is Delay seconds from now, the next ones every Delay seconds.
    void Add(CCommand* pCommand, float Delay, int Count);
    // Advances every entry by Dt seconds, runs what became due (several times when Dt spans several intervals),
    // then deletes the entries with no runs left.
    void Update(float Dt);
    // Runs every entry's remaining executions at once and empties the queue.
    void ExecuteAllNow();
    bool HasPendingCommands() const { return m_Entries.GetNumItems() > 0; }

private:
    struct SEntry
    {
        CCommand* pCommand;
        float Interval;
        float Remaining;
        int NumLeft;
    };
    void DeleteEntry(u32 Index);

    CArrayPOD<SEntry*> m_Entries;
};
