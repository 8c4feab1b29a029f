// General objects the game cannot do without: a missing or misclassed one is logged once and the defaults stand in.
#include "game/BallCountDownDisplayOptions.h"
#include "game/GeneralObjects.h"
#include "game/PointerToBeNulled.h"
#include "object/ObjectArray.h"

#include <gtest/gtest.h>

#include <string>

// Registers one object of the wanted class and one of another class, then looks up three names
// twice each. A name that fails must give the shared defaults and log once; the name that fits
// must give the registered object and log nothing.
TEST(GeneralObjects, AMissingOrMisclassedObjectIsLoggedOnceWhileItsDefaultsStandIn)
{
    using T = CBallCountDownDisplayOptions;
    CGeneralObjectArray* pList = CGeneralObjectArray::Instance();
    T* pOwn = JNEW T;
    pList->AddItem(pOwn, "Own Options");
    pList->AddItem(JNEW CPointerToBeNulledArray, "Misclassed Options");
    const struct
    {
        const char* Name;
        bool bOwn;
        const char* Logged; // null: nothing
    } Cases[] = {
        {"Absent Options", false, "\"Absent Options\" is missing"},
        {"Misclassed Options", false, "\"Misclassed Options\" is not of the class"},
        {"Own Options", true, nullptr},
    };
    T* pDefaults = nullptr;
    for (const auto& c : Cases)
    {
        // One capture spans both lookups, so a message repeated by the second would show up in
        // Log.
        testing::internal::CaptureStderr();
        T* pFirst = GetGeneralObjectOrDefaults<T>(c.Name);
        T* pAgain = GetGeneralObjectOrDefaults<T>(c.Name);
        const std::string Log = testing::internal::GetCapturedStderr();
        ASSERT_NE(pFirst, nullptr) << c.Name;
        EXPECT_EQ(pAgain, pFirst) << c.Name;
        if (c.bOwn)
            EXPECT_EQ(pFirst, pOwn);
        else
        {
            // One object of defaults serves every name that fails.
            EXPECT_NE(pFirst, pOwn) << c.Name;
            if (!pDefaults) pDefaults = pFirst;
            EXPECT_EQ(pFirst, pDefaults) << c.Name;
        }
        if (!c.Logged)
            EXPECT_EQ(Log, "") << c.Name;
        else
        {
            const size_t At = Log.find(c.Logged);
            EXPECT_NE(At, std::string::npos) << Log;
            // Searching from one past the first match finds only a repeat. Had the first search
            // failed, At + 1 would wrap to 0 and this check would still pass.
            EXPECT_EQ(Log.find(c.Logged, At + 1), std::string::npos) << "logged twice: " << Log;
        }
    }
    // The array is reached through Instance(), so entries left here would still be found by later
    // tests in the process.
    pList->RemoveAll();
}
