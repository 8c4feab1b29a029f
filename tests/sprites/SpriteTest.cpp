// Tests of sprites: motion and rounding, life and flags, the behaviour chain, the animation behaviours, drawing and
// the demo draw blocks.
#include "sprites/Sprite.h"

#include "foundation/Debug.h"
#include "sprites/SpriteList.h"
#include "sprites/SpriteTestHelpers.h"

#include <cmath>
#include <limits>

// Pins down what a sprite does in Update and Draw. An update runs the behaviours and then the
// motion step, which also refreshes the rounded drawing position; duration, flags and a behaviour
// that deletes its sprite can cut this short. The animation tests step a fractional frame position
// from which the whole frame index follows. The last tests install a demo recorder, so that
// drawing also writes blocks to a stream, and then play the stream back or read it field by field.
// Sprites and sequences are made anew in each test.
TEST_F(SpriteTest, MovesAtFixedStepsWithAccelerationAndFriction)
{
    CSprite Sprite;
    Sprite.m_Velocity = CFPoint(2.0f, -1.0f);
    Sprite.m_Acceleration = CFPoint(0.0f, 0.5f);
    Sprite.m_Friction = 0.5f;
    // First step: (2, -1) + (0, 0.5) = (2, -0.5), halved to (1, -0.25). These fractions are exact
    // in binary, so the checks can ask for equality.
    Sprite.Update();
    // velocity = (velocity + acceleration) * friction, then position += velocity.
    EXPECT_EQ(Sprite.m_Velocity, CFPoint(1.0f, -0.25f));
    EXPECT_EQ(Sprite.m_Position, CFPoint(1.0f, -0.25f));
    // Second step: (1, -0.25) + (0, 0.5) = (1, 0.25), halved to (0.5, 0.125) and added to the
    // position. Drawing then rounds 1.5 to 2 and -0.125 to 0.
    Sprite.Update();
    EXPECT_EQ(Sprite.m_Velocity, CFPoint(0.5f, 0.125f));
    EXPECT_EQ(Sprite.m_Position, CFPoint(1.5f, -0.125f));
    EXPECT_EQ(Sprite.m_DrawX, 2);
    EXPECT_EQ(Sprite.m_DrawY, 0);
    // The global names a sprite only while its update runs.
    EXPECT_EQ(g_pSpriteBeingUpdated, nullptr);
}

TEST_F(SpriteTest, DrawingPositionRoundsHalvesAwayFromZero)
{
    // The case -2.5 decides the rule: adding a half and taking the floor would give -2, not -3.
    const struct
    {
        float Position;
        int Draw;
    } Cases[] = {{-2.5f, -3}, {2.5f, 3}, {-2.4f, -2}, {2.49f, 2}, {0.0f, 0}};
    for (const auto& Case : Cases)
    {
        CSprite Sprite;
        // With friction 1 the velocity is kept whole, so one update from the origin lands exactly
        // on the position under test.
        Sprite.m_Friction = 1.0f;
        Sprite.m_Velocity = CFPoint(Case.Position, Case.Position);
        Sprite.Update();
        EXPECT_EQ(Sprite.m_DrawX, Case.Draw) << Case.Position;
        EXPECT_EQ(Sprite.m_DrawY, Case.Draw) << Case.Position;
    }
}

TEST_F(SpriteTest, DurationRunsThatManyUpdatesThenMarksDeadWithoutBehavioursOrMotion)
{
    CSprite Sprite;
    CTestAI* pAI = JNEW CTestAI;
    // From here the behaviour belongs to the sprite; the test keeps the pointer only to read its
    // counter.
    Sprite.AddAI(pAI);
    Sprite.m_Friction = 1.0f;
    Sprite.m_Velocity = CFPoint(1.0f, 0.0f);
    Sprite.SetDuration(3);
    for (int i = 0; i < 3; ++i)
        Sprite.Update();
    EXPECT_EQ(pAI->m_Updates, 3);
    EXPECT_FALSE(Sprite.m_Flags & SPRITE_FLAG_DEAD);
    // The fourth update finds the duration used up and returns before behaviours and motion, so
    // the counter stays at 3 and x at 3.0.
    Sprite.Update();
    EXPECT_TRUE(Sprite.m_Flags & SPRITE_FLAG_DEAD);
    EXPECT_EQ(pAI->m_Updates, 3);
    EXPECT_EQ(Sprite.m_Position.x, 3.0f);
    EXPECT_EQ(g_pSpriteBeingUpdated, nullptr);
}

