// Bricks by name and script positions.
#include "game/ScriptTarget.h"

#include "ScriptTestSupport.h"
#include "scripting/ScriptPosition.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"

#include <gtest/gtest.h>

namespace
{
using ScriptTargets = ScriptTest;

} // namespace

TEST_F(ScriptTargets, ANameMatchesIgnoringLetterCaseOnlyTheWholeName)
{
    const struct
    {
        const char* BrickName;
        bool bMatches;
    } kCases[] = {{"Gate", true}, {"GATE", true}, {"gate", true}, {"Gate2", false}, {"Gate ", false}, {"", false}};
    // A trailing space, an extra digit and an empty name each fail to match, so nothing is trimmed
    // and a common beginning is not enough.
    CScriptReferenceToTarget Gate;
    Gate.m_Name = "Gate";
    for (const auto& Case : kCases)
    {
        // The bricks stay on the playfield from one case to the next, so the searches below look
        // through all six and must find three.
        CTestBrickKind* pBrick = AddTestBrick(m_pPlayfield.get(), Case.BrickName, CFPoint());
        EXPECT_EQ(Gate.IsReferenceTo(pBrick), Case.bMatches) << '"' << Case.BrickName << '"';
    }
    CArrayPOD<CBrickBase*> Found;
    m_pPlayfield->FindBricksByReference(&Gate, Found);
    EXPECT_EQ(Found.GetNumItems(), 3u);
    // Emptied so that the next count comes from the search by name alone.
    Found.m_NumItems = 0;
    m_pPlayfield->FindBricksByName(CJString("gATE"), Found);
    EXPECT_EQ(Found.GetNumItems(), 3u);
}

TEST_F(ScriptTargets, AnEmptyNameFindsNothingEvenAmongUnnamedBricks)
{
    CTestBrickKind* pUnnamed = AddTestBrick(m_pPlayfield.get(), "", CFPoint());
    CScriptReferenceToTarget Empty;
    // Compared directly, an empty reference does match an unnamed brick. The playfield's searches
    // below refuse an empty name themselves, so scripts with a blank target do not hit every
    // unnamed brick.
    EXPECT_TRUE(Empty.IsReferenceTo(pUnnamed));
    EXPECT_EQ(m_pPlayfield->FindBrick(&Empty), nullptr);
    CArrayPOD<CBrickBase*> Found;
    m_pPlayfield->FindBricksByReference(&Empty, Found);
    m_pPlayfield->FindBricksByName(CJString(""), Found);
    EXPECT_EQ(Found.GetNumItems(), 0u);
}

TEST_F(ScriptTargets, TheEarlierOfTwoBricksIsFoundThenTheOtherOnceItIsGone)
{
    CScriptReferenceToTarget A;
    A.m_Name = "A";
    // Asked before any brick exists, so that a remembered miss would show up in the next lookup.
    EXPECT_EQ(m_pPlayfield->FindBrick(&A), nullptr);
    CTestBrickKind* pFirst = AddTestBrick(m_pPlayfield.get(), "A", CFPoint());
    // The second name differs only in case, so both bricks match and their order in the playfield
    // decides.
    CTestBrickKind* pSecond = AddTestBrick(m_pPlayfield.get(), "a", CFPoint());
    // A miss is looked up again once the brick exists.
    EXPECT_EQ(m_pPlayfield->FindBrick(&A), pFirst);
    pFirst->DestroySelf();
    m_pPlayfield->m_pBricks->DeleteSprite(pFirst->GetSprite());
    // The first brick has been deleted, so an answer remembered from the earlier lookup would be a
    // dangling pointer.
    EXPECT_EQ(m_pPlayfield->FindBrick(&A), pSecond);
}

