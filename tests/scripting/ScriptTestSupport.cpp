// The scripting tests' fixture.
#include "ScriptTestSupport.h"

#include "math/Random.h"
#include "sprites/Sprite.h"

void ScriptTest::SetUp()
{
    m_pPlayfield.reset(JNEW CPlayfield);
    SetPlayfield(m_pPlayfield.get());
    ScriptTestLog().clear();
    // A fixed seed makes random choices come out the same in each run.
    g_Random.Seed(12345);
}

void ScriptTest::TearDown()
{
    // The playfield is destroyed while it is still the current one, and only then unset.
    m_pPlayfield.reset();
    SetPlayfield(nullptr);
    ScriptTestLog().clear();
}

CObject* ScriptTest::ReadObject(const std::string& Text)
{
    std::string Lines;
    for (char c : Text)
    {
        // The tests write "\n", and the object reader is given "\r\n" line ends.
        if (c == '\n') Lines += '\r';
        Lines += c;
    }
    return CObject::CreateFromText(Lines.data(), static_cast<int>(Lines.size()));
}

void ScriptTest::Tick(CBrickBase* pBrick, int Count)
{
    for (int i = 0; i < Count; ++i)
        pBrick->Update(pBrick->GetSprite(), 0);
}

std::vector<std::string> ScriptTest::TakeLog()
{
    std::vector<std::string> Log;
    Log.swap(ScriptTestLog());
    return Log;
}
