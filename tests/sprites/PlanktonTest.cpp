// Tests of the plankton behaviour: placement from the ambient generator and wrapping at the right and lower edges.
#include "sprites/Plankton.h"

#include "SpriteTestHelpers.h"
#include "math/Random.h"
#include "sprites/LayeredSprite.h"

#include <gtest/gtest.h>

namespace
{
class PlanktonTest : public SpriteTest
{
};
} // namespace

TEST_F(PlanktonTest, MotesArePlacedFromTheAmbientGeneratorAndWrapRightThenDown)
{
    const int Sequence = SequenceIndex(MakeSequence("Mote", 3, 1, 1, 16));
    auto* pAI = JNEW CPlanktonAI;
    pAI->m_Sequence = Sequence;
    CLayeredSprite* pSprite = JNEW CLayeredSprite;
    g_Random2.Seed(31);
    CRandom R;
    R.Seed(31);
    pSprite->AddAI(pAI);
    const float VX = R.GetRandomFloat(0, 5.0f / 60.0f);
    const float VY = R.GetRandomFloat(0, 5.0f / 60.0f);
    EXPECT_FLOAT_EQ(pSprite->m_Velocity.x, VX);
    EXPECT_FLOAT_EQ(pSprite->m_Velocity.y, VY);
    EXPECT_EQ(pSprite->m_Position.x, static_cast<float>(R.GetRandomInRange(0, 626)));
    EXPECT_EQ(pSprite->m_Position.y, static_cast<float>(R.GetRandomInRange(0, 480)));
    EXPECT_EQ(pSprite->m_Friction, 1.0f);
    ASSERT_EQ(pSprite->GetNumLayers(), 1);
    EXPECT_EQ(pSprite->GetLayer(0)->GetSequenceIndex(), Sequence);

    // Past both edges: wraps in X only, to a new height within the area.
    pSprite->SetPosition(CFPoint(627, 481));
    pAI->Update(pSprite, 0);
    EXPECT_EQ(pSprite->m_Position.x, 0.0f);
    EXPECT_EQ(pSprite->m_Position.y, static_cast<float>(R.GetRandomInRange(0, 480)));
    EXPECT_EQ(pSprite->m_DrawX, 0);
    // Past the lower edge only.
    pSprite->SetPosition(CFPoint(100, 480.5f));
    pAI->Update(pSprite, 0);
    EXPECT_EQ(pSprite->m_Position.y, 0.0f);
    EXPECT_EQ(pSprite->m_Position.x, static_cast<float>(R.GetRandomInRange(0, 626)));
    // Past the left edge: no wrap.
    pSprite->SetPosition(CFPoint(-5, 10));
    pAI->Update(pSprite, 0);
    EXPECT_EQ(pSprite->m_Position.x, -5.0f);
    delete pSprite;
}
