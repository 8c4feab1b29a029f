// Brick plug-ins on a test brick: the brick's update order, containers, the advance action and the triggers.
#include "game/BrickPlugInContainers.h"

#include "ScriptTestSupport.h"
#include "scripting/TriggerPlugIns.h"
#include "sprites/LayeredSprite.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Builds test bricks from script text, so a brick from MakeBrick has also gone through the text
// reader. Test and Sequence each return one entry, the caller joins entries, and MakeBrick wraps
// them in the brick's root list. The tests then drive the brick with Tick and compare the shared
// log, or call a plug-in directly when they need the words in its context. Item counts are written
// from the arguments, so a Count must equal the number of entries passed with it.
class PlugIns : public ScriptTest
{
protected:
    // A test brick named Name on the playfield whose root list holds the children given in text form.
    CTestBrickKind* MakeBrick(const char* Name, const std::string& Children, int Count)
    {
        // The three closing braces end the array, the group and the brick, in that order, so
        // Children must consist of complete entries that close their own braces.
        std::string Text = "CTestBrickKind\n{\nName=" + std::string(Name) +
                           "\nPlugIns=CBrickPlugInSimultaneous\n{\nSimultaneous PlugIns=Array\n{\nItem Count=" +
                           std::to_string(Count) + "\n" + Children + "}\n}\n}\n";
        CTestBrickKind* pBrick = DynamicCast<CTestBrickKind>(ReadObject(Text));
        // Text that does not read as a CTestBrickKind gives null, which is why callers assert on
        // the result before they use it.
        if (!pBrick) return nullptr;
        CLayeredSprite* pSprite = JNEW CLayeredSprite;
        pBrick->AttachToSprite(pSprite);
        // Being in the playfield's list is what lets a script reference find the brick by its name
        // later.
        m_pPlayfield->m_pBricks->AddSprite(pSprite);
        return pBrick;
    }
    static std::string Test(const char* Id, int DoneAfter = 0, int Stop = 0,
                            const char* Element = "Simultaneous PlugIn")
    {
        // With Done After=1 the plug-in reports done at its first update; a step left at 0 stays
        // current until something else moves the sequence on. Element is the key of the array
        // entry, so it must suit the array the text is put in.
        return std::string(Element) + "=CTestPlugIn\n{\nId=" + Id + "\nDone After=" + std::to_string(DoneAfter) +
               "\nStop=" + std::to_string(Stop) + "\n}\n";
    }
    static std::string Sequence(const char* WhenDone, const std::string& Steps, int Count,
                                const char* Element = "Simultaneous PlugIn")
    {
        // WhenDone is the script's own wording, such as Stop or Repeat Sequence. The steps inside
        // must have been made with "Step" as their element, while the sequence itself takes the
        // root list's key by default.
        return std::string(Element) + "=CBrickPlugInSequence\n{\nWhen Done=" + WhenDone +
               "\nSteps=Array\n{\nItem Count=" + std::to_string(Count) + "\n" + Steps + "}\n}\n";
    }
    static CBrickPlugIn* Child(CBrickBase* pBrick, u32 Index) { return pBrick->m_PlugIns.GetPlugIn(Index); }
    static CBrickPlugInSequence* SequenceAt(CBrickBase* pBrick, u32 Index)
    {
        // Index counts entries of the root list, not nested steps. A child of another class gives
        // null.
        return DynamicCast<CBrickPlugInSequence>(Child(pBrick, Index));
    }
};

using Log = std::vector<std::string>;

