// Tests of particle generator definitions: weighted apportioning, reading definition files and the particle cap.
#include "sprites/ParticleGenerator.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string TypeItem(unsigned Weight)
{
    return "Array Item=CParticleType\r\n{\r\nWeight=" + std::to_string(Weight) + "\r\n}\r\n";
}

// Builds the text of one generator. The array count is taken from the weights so that it agrees
// with the items that follow, and the last line closes first the array, then the generator. No
// cone angle is written, which leaves that field at its default.
std::string Definition(const std::string& Particles, const std::vector<unsigned>& Weights)
{
    std::string Text = "CParticleGeneratorInfo\r\n{\r\nParticles=" + Particles +
                       "\r\nVelocity=60\r\nParticle Types=Array\r\n{\r\nArray Count=" + std::to_string(Weights.size()) +
                       "\r\n";
    for (unsigned w : Weights)
        Text += TypeItem(w);
    return Text + "}\r\n}\r\n";
}

class ParticleGeneratorTest : public DataRootTest
{
};
} // namespace

TEST_F(ParticleGeneratorTest, DefinitionsLoadAndApportionTheirTypesByWeight)
{
    // Weights 1 and 3 sum to 4, so of 4 particles type 0 gets one and type 1 three, listed in type
    // order. A type of weight 0 is passed over but keeps its index, hence 0, 0, 2, 2. The two
    // largest weights sum to more than 32 bits hold; a wrapped total would spoil the even split.
    struct
    {
        std::vector<unsigned> Weights;
        unsigned Particles;
        std::vector<s32> Expected;
    } Cases[] = {
        {{10, 10}, 4, {0, 0, 1, 1}},
        {{1, 3}, 4, {0, 1, 1, 1}},
        {{}, 4, {}},
        {{5, 0, 5}, 4, {0, 0, 2, 2}},
        {{0, 0}, 4, {}}, // weights summing to 0: no shares, no particles
        {{4294967295u, 4294967295u}, 2, {0, 1}},
    };
    int n = 0;
    for (const auto& c : Cases)
    {
        const std::string Name = "Burst" + std::to_string(n++);
        WriteFile("Data/Resources/" + Name + ".PGen", Definition(std::to_string(c.Particles), c.Weights));
    }
    CParticleGeneratorInfoList List;
    List.Init(nullptr, "Resources", 0);
    // Restarts the numbering so that each case finds the file written for it above.
    n = 0;
    for (const auto& c : Cases)
    {
        const int Index = List.Find(("Burst" + std::to_string(n++)).c_str(), -1);
        ASSERT_GE(Index, 0);
        CParticleGeneratorInfo* pInfo = List.GetItem(Index);
        ASSERT_NE(pInfo, nullptr);
        EXPECT_EQ(pInfo->m_ParticleTypes.GetNumItems(), c.Weights.size());
        EXPECT_FLOAT_EQ(pInfo->m_Velocity, 60.0f);
        // Not in the file, so this is the default: a full circle in radians.
        EXPECT_FLOAT_EQ(pInfo->m_ConeAngle, 6.28319f);
        CArrayPOD<s32> Types;
        pInfo->m_ParticleTypes.ApportionParticles(pInfo->m_NumParticles, &Types);
        EXPECT_EQ(std::vector<s32>(Types.GetData(), Types.GetData() + Types.GetNumItems()), c.Expected) << n;
    }
}

TEST_F(ParticleGeneratorTest, HugeParticleCountsAreCutWhenRead)
{
    WriteFile("Data/Resources/Huge.PGen", Definition("4000000000", {1}));
    WriteFile("Data/Resources/Fair.PGen", Definition("1000", {1}));
    CParticleGeneratorInfoList List;
    List.Init(nullptr, "Resources", 0);
    CParticleGeneratorInfo* pHuge = List.GetItem(List.Find("Huge", -1));
    CParticleGeneratorInfo* pFair = List.GetItem(List.Find("Fair", -1));
    ASSERT_TRUE(pHuge && pFair);
    EXPECT_EQ(pHuge->m_NumParticles, CParticleGeneratorInfo::kMaxParticles);
    // A count under the cap must come through unchanged.
    EXPECT_EQ(pFair->m_NumParticles, 1000u);
    // Cutting the count leaves the types read after it intact.
    EXPECT_EQ(pHuge->m_ParticleTypes.GetTotalWeight(), 1u);
}