TEST_F(SpriteTest, NoMotionFlagRunsBehavioursButKeepsThePosition)
{
    CSprite Sprite;
    CTestAI* pAI = JNEW CTestAI;
    Sprite.AddAI(pAI);
    Sprite.m_Velocity = CFPoint(3.0f, 3.0f);
    // The velocity is left set, so only the flag can be what holds the sprite still.
    Sprite.m_Flags |= SPRITE_FLAG_NO_MOTION;
    Sprite.Update();
    EXPECT_EQ(pAI->m_Updates, 1);
    EXPECT_EQ(Sprite.m_Position, CFPoint(0.0f, 0.0f));
    EXPECT_EQ(Sprite.m_DrawX, 0);
}

namespace
{
// Runs as the behaviour's update callback, with the list as context, and frees the sprite whose
// update is still on the call stack. Nothing up that stack may touch the sprite afterwards.
void DeleteFromList(CSprite* pWhich, void* pList)
{
    static_cast<CSpriteList*>(pList)->DeleteSprite(pWhich);
}
} // namespace

TEST_F(SpriteTest, BehaviourThatDeletesItsSpriteEndsTheUpdate)
{
    CSpriteList List;
    CSprite* pSprite = JNEW CSprite;
    CTestAI* pAI = JNEW CTestAI;
    pAI->m_pOnUpdate = &DeleteFromList;
    pAI->m_pContext = &List;
    pSprite->AddAI(pAI);
    pSprite->m_Velocity = CFPoint(1.0f, 1.0f);
    // The sprite must be in the list before the update, because the callback deletes it through
    // that same list.
    List.AddSprite(pSprite);
    // The motion step would write into the freed sprite (the sanitizer build sees it).
    List.Update();
    EXPECT_EQ(List.GetNumSprites(), 0);
    // Left set, the global would point at a freed sprite.
    EXPECT_EQ(g_pSpriteBeingUpdated, nullptr);
}

TEST_F(SpriteTest, BehaviourChainFindsAndRemovesByClass)
{
    CSprite Sprite;
    CTestAI* pFirst = JNEW CTestAI;
    CMarkerAI* pSecond = JNEW CMarkerAI;
    CTestAI* pThird = JNEW CTestAI;
    Sprite.AddAI(pFirst);
    Sprite.AddAI(pSecond);
    Sprite.AddAI(pThird);
    EXPECT_EQ(Sprite.FindAI(CTestAI::SGetClassInfo()), pFirst);
    // Asking for the base class matches any derived behaviour, so the search returns the head of
    // the chain.
    EXPECT_EQ(Sprite.FindAI(CSpriteAI::SGetClassInfo()), pFirst);

    // Removal unlinks the behaviour and hands it back undeleted, so the caller now has to free it.
    EXPECT_EQ(Sprite.RemoveAI(CMarkerAI::SGetClassInfo()), pSecond);
    EXPECT_EQ(pFirst->m_pNext, pThird);
    EXPECT_EQ(pSecond->m_pNext, pThird); // left for the new owner to clear
    // pThird is still in the sprite's chain, so the link is cut before pSecond is deleted.
    pSecond->m_pNext = nullptr;
    delete pSecond;
    EXPECT_EQ(Sprite.RemoveAI(CMarkerAI::SGetClassInfo()), nullptr);
    EXPECT_EQ(Sprite.m_pAI, pFirst);

    // Only the first behaviour draws unless it hands on; both update when the first hands on.
    CSequence* pSequence = MakeSequence("One", 1, 2, 2, 16);
    Sprite.UseSequence(pSequence);
    CFrame Dest;
    Dest.Create(8, 8, 16);
    Sprite.Draw(&Dest);
    Sprite.Update();
    EXPECT_EQ(pFirst->m_Draws, 1);
    EXPECT_EQ(pThird->m_Draws, 0);
    EXPECT_EQ(pThird->m_Updates, 1);
    // A chain whose behaviours all ask on answers no polygon and no pass-through.
    EXPECT_EQ(Sprite.GetCollisionPolygon(), nullptr);
    EXPECT_FALSE(Sprite.PassesThrough(&Sprite, CMoveVector()));
    // With no behaviour deciding, the solid flag does: a solid sprite blocks, one that is not
    // solid lets others through.
    Sprite.m_Flags &= ~SPRITE_FLAG_SOLID;
    EXPECT_TRUE(Sprite.PassesThrough(&Sprite, CMoveVector()));
}