// Runs updates of the plug-in from a start and answers the update numbers (1-based) at which its action ran.
std::vector<int> FiringUpdates(CBrickPlugIn* pPlugIn, CTestAction* pAction, int Updates, int* pFirstDone = nullptr)
{
    CBrickPlugInStartContext Start;
    pPlugIn->Start(&Start);
    std::vector<int> Firings;
    // Zero stands for "never reported done", which cannot clash with a real answer because updates
    // are numbered from 1.
    if (pFirstDone) *pFirstDone = 0;
    for (int i = 1; i <= Updates; ++i)
    {
        // A firing is noticed as a change in the action's own counter, so several executions
        // within one update would be listed once.
        const int Before = pAction->m_NumExecutions;
        // Each update gets a fresh context; a done word left from an earlier update would
        // otherwise be read again.
        CBrickPlugInUpdateContext Step;
        pPlugIn->Update(&Step);
        if (pAction->m_NumExecutions != Before) Firings.push_back(i);
        if (Step.m_bDone && pFirstDone && !*pFirstDone) *pFirstDone = i;
    }
    return Firings;
}
} // namespace

TEST_F(PlugIns, BrickStartsItsListOnceThenUpdatesAndPostUpdatesEveryTick)
{
    CTestBrickKind* pBrick = MakeBrick("A", Test("P", 1), 1);
    ASSERT_NE(pBrick, nullptr);
    // The plug-in reports done in the first of these two updates, so the second one shows what the
    // brick does with a root child that has finished.
    Tick(pBrick, 2);
    // A root plug-in that reports done keeps being updated: only containers react to the done word.
    EXPECT_EQ(TakeLog(), (Log{"P start", "P update", "P post", "P update", "P post"}));
    EXPECT_EQ(Child(pBrick, 0)->m_pBrick, pBrick);
}

TEST_F(PlugIns, OutOfPlayTheListIsStartedButNotUpdated)
{
    CTestBrickKind* pBrick = MakeBrick("A", Test("P"), 1);
    ASSERT_NE(pBrick, nullptr);
    m_pPlayfield->m_bRoundComplete = 1;
    // Three ticks, yet a single start: the list is started even though the round is complete, and
    // the later ticks do not start it again.
    Tick(pBrick, 3);
    EXPECT_EQ(TakeLog(), (Log{"P start"}));
    m_pPlayfield->m_bRoundComplete = 0;
    // Back in play the plug-in goes straight to its update, because the start it had while out of
    // play still counts.
    Tick(pBrick);
    EXPECT_EQ(TakeLog(), (Log{"P update", "P post"}));
}

TEST_F(PlugIns, TheStopWordEndsTheUpdateBeforeLaterPostUpdates)
{
    CTestBrickKind* pBrick = MakeBrick("A", Test("P", 0, 1) + Test("Q"), 2);
    ASSERT_NE(pBrick, nullptr);
    // A behaviour after the brick on its sprite is not updated either.
    CTestBrickKind* pNext = JNEW CTestBrickKind;
    // N is given an Id so that any call it received would show up in the log.
    pNext->m_PlugIns.AddPlugIn(JNEW CTestPlugIn);
    static_cast<CTestPlugIn*>(pNext->m_PlugIns.GetPlugIn(0))->m_Id = "N";
    pBrick->GetSprite()->AddAI(pNext);
    Tick(pBrick);
    // The stop word does not cut the updates short, since Q is still updated after P. What it cuts
    // off is everything after P's post-update: Q's post-update and N.
    EXPECT_EQ(TakeLog(), (Log{"P start", "Q start", "P update", "Q update", "P post"}));
}

TEST_F(PlugIns, RepeatingSequenceRestartsInTheSameTickAndANewStepFirstUpdatesNextTick)
{
    CTestBrickKind* pBrick =
        MakeBrick("A", Sequence("Repeat Sequence", Test("P", 1, 0, "Step") + Test("Q", 1, 0, "Step"), 2), 1);
    ASSERT_NE(pBrick, nullptr);
    // In the first tick P finishes, Q is started and takes the post-update without having been
    // updated. In the second tick Q finishes, the sequence wraps to P, starts it and gives it the
    // post-update.
    Tick(pBrick, 2);
    // The post-update goes to the step that is current after the update.
    EXPECT_EQ(TakeLog(), (Log{"P start", "P update", "Q start", "Q post", "Q update", "P start", "P post"}));
    CBrickPlugInSequence* pSequence = SequenceAt(pBrick, 0);
    ASSERT_NE(pSequence, nullptr);
    EXPECT_EQ(pSequence->m_CurrentStepIndex, 0u);
    // A repeating sequence never reports done to its parent.
    CBrickPlugInUpdateContext Step;
    // Called directly rather than through the brick, so the done word a parent would see can be
    // read from the context.
    pSequence->Update(&Step);
    EXPECT_EQ(Step.m_bDone, 0u);
}

