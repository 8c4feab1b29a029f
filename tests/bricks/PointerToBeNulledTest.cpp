// Pointers to be nulled: every registered holder reads null once its target is gone.
#include "BrickTestKinds.h"
#include "game/PointerToBeNulled.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

// A registration stores the address of the holder, not its value, and the target writes null
// through that address while it is being destroyed. A holder must therefore stay in place until
// then or be unregistered first.
TEST(PointerToBeNulled, EveryHolderOfATargetReadsNullAfterItIsDestroyed)
{
    CTestPlainBrick* pTarget = JNEW CTestPlainBrick;
    CBrickBase* pHolderA = pTarget;
    CObject* pHolderB = pTarget;
    RegisterPointerToBeNulled(pTarget, reinterpret_cast<void**>(&pHolderA));
    // The holders have different pointer types, hence the casts to void**. Registering a second
    // holder must not replace the first.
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

// Registrations are counted per holder: with two made and one taken back, one remains and the
// holder is still nulled. Surplus unregistrations, as in 1 against 3 or 0 against 1, change
// nothing.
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
        // Keeps the old address for comparison. Where no registration is left, pHolder still has
        // that address after the delete and may be compared but not dereferenced.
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

// The typed handle: it reads null once the object it watches goes, and a new target gives up the old registration.
TEST(PointerToBeNulled, AHandleReadsNullOnceWhatItWatchesIsDestroyed)
{
    // A, B and W are indexes into Objects, while None is one past its end and has to go through
    // At, which turns it into null.
    enum
    {
        A,
        B,
        W,
        None
    };
    const struct
    {
        // The target is what Get returns; the watched object is the one whose end nulls the
        // handle. They may differ: with target A and watched W, destroying W empties the handle
        // although A still lives. With nothing watched, A stays.
        int Target1, Watched1, Target2, Watched2; // Target2 None: one Set only
        int Destroyed;
        int Expected;
    } Cases[] = {
        {.Target1 = A, .Watched1 = A, .Target2 = None, .Watched2 = None, .Destroyed = A, .Expected = None},
        {.Target1 = A, .Watched1 = A, .Target2 = None, .Watched2 = None, .Destroyed = B, .Expected = A},
        {.Target1 = A, .Watched1 = W, .Target2 = None, .Watched2 = None, .Destroyed = W, .Expected = None},
        {.Target1 = A, .Watched1 = None, .Target2 = None, .Watched2 = None, .Destroyed = W, .Expected = A},
        {.Target1 = A, .Watched1 = A, .Target2 = B, .Watched2 = B, .Destroyed = A, .Expected = B},
        {.Target1 = A, .Watched1 = A, .Target2 = B, .Watched2 = B, .Destroyed = B, .Expected = None},
        {.Target1 = A, .Watched1 = W, .Target2 = B, .Watched2 = B, .Destroyed = W, .Expected = B},
        {.Target1 = A, .Watched1 = W, .Target2 = B, .Watched2 = W, .Destroyed = W, .Expected = None},
        {.Target1 = A, .Watched1 = W, .Target2 = None, .Watched2 = W, .Destroyed = W, .Expected = None},
    };
    for (const auto& c : Cases)
    {
        CObject* Objects[3] = {JNEW CTestPlainBrick, JNEW CTestPlainBrick, JNEW CTestPlainBrick};
        // Captures by reference, so it reads the array as it is at the time of the call, including
        // the entry nulled after the delete.
        auto At = [&](int i) { return i == None ? nullptr : Objects[i]; };
        {
            // The inner scope ends the handle before the remaining objects are deleted below.
            CPointerToBeNulled<CObject> Handle;
            Handle.Set(At(c.Target1), At(c.Watched1));
            // Either value is enough to call for the second Set, so the last case, a null target
            // with a watched object, is exercised too.
            if (c.Target2 != None || c.Watched2 != None) Handle.Set(At(c.Target2), At(c.Watched2));
            delete Objects[c.Destroyed];
            // Deleting null does nothing, so the clean-up loop can run over all three entries.
            Objects[c.Destroyed] = nullptr;
            EXPECT_EQ(Handle.Get(), At(c.Expected)) << &c - Cases;
        }
        for (CObject* pObject : Objects)
            delete pObject;
    }
}

// A handle that goes first leaves no registration behind: the target's destruction writes nothing where it was.
TEST(PointerToBeNulled, AHandleThatGoesFirstTakesItsRegistrationWithIt)
{
    CTestPlainBrick* pTarget = JNEW CTestPlainBrick;
    alignas(CPointerToBeNulled<CBrickBase>) unsigned char Storage[sizeof(CPointerToBeNulled<CBrickBase>)];
    // Building the handle in a local buffer keeps its memory valid after its destructor has run,
    // so a late write can be observed without touching freed memory.
    auto* pHandle = new (Storage) CPointerToBeNulled<CBrickBase>;
    pHandle->Set(pTarget);
    pHandle->~CPointerToBeNulled<CBrickBase>();
    // No byte of the pattern is zero, so a null pointer written here by the target's destruction
    // would show.
    std::memset(Storage, 0xAB, sizeof Storage);
    delete pTarget;
    for (unsigned char Byte : Storage)
        EXPECT_EQ(Byte, 0xAB);
}