TEST_F(SpriteTest, AccelerationFromAngleUsesTheTableSineAndCosine)
{
    CSprite Sprite;
    Sprite.SetAccelerationFromAngle(0.0f, 2.0f);
    EXPECT_EQ(Sprite.m_Acceleration, CFPoint(2.0f, 0.0f));
    // A quarter turn. The sine comes from a table, so the angle may be slightly off; near this
    // angle that shifts the cosine far more than the sine, hence the looser tolerance on x.
    Sprite.SetAccelerationFromAngle(1.5707964f, 2.0f);
    EXPECT_NEAR(Sprite.m_Acceleration.x, 0.0f, 1e-2f);
    EXPECT_NEAR(Sprite.m_Acceleration.y, 2.0f, 1e-3f);
}

TEST_F(SpriteTest, LoopingAnimationWrapsBothWays)
{
    CSequence* pSequence = MakeSequence("Three", 3, 2, 2, 16);
    CSprite Sprite;
    Sprite.UseSequence(pSequence);
    // At one frame per update the position moves before it is read, so the first reading is 1; the
    // third step reaches 3, the frame count, and wraps to 0.
    Sprite.AddAI(JNEW CSpriteAIPlayAnimation(1.0f));
    int Frames[4];
    for (int& Frame : Frames)
    {
        Sprite.Update();
        Frame = static_cast<int>(Sprite.m_CurFrame);
    }
    EXPECT_EQ(Frames[0], 1);
    EXPECT_EQ(Frames[1], 2);
    EXPECT_EQ(Frames[2], 0);
    EXPECT_EQ(Frames[3], 1);

    // 2.5 + 0.5 = 3 wraps to 0, 0 - 1 = -1 wraps to 2, and 1 + 0.75 = 1.75 stays on frame 1
    // because the fraction is cut off, not rounded.
    const struct
    {
        float Speed, From, To;
        u32 Frame;
    } Cases[] = {{0.5f, 2.5f, 0.0f, 0}, {-1.0f, 0.0f, 2.0f, 2}, {0.75f, 1.0f, 1.75f, 1}};
    for (const auto& Case : Cases)
    {
        CSprite Other;
        Other.UseSequence(pSequence);
        Other.AddAI(JNEW CSpriteAIPlayAnimation(Case.Speed));
        // The behaviour advances this fractional position and derives m_CurFrame from it, so the
        // starting point is set here.
        Other.m_CurFrameFloat = Case.From;
        Other.m_Flags |= SPRITE_FLAG_NO_MOTION;
        Other.Update();
        EXPECT_EQ(Other.m_CurFrameFloat, Case.To) << Case.Speed;
        EXPECT_EQ(Other.m_CurFrame, Case.Frame) << Case.Speed;
    }
}

