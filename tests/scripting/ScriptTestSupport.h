// The scripting tests' fixture: a playfield of its own with the round in play, the test log emptied, and objects
// read from their text form.
#pragma once

#include "game/Playfield.h"
#include "object/Object.h"
#include "support/ScriptTestKinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class ScriptTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Reads an object from its text form; lines end in "\n" here.
    template <class T> std::unique_ptr<T> Read(const std::string& Text)
    {
        CObject* pObject = ReadObject(Text);
        T* pTyped = DynamicCast<T>(pObject);
        if (!pTyped) delete pObject;
        return std::unique_ptr<T>(pTyped);
    }
    static CObject* ReadObject(const std::string& Text);
    // One update of the brick's sprite behaviours.
    static void Tick(CBrickBase* pBrick, int Count = 1);
    // Log entries since the last call.
    std::vector<std::string> TakeLog();

    std::unique_ptr<CPlayfield> m_pPlayfield;
};
