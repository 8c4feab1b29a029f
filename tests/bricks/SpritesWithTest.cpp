// SpritesWith: walks of a sprite list by the class of the sprites' behaviour.
#include "BrickTestKinds.h"
#include "game/SpritesWith.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
CSprite* AddSprite(CSpriteList& List, CSpriteAI* pAI)
{
    CSprite* pSprite = JNEW CSprite;
    pSprite->m_pAI = pAI;
    List.AddSprite(pSprite);
    return pSprite;
}

// The places in the list of the sprites the walk hands on; each must come with its own behaviour.
template <class T> std::vector<int> Walk(CSpriteList* pList)
{
    std::vector<int> Places;
    for (auto [pSprite, pAI] : SpritesWith<T>(pList))
    {
        EXPECT_EQ(static_cast<CSpriteAI*>(pAI), pSprite->m_pAI);
        Places.push_back(pList->GetSpriteIndex(pSprite));
    }
    return Places;
}
} // namespace

TEST(SpritesWith, HandsOnTheSpritesWhoseBehaviourIsOfTheClassInListOrder)
{
    CSpriteList List;
    AddSprite(List, nullptr);
    AddSprite(List, JNEW CTestPlainBrick);
    AddSprite(List, JNEW CTestPickyBrick);
    AddSprite(List, JNEW CTestPlainBrick);
    AddSprite(List, nullptr);
    EXPECT_EQ(Walk<CBrickBase>(&List), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Walk<CTestPlainBrick>(&List), (std::vector<int>{1, 3}));
    EXPECT_EQ(Walk<CTestPickyBrick>(&List), (std::vector<int>{2}));
    EXPECT_TRUE(Walk<CBrickBase>(nullptr).empty());
}

// As a hand-written walk: a sprite added behind the tail during the walk is reached in the same walk.
TEST(SpritesWith, ReachesASpriteAddedDuringTheWalk)
{
    CSpriteList List;
    AddSprite(List, JNEW CTestPlainBrick);
    int Visits = 0;
    for ([[maybe_unused]] auto [pSprite, pBrick] : SpritesWith<CTestPlainBrick>(&List))
        if (++Visits == 1) AddSprite(List, JNEW CTestPlainBrick);
    EXPECT_EQ(Visits, 2);
}