TEST_F(PlugIns, StoppingSequenceStaysDoneAndItsStepsGetNothingMore)
{
    CTestBrickKind* pBrick = MakeBrick("A", Sequence("Stop", Test("P", 1, 0, "Step"), 1), 1);
    ASSERT_NE(pBrick, nullptr);
    CBrickPlugInSequence* pSequence = SequenceAt(pBrick, 0);
    ASSERT_NE(pSequence, nullptr);
    CBrickPlugInStartContext Start;
    // Started and updated without the brick, so the log expected below holds no post-updates.
    pSequence->Start(&Start);
    for (int i = 0; i < 3; ++i)
    {
        CBrickPlugInUpdateContext Step;
        // The first update finishes the only step. The second and third must report done again
        // without touching the step, so the log shows a single update.
        pSequence->Update(&Step);
        EXPECT_EQ(Step.m_bDone, 1u) << "update " << i;
    }
    EXPECT_EQ(TakeLog(), (Log{"P start", "P update"}));
    // Each advance message moves a finished sequence one further past its end, and is consumed.
    CMessage Advance(GetAdvanceToNextItemInSequenceMessageType());
    pSequence->OnMessage(&Advance);
    EXPECT_EQ(Advance.m_Word, 1u);
    // The index was 1, just past the only step, after the updates; the message raises it to 2
    // instead of being refused or wrapping round.
    EXPECT_EQ(pSequence->m_CurrentStepIndex, 2u);

    // A code outside the table stops as "Stop" does.
    pSequence->m_WhenDone = 5;
    // Starting again rewinds the sequence: the index was 2, and one update from the first step
    // leaves it at 1.
    pSequence->Start(&Start);
    CBrickPlugInUpdateContext Step;
    pSequence->Update(&Step);
    EXPECT_EQ(Step.m_bDone, 1u);
    EXPECT_EQ(pSequence->m_CurrentStepIndex, 1u);
}

TEST_F(PlugIns, AnAdvanceReachesOnlyTheFirstOfTwoSequences)
{
    // These steps do not report done by themselves, so a change of index below can only come from
    // the action.
    const std::string Steps = Test("X", 0, 0, "Step") + Test("Y", 0, 0, "Step");
    CTestBrickKind* pBrick =
        MakeBrick("Gate", Sequence("Repeat Sequence", Steps, 2) + Sequence("Repeat Sequence", Steps, 2), 2);
    ASSERT_NE(pBrick, nullptr);
    // One tick starts both sequences before the action is run on them.
    Tick(pBrick);
    // The brick is called Gate and the script says gate, so the lookup by name must also ignore
    // letter case.
    auto pAction = Read<CAdvanceToNextItemInSequence>(
        "CAdvanceToNextItemInSequence\n{\nBrick With Sequence=CScriptReferenceToTarget\n{\nName=gate\n}\n}\n");
    ASSERT_TRUE(pAction);
    u32 Handled = 0;
    pAction->Execute(&Handled);
    EXPECT_EQ(Handled, 1u);
    EXPECT_EQ(SequenceAt(pBrick, 0)->m_CurrentStepIndex, 1u);
    // The first sequence consumed the message, which keeps it from the second one in the same
    // list.
    EXPECT_EQ(SequenceAt(pBrick, 1)->m_CurrentStepIndex, 0u);

    // A reference that names no brick leaves the handled word alone.
    pAction->m_BrickWithSequence.m_Name = "Nobody";
    // Cleared first, because the 1 left by the previous run would hide whether this one wrote to
    // it.
    Handled = 0;
    pAction->Execute(&Handled);
    EXPECT_EQ(Handled, 0u);
}