TEST_F(SpriteTest, LoopingAnimationFasterThanItsSequenceStaysInside)
{
    // Speeds of more than the frame count, either way, wrap into [0, frame count) on every update; a step that a
    // single subtraction of the count does not bring back would otherwise end the process on its assertion.
    CSequence* pOne = MakeSequence("One", 1, 2, 2, 16);
    CSequence* pThree = MakeSequence("Three", 3, 2, 2, 16);
    // Worked first steps: 1.25 on one frame gives 0.25, 3.5 on three gives 0.5, and -7.25 on three
    // leaves -1.25, which becomes 1.75.
    const struct
    {
        CSequence* pSequence;
        float Speed;
    } Cases[] = {{pOne, 1.25f}, {pOne, -1.25f}, {pThree, 3.5f}, {pThree, -7.25f}, {pThree, 1e30f}};
    for (const auto& Case : Cases)
    {
        CSprite Sprite;
        Sprite.UseSequence(Case.pSequence);
        Sprite.AddAI(JNEW CSpriteAIPlayAnimation(Case.Speed));
        Sprite.m_Flags |= SPRITE_FLAG_NO_MOTION;
        const double Count = Case.pSequence->GetTotalFrames();
        double Expected = 0.0;
        for (int i = 0; i < 8; ++i)
        {
            Sprite.Update();
            ASSERT_GE(Sprite.m_CurFrameFloat, 0.0f) << Case.Speed;
            ASSERT_LT(Sprite.m_CurFrameFloat, Count) << Case.Speed;
            EXPECT_EQ(Sprite.m_CurFrame, static_cast<u32>(Sprite.m_CurFrameFloat)) << Case.Speed;
            // The steps of the ordinary speeds are exact in float: the position is the sum wrapped.
            Expected = std::fmod(Expected + Case.Speed, Count);
            // fmod keeps the sign of its first argument, so a backward step leaves a negative
            // remainder that one more count lifts into range.
            if (Expected < 0) Expected += Count;
            // At 1e30 the small position is lost in the sum, so that speed is checked only for
            // staying in range.
            if (std::fabs(Case.Speed) < 100)
            {
                EXPECT_EQ(Sprite.m_CurFrameFloat, Expected) << Case.Speed << " " << i;
            }
        }
    }

    // Not a number starts the sequence over instead of leaving the range.
    CSprite Broken;
    Broken.UseSequence(pThree);
    Broken.AddAI(JNEW CSpriteAIPlayAnimation(std::numeric_limits<float>::quiet_NaN()));
    Broken.m_Flags |= SPRITE_FLAG_NO_MOTION;
    // NaN fails every ordered comparison, so a plain check for too large or too small would let it
    // through, and converting it to an integer is undefined.
    Broken.Update();
    EXPECT_EQ(Broken.m_CurFrameFloat, 0.0f);
    EXPECT_EQ(Broken.m_CurFrame, 0u);
}

TEST_F(SpriteTest, PlayOnceAnimationEndsAndTheListRemovesTheSprite)
{
    CSequence* pSequence = MakeSequence("Three", 3, 2, 2, 16);
    CSpriteList List;
    CSprite* pSprite = JNEW CSprite;
    pSprite->UseSequence(pSequence);
    pSprite->AddAI(JNEW CSpriteAIPlayAnimationOnce(1.0f));
    List.AddSprite(pSprite);
    List.Update();
    EXPECT_EQ(pSprite->m_CurFrame, 1u);
    List.Update();
    EXPECT_EQ(pSprite->m_CurFrame, 2u);
    EXPECT_FALSE(pSprite->m_Flags & SPRITE_FLAG_DEAD);
    // The third step reaches 3, past the last frame. The sprite is marked dead and removed within
    // this same list update, so only the list is examined afterwards.
    List.Update();
    EXPECT_EQ(List.GetNumSprites(), 0);

    // Backwards past the start: rewound to 0 and dead.
    CSprite Backwards;
    Backwards.UseSequence(pSequence);
    Backwards.AddAI(JNEW CSpriteAIPlayAnimationOnce(-0.5f));
    // 0.2 - 0.5 falls below 0, which ends a backward run. This sprite is in no list, so its final
    // state can still be read.
    Backwards.m_CurFrameFloat = 0.2f;
    Backwards.Update();
    EXPECT_EQ(Backwards.m_CurFrameFloat, 0.0f);
    EXPECT_EQ(Backwards.m_CurFrame, 0u);
    EXPECT_TRUE(Backwards.m_Flags & SPRITE_FLAG_DEAD);
}

TEST_F(SpriteTest, InvisibleSpriteDrawsAndRecordsNothing)
{
    CTestRecorder Recorder;
    SetSpriteDemoRecorder(&Recorder);
    CSequence* pSequence = MakeSequence("One", 1, 2, 2, 16);
    CSprite Sprite;
    Sprite.UseSequence(pSequence);
    CTestAI* pAI = JNEW CTestAI;
    Sprite.AddAI(pAI);
    Sprite.SetVisible(false);
    CFrame Dest;
    Dest.Create(8, 8, 16);
    Sprite.Draw(&Dest);
    EXPECT_EQ(Recorder.m_Stream.GetLength(), 0u);
    EXPECT_EQ(pAI->m_Draws, 0);
    EXPECT_EQ(Dest.GetPixel(0, 0), 0u);

    Sprite.SetVisible(true);
    // This flag separates the two effects: the pixels and the behaviour's draw call still happen,
    // but the stream stays empty.
    Sprite.m_Flags |= SPRITE_FLAG_NOT_RECORDED;
    Sprite.Draw(&Dest);
    EXPECT_EQ(Recorder.m_Stream.GetLength(), 0u);
    EXPECT_NE(Dest.GetPixel(0, 0), 0u);
    EXPECT_EQ(pAI->m_Draws, 1);
}

