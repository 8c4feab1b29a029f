// Pointers to be nulled: every registered holder reads null once its target is gone.
#include "BrickTestKinds.h"
#include "game/PointerToBeNulled.h"

#include <gtest/gtest.h>

TEST(PointerToBeNulled, EveryHolderOfATargetReadsNullAfterItIsDestroyed)
{
    CTestPlainBrick* pTarget = JNEW CTestPlainBrick;
    CBrickBase* pHolderA = pTarget;
    CObject* pHolderB = pTarget;
    RegisterPointerToBeNulled(pTarget, reinterpret_cast<void**>(&pHolderA));
    RegisterPointerToBeNulled(pTarget, reinterpret_cast<void**>(&pHolderB));
    delete pTarget;
    EXPECT_EQ(pHolderA, nullptr);
    EXPECT_EQ(pHolderB, nullptr);

    // A plain object (no brick) is nulled by the object model's own destruction.
    CObject* pPlain = JNEW CPointerToBeNulledArray;
    CObject* pHolderC = pPlain;
    RegisterPointerToBeNulled(pPlain, reinterpret_cast<void**>(&pHolderC));
    delete pPlain;
    EXPECT_EQ(pHolderC, nullptr);
}

TEST(PointerToBeNulled, DoubleRegistrationNeedsDoubleUnregistration)
{
    const struct
    {
        int Registrations, Unregistrations;
        bool bNulled;
    } Cases[] = {{2, 1, true}, {2, 2, false}, {1, 1, false}, {1, 3, false}, {0, 1, false}};
    for (const auto& c : Cases)
    {
        CTestPlainBrick* pTarget = JNEW CTestPlainBrick;
        CBrickBase* pHolder = pTarget;
        const CBrickBase* pWas = pTarget;
        for (int i = 0; i < c.Registrations; ++i)
            RegisterPointerToBeNulled(pTarget, reinterpret_cast<void**>(&pHolder));
        for (int i = 0; i < c.Unregistrations; ++i)
            UnregisterPointerToBeNulled(pTarget, reinterpret_cast<void**>(&pHolder));
        delete pTarget;
        EXPECT_EQ(pHolder == nullptr, c.bNulled) << c.Registrations << " " << c.Unregistrations;
        EXPECT_EQ(pHolder == pWas, !c.bNulled);
    }
}