TEST_F(PlugIns, ADoneWordFromOneChildAdvancesALaterSequenceChild)
{
    CTestBrickKind* pBrick = MakeBrick(
        "A", Test("P", 1) + Sequence("Repeat Sequence", Test("X", 0, 0, "Step") + Test("Y", 0, 0, "Step"), 2), 2);
    ASSERT_NE(pBrick, nullptr);
    Tick(pBrick);
    // X does not report done itself. The step to index 1 comes from P, whose done word is still
    // set when the sequence after it in the list is updated, so the order of the two children
    // matters.
    EXPECT_EQ(SequenceAt(pBrick, 1)->m_CurrentStepIndex, 1u);
}

TEST_F(PlugIns, HitsAndDestructionsReachThePlugInsBeforeTheKindAnswers)
{
    CTestBrickKind* pBrick = MakeBrick("A", Test("P"), 1);
    ASSERT_NE(pBrick, nullptr);
    pBrick->m_HitAnswer = EBrickHit::Hit;
    EXPECT_EQ(pBrick->HitByBallOrShot(nullptr, CFPoint(0.0f, -1.0f)), EBrickHit::Hit);
    // The plug-in hears of the hit before the kind is asked for its answer, and an answer of Hit
    // leaves the brick alive.
    EXPECT_EQ(TakeLog(), (Log{"P message CBrickHitByBallOrShotMessage", "kind hit"}));
    EXPECT_FALSE(pBrick->IsDestroyed());

    // A kind that refuses destruction still lets its plug-ins hear of it.
    pBrick->m_DestroyAnswer = EBrickDestroyed::Refuse;
    // The refusal is reported as 0, but only after the message has gone out, so a plug-in cannot
    // take BrickDestroyed as proof that the brick is gone.
    EXPECT_EQ(pBrick->Destroy(nullptr, 0), 0);
    EXPECT_EQ(TakeLog(), (Log{"P message BrickDestroyed", "kind destroyed"}));
    EXPECT_FALSE(pBrick->IsDestroyed());

    pBrick->m_DestroyAnswer = EBrickDestroyed::GoOn;
    pBrick->m_HitAnswer = EBrickHit::Destroy;
    // An answer of Destroy runs the whole destruction inside the hit call, which is why both
    // messages and both answers are in one log.
    EXPECT_EQ(pBrick->HitByBallOrShot(nullptr, CFPoint(0.0f, -1.0f)), EBrickHit::Destroy);
    EXPECT_EQ(TakeLog(), (Log{"P message CBrickHitByBallOrShotMessage", "kind hit", "P message BrickDestroyed",
                              "kind destroyed"}));
    EXPECT_TRUE(pBrick->IsDestroyed());
    // A dead brick is not destroyed again.
    EXPECT_EQ(pBrick->Destroy(nullptr, 0), 1);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(PlugIns, SetPlugInsTakesOverAGroupsChildrenAndNullLeavesOneEmptyEntry)
{
    CTestBrickKind* pBrick = MakeBrick("A", Test("P"), 1);
    ASSERT_NE(pBrick, nullptr);
    CBrickPlugInSimultaneous* pGroup = JNEW CBrickPlugInSimultaneous;
    for (const char* Id : {"X", "Y"})
    {
        CTestPlugIn* p = JNEW CTestPlugIn;
        p->m_Id = Id;
        pGroup->AddPlugIn(p);
    }
    pBrick->AddPlugIn(pGroup);
    // Two entries, not three and not one: P has been replaced, and the group is not nested but
    // gives up its children to the root list.
    ASSERT_EQ(pBrick->m_PlugIns.GetNumPlugIns(), 2u);
    EXPECT_STREQ(static_cast<CTestPlugIn*>(Child(pBrick, 0))->m_Id.GetpChars(), "X");
    pBrick->AddPlugIn(nullptr);
    ASSERT_EQ(pBrick->m_PlugIns.GetNumPlugIns(), 1u);
    EXPECT_EQ(Child(pBrick, 0), nullptr);
    // The list now has an entry that is null, so starting and updating must step over it.
    Tick(pBrick, 2);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(PlugIns, EveryXSecondsFiresFirstAtTheSinglePrecisionUpdate)
{
    // At 60 updates a second exact arithmetic would give 120, 30, 60 and 6. Single-precision
    // rounding leaves the time for 2, 1 and 0.1 seconds just short at that point, so they fire one
    // update later; 0.5 comes out on time. A wait of zero fires at the first update.
    const struct
    {
        float Seconds;
        int FirstUpdate;
    } kCases[] = {{2.0f, 121}, {0.5f, 30}, {1.0f, 61}, {0.1f, 7}, {0.0f, 1}};
    for (const auto& Case : kCases)
    {
        CBrickPlugInTriggerActionEveryXSeconds Trigger;
        CTestAction* pAction = JNEW CTestAction;
        Trigger.m_pAction = pAction;
        Trigger.m_TimeToWait = Case.Seconds;
        int FirstDone = 0;
        const std::vector<int> Firings = FiringUpdates(&Trigger, pAction, 200, &FirstDone);
        // One firing in 200 updates, even with a wait of zero: without a limit set here, the
        // trigger ends after its first.
        ASSERT_EQ(Firings.size(), 1u) << Case.Seconds;
        EXPECT_EQ(Firings[0], Case.FirstUpdate) << Case.Seconds;
        EXPECT_EQ(FirstDone, Case.FirstUpdate) << Case.Seconds;
    }
}

TEST_F(PlugIns, EveryXSecondsRepeatLimitCountsFiringsAndZeroNeverEnds)
{
    CBrickPlugInTriggerActionEveryXSeconds Trigger;
    CTestAction* pAction = JNEW CTestAction;
    Trigger.m_pAction = pAction;
    Trigger.m_TimeToWait = 0.5f;
    Trigger.m_RepeatLimit = 3;
    int FirstDone = 0;
    // Each wait counts afresh after a firing, so the interval stays 30 updates, and done is
    // reported together with the third firing.
    EXPECT_EQ(FiringUpdates(&Trigger, pAction, 300, &FirstDone), (std::vector<int>{30, 60, 90}));
    EXPECT_EQ(FirstDone, 90);

    // Zero means no limit: 3000 updates at 30 per firing give 100 firings and no done word.
    Trigger.m_RepeatLimit = 0;
    const std::vector<int> Firings = FiringUpdates(&Trigger, pAction, 3000, &FirstDone);
    EXPECT_EQ(Firings.size(), 100u);
    EXPECT_EQ(FirstDone, 0);
}

TEST_F(PlugIns, HitTriggerIgnoresHitsUntilItsCountdownRunsOut)
{
    CBrickPlugInTriggerActionWhenHit Trigger;
    CTestAction* pAction = JNEW CTestAction;
    Trigger.m_pAction = pAction;
    CBrickHitByBallOrShotMessage Hit(nullptr);
    CBrickPlugInUpdateContext Step;
    Trigger.OnMessage(&Hit);
    EXPECT_EQ(pAction->m_NumExecutions, 1);
    // The trigger's initial disallow time comes to 30 updates, so after 29 of them one is still
    // left and the next hit must be ignored.
    for (int i = 0; i < 29; ++i)
        Trigger.Update(&Step);
    Trigger.OnMessage(&Hit);
    EXPECT_EQ(pAction->m_NumExecutions, 1);
    Trigger.Update(&Step);
    // The hit ignored one update earlier did not restart the countdown, otherwise this one would
    // be ignored too.
    Trigger.OnMessage(&Hit);
    EXPECT_EQ(pAction->m_NumExecutions, 2);
    // Other messages are ignored.
    CMessage Destroyed(GetBrickDestroyedMessageType());
    // With the countdown at zero a hit would fire, so if nothing happens now it is because of the
    // message's type.
    Trigger.m_RetriggerCountdown = 0;
    Trigger.OnMessage(&Destroyed);
    EXPECT_EQ(pAction->m_NumExecutions, 2);
}

TEST_F(PlugIns, RetriggerTimesBecomeCountsRoundedAndClampedToTheWordsRange)
{
    // Seconds are multiplied by 60 and rounded: 0.01 gives 0.6 and so 1, 0.008 gives 0.48 and so
    // 0. Negative times become 0, and 1e9 seconds, or 6e10 updates, stops at the largest 32-bit
    // count.
    const struct
    {
        float Seconds;
        s32 Updates;
    } kCases[] = {{0.5f, 30}, {0.01f, 1}, {0.008f, 0}, {0.0f, 0}, {-3.0f, 0}, {1e9f, 0x7FFFFFFF}, {1e30f, 0x7FFFFFFF}};
    for (const auto& Case : kCases)
    {
        EXPECT_EQ(SecondsToUpdates(Case.Seconds), Case.Updates) << Case.Seconds;
        CBrickPlugInTriggerActionWhenHit Trigger;
        Trigger.m_pAction = JNEW CTestAction;
        Trigger.m_RetriggerDisallowTime = Case.Seconds;
        CBrickHitByBallOrShotMessage Hit(nullptr);
        Trigger.OnMessage(&Hit);
        // The countdown is loaded when the trigger fires, so one hit is enough to see the
        // converted value.
        EXPECT_EQ(Trigger.m_RetriggerCountdown, Case.Updates) << Case.Seconds;
    }
}

TEST_F(PlugIns, HitTriggerOnABrickTellsItsBrickItFired)
{
    CTestBrickKind* pBrick = MakeBrick(
        "A",
        "Simultaneous PlugIn=CBrickPlugInTriggerActionWhenHit\n{\nAction=CTestAction\n{\nId=Fired\n}\n}\n" + Test("P"),
        2);
    ASSERT_NE(pBrick, nullptr);
    pBrick->m_HitAnswer = EBrickHit::Hit;
    pBrick->HitByBallOrShot(nullptr, CFPoint(0.0f, 1.0f));
    // Triggered goes out while the trigger is still handling the hit, so P hears of the firing
    // before the hit itself reaches it as the next child.
    EXPECT_EQ(TakeLog(), (Log{"Fired", "P message Triggered", "P message CBrickHitByBallOrShotMessage", "kind hit"}));
}

TEST_F(PlugIns, EveryXSecondsDescribesItsTimeOrItsCount)
{
    CBrickPlugInTriggerActionEveryXSeconds Trigger;
    CJString Text;
    Trigger.GetDescription(&Text, nullptr);
    EXPECT_STREQ(Text.GetpChars(), "Trigger Action Every 2 Sec.");
    // With no time to wait the description turns to the repeat limit instead.
    Trigger.m_TimeToWait = 0.0f;
    Trigger.m_RepeatLimit = 5;
    Trigger.GetDescription(&Text, nullptr);
    EXPECT_STREQ(Text.GetpChars(), "Trigger Action 5 Times.");
}

TEST_F(PlugIns, AScriptOfEveryClassReadsWritesAndReadsBackTheSame)
{
    const std::string Text =
        "CBrickPlugInSimultaneous\n{\nSimultaneous PlugIns=Array\n{\nItem Count=3\n"
        "Simultaneous PlugIn=CBrickPlugInSequence\n{\nWhen Done=Stop\nCurrent Step Index=1\nSteps=Array\n{\n"
        "Item Count=2\nStep=CBrickPlugInTriggerActionEveryXSeconds\n{\nTime To Wait=0.25\nRepeat Limit=Unlimited\n"
        "Action=CActionShuffledSequence\n{\nWhen Done=Repeat Last Action\nNext Action Index=2\nAction=Array\n{\n"
        "Item Count=2\nAction=CActionRandomAction\n{\n}\nAction=CAdvanceToNextItemInSequence\n{\n"
        "Brick With "
        "Sequence=CScriptReferenceToTarget\n{\nName=Gate\n}\n}\n}\n}\n}\nStep=CBrickPlugInSequence\n{\n}\n}\n"
        "}\nSimultaneous PlugIn=CBrickPlugInTriggerActionWhenHit\n{\nRetrigger Disallow Time=1.5\n"
        "Action=CActionSimultaneousActions\n{\n}\n}\nSimultaneous PlugIn=CBrickPlugInTriggerActionWhenDestroyed\n{\n"
        "Action=CActionPlaySound\n{\n}\n}\n}\n}\n";
    auto pList = Read<CBrickPlugInSimultaneous>(Text);
    ASSERT_TRUE(pList);
    ASSERT_EQ(pList->GetNumPlugIns(), 3u);
    auto* pSequence = DynamicCast<CBrickPlugInSequence>(pList->GetPlugIn(0));
    ASSERT_NE(pSequence, nullptr);
    EXPECT_EQ(pSequence->m_WhenDone, CBrickPlugInSequence::kStop);
    EXPECT_EQ(pSequence->m_CurrentStepIndex, 1u);
    auto* pEvery = DynamicCast<CBrickPlugInTriggerActionEveryXSeconds>(pSequence->GetPlugIn(0));
    ASSERT_NE(pEvery, nullptr);
    EXPECT_EQ(pEvery->m_TimeToWait, 0.25f);
    // The word Unlimited in the script is stored as 0.
    EXPECT_EQ(pEvery->m_RepeatLimit, 0u);
    auto* pShuffled = DynamicCast<CActionShuffledSequence>(pEvery->m_pAction);
    ASSERT_NE(pShuffled, nullptr);
    EXPECT_EQ(pShuffled->m_WhenDone, CActionSequence::kRepeatLastAction);
    // Two actions and a next index of 2: a position past the last action is kept as read, not
    // clamped.
    EXPECT_EQ(pShuffled->m_NextActionIndex, 2u);
    auto* pAdvance = DynamicCast<CAdvanceToNextItemInSequence>(pShuffled->GetAction(1));
    ASSERT_NE(pAdvance, nullptr);
    EXPECT_STREQ(pAdvance->m_BrickWithSequence.m_Name.GetpChars(), "Gate");
    auto* pHit = DynamicCast<CBrickPlugInTriggerActionWhenHit>(pList->GetPlugIn(1));
    ASSERT_NE(pHit, nullptr);
    EXPECT_EQ(pHit->m_RetriggerDisallowTime, 1.5f);
    EXPECT_NE(DynamicCast<CActionPlaySound>(
                  DynamicCast<CBrickPlugInTriggerActionWhenDestroyed>(pList->GetPlugIn(2))->m_pAction),
              nullptr);

    int Length = 0;
    u8* pWritten = pList->WriteToTextBuffer(&Length);
    std::unique_ptr<CObject> pAgain(CObject::CreateFromText(pWritten, Length));
    // The caller owns the text buffer, and it may go once the object has been read from it.
    delete[] pWritten;
    ASSERT_TRUE(pAgain);
    EXPECT_TRUE(pAgain->IsEqual(pList.get()));
    std::unique_ptr<CObject> pCopy(pList->Clone(__FILE__, __LINE__));
    EXPECT_TRUE(pCopy->IsEqual(pList.get()));
}