TEST_F(SpriteTest, DemoDrawBlocksReplayToTheSamePositions)
{
    CTestRecorder Recorder;
    SetSpriteDemoRecorder(&Recorder);
    // Takes the first place in the sequence list, so neither drawn sequence has index 0 and a
    // block that lost its index would replay the wrong picture.
    MakeSequence("Unused", 1, 1, 1, 16);
    CSequence* pOne = MakeSequence("One", 1, 2, 2, 16, 0x11);
    CSequence* pFour = MakeSequence("Four", 4, 3, 3, 16, 0x22);
    // Frame 2 gets its own fill, so playing back any other frame of the sequence would show.
    pFour->GetFrame(2)->FillWithByte(0x33);
    CFrame Recorded, Replayed;
    Recorded.Create(64, 64, 16);
    Replayed.Create(64, 64, 16);

    CSprite A, B;
    A.UseSequence(pOne);
    A.SetPosition(CFPoint(5.0f, 7.0f));
    B.UseSequence(pFour);
    B.m_CurFrame = 2;
    // Rounds to (40, -2). Of the 3 x 3 frame only its last row is visible, at row 0, columns 40 to
    // 42.
    B.SetPosition(CFPoint(40.4f, -1.6f));
    A.Draw(&Recorded);
    B.Draw(&Recorded);
    // One-frame sequences carry no frame field: the two blocks differ by the two bits of the four-frame one.
    ASSERT_GT(Recorder.m_Stream.GetLength(), 0u);

    ASSERT_TRUE(Recorder.PlayBack(&Replayed));
    EXPECT_EQ(0, memcmp(Recorded.m_pBuffer, Replayed.m_pBuffer, Recorded.GetScanWidth() * 64));
    // Proves that frame 2 really was drawn; two blank buffers would also have compared equal.
    EXPECT_EQ(Replayed.GetPixel(41, 0), 0x3333u);
}

TEST_F(SpriteTest, DemoCoordinatesAreClampedToTheirRange)
{
    CTestRecorder Recorder;
    SetSpriteDemoRecorder(&Recorder);
    CSequence* pOne = MakeSequence("One", 1, 1, 1, 16);
    // Both coordinates lie outside -190 to 830, one on each side, and each must be stored as the
    // nearer limit.
    CSprite::WriteDrawBlock(&Recorder.m_Stream, SequenceIndex(pOne), 0, 900, -200);
    // Fields must be read in the order they were written: block header, sequence, x, y. With a
    // one-frame sequence no frame number comes in between.
    Recorder.m_Stream.ReadBlockReader();
    EXPECT_EQ(Recorder.m_Stream.ReadListItemReference(&g_SequenceList), SequenceIndex(pOne));
    EXPECT_EQ(Recorder.m_Stream.ReadIntAsBits(-190, 830), 830);
    EXPECT_EQ(Recorder.m_Stream.ReadIntAsBits(-190, 830), -190);
}

TEST_F(SpriteTest, DamagedDemoBlockFailsThePlaybackNotTheProcess)
{
    CTestRecorder Recorder;
    SetSpriteDemoRecorder(&Recorder);
    CSequence* pFour = MakeSequence("Four", 4, 3, 3, 16);
    // The index is looked up while the sequence is still listed; frame 3 is the last of its four.
    CSprite::WriteDrawBlock(&Recorder.m_Stream, SequenceIndex(pFour), 3, 1, 1);
    // The player has no such sequence: the reference cannot be resolved.
    g_SequenceList.RemoveAll();
    MakeSequence("Other", 2, 3, 3, 16);
    CFrame Target;
    Target.Create(8, 8, 16);
    // Playback has to report the bad reference through its return value instead of stopping on an
    // assertion.
    EXPECT_FALSE(Recorder.PlayBack(&Target));
}