TEST_F(ScriptTargets, RelativePointsStayOnTheStartingCellWhileTheBrickMoves)
{
    CTestBrickKind* pBrick = AddTestBrick(m_pPlayfield.get(), "A", CFPoint(100.0f, 200.0f));
    CScriptPositionPointRelativeToBrickStartingPosition Relative;
    Relative.m_Position = CFPoint(10.0f, -5.0f);
    // The starting cell's centre lies 34 right of and 23 below the point the brick was added at,
    // so x is 100 + 34 + 10 = 144 and y is 200 + 23 - 5 = 218.
    EXPECT_EQ(Relative.GetPosition(pBrick).x, 144.0f);
    EXPECT_EQ(Relative.GetPosition(pBrick).y, 218.0f);
    int bMoved = 0;
    const CFPoint Target(300.4f, -20.5f);
    pBrick->MoveTo(&Target, EBrickMove::Soft, 0, &bMoved);
    EXPECT_EQ(bMoved, 1);
    EXPECT_EQ(pBrick->GetSprite()->m_Position.x, 300.0f);
    // The move lands on whole pixels, and -20.5 becomes -21 rather than being cut towards zero to
    // -20.
    EXPECT_EQ(pBrick->GetSprite()->m_Position.y, -21.0f);
    EXPECT_EQ(Relative.GetPosition(pBrick).x, 144.0f);
    EXPECT_EQ(Relative.GetPosition(pBrick).y, 218.0f);
    // The editor keeps relative points in place when it moves their brick.
    const CFPoint Delta(-20.0f, 0.0f);
    Relative.OffsetBy(&Delta);
    // The offset is added to the relative point: 10 - 20 = -10.
    EXPECT_EQ(Relative.m_Position.x, -10.0f);

    CScriptPositionAbsolutePoint Absolute;
    Absolute.m_Position = CFPoint(7.0f, 8.0f);
    Absolute.OffsetBy(&Delta);
    // An absolute point ignores the offset and needs no brick, so null is accepted.
    EXPECT_EQ(Absolute.GetPosition(nullptr).x, 7.0f);
    EXPECT_EQ(Absolute.GetPosition(pBrick).y, 8.0f);
}

TEST_F(ScriptTargets, NamedPositionAnswersMinusOneThenTheCentreThenTheLastCentre)
{
    CScriptPositionNamedObject Named;
    Named.m_Reference.m_Name = "Target";
    // With no brick of that name, and none seen before, both coordinates are -1.
    EXPECT_EQ(Named.GetPosition(nullptr).x, -1.0f);
    EXPECT_EQ(Named.GetPosition(nullptr).y, -1.0f);
    CTestBrickKind* pBrick = AddTestBrick(m_pPlayfield.get(), "Target", CFPoint(100.0f, 200.0f));
    EXPECT_EQ(Named.GetPosition(nullptr).x, 134.0f);
    EXPECT_EQ(Named.GetPosition(nullptr).y, 223.0f);
    int bMoved = 0;
    const CFPoint Target(50.0f, 60.0f);
    pBrick->MoveTo(&Target, EBrickMove::Soft, 0, &bMoved);
    // The name is resolved again at each call, so the position follows the brick.
    EXPECT_EQ(Named.GetPosition(nullptr).x, 50.0f);
    pBrick->DestroySelf();
    m_pPlayfield->m_pBricks->DeleteSprite(pBrick->GetSprite());
    // With the brick gone the last centre is answered, not -1, so the object keeps state between
    // calls.
    EXPECT_EQ(Named.GetPosition(nullptr).x, 50.0f);
    EXPECT_EQ(Named.GetPosition(nullptr).y, 60.0f);
}

TEST_F(ScriptTargets, OlderClassNamesAndTheFlatNameKeyLoad)
{
    // The older class name in the text must produce an object of the present class, or Read would
    // return null.
    auto pRelative =
        Read<CScriptPositionPointRelativeToBrickStartingPosition>("CScriptedPosition\n{\nPosition=3.5,4\n}\n");
    ASSERT_TRUE(pRelative);
    EXPECT_EQ(pRelative->m_Position.x, 3.5f);
    // The flat key is stored in the nested reference, where the newer form below puts its name
    // too.
    auto pNamed = Read<CScriptPositionNamedObject>("CScriptPositionNammedObject\n{\nPosition Name=Gate\n}\n");
    ASSERT_TRUE(pNamed);
    EXPECT_STREQ(pNamed->m_Reference.m_Name.GetpChars(), "Gate");
    auto pNew = Read<CScriptPositionNamedObject>(
        "CScriptPositionNamedObject\n{\nPosition=CScriptReferenceToTarget\n{\nName=Door\n}\n}\n");
    ASSERT_TRUE(pNew);
    EXPECT_STREQ(pNew->m_Reference.m_Name.GetpChars(), "Door");
}
