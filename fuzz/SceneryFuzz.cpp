// Fuzz target: scenery definition files read through their lists as the game reads them (first byte: a particle
// generator ".PGen" when even, a background ".Background" when odd), then used: the particles apportioned; the
// background's mid layer asked, its creatures spawned at full detail, updated for a second and drawn into a 16-bit
// frame, and its generators drawn as the editor draws them.
#include "FuzzSupport.h"

#include "files/FileSystem.h"
#include "foundation/ArrayPOD.h"
#include "frames/Frame.h"
#include "sprites/Background.h"
#include "sprites/ParticleGenerator.h"
#include "sprites/SpriteList.h"

namespace
{
void UseParticleGenerator(const uint8_t* pData, size_t Size)
{
    FuzzRemove("Data");
    if (!FuzzWriteFile("Data/Resources/F.PGen", pData, Size)) return;
    CParticleGeneratorInfoList List;
    List.Init(nullptr, "Resources", 0);
    const int Index = List.Find("F", -1);
    CParticleGeneratorInfo* pInfo = Index < 0 ? nullptr : List.GetItem(Index);
    if (!pInfo) return;
    CArrayPOD<s32> Types;
    pInfo->m_ParticleTypes.ApportionParticles(pInfo->m_NumParticles, &Types);
}

void UseBackground(const uint8_t* pData, size_t Size)
{
    FuzzRemove("Data");
    CBackgroundDefinitionList* pList = CBackgroundDefinitionList::Instance();
    pList->RemoveAll();
    if (!FuzzWriteFile("Data/Resources/Deep/F.Background", pData, Size)) return;
    pList->Init(nullptr, "Resources", 0);
    const int Index = pList->Find("Deep/F", -1);
    CBackgroundDefinition* pDefinition = Index < 0 ? nullptr : pList->GetItem(Index);
    if (pDefinition)
    {
        pDefinition->IsMidgroundStatic();
        GetBackgroundPlayArea(pDefinition);
        CFrame Target;
        Target.Create(160, 120, 16);
        CSpriteList Foreground, Background;
        pDefinition->SpawnCreatures(&Foreground, &Background, 2);
        for (int Step = 0; Step < 60; ++Step)
        {
            Background.Update();
            Foreground.Update();
        }
        Background.DrawAll(&Target);
        Foreground.DrawAll(&Target);
        pDefinition->DrawGeneratorsForEditor(&Target, 0);
        pDefinition->DrawGeneratorsForEditor(&Target, 1);
    }
    pList->RemoveAll();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    FuzzAddSequences();
    // Plain names lead below Data/ in the temporary working folder.
    static bool s_bRooted = false;
    if (!s_bRooted)
    {
        SetDataRoot("Data");
        s_bRooted = true;
    }
    const SFuzzInput Input(pData, Size);
    if (Input.Selector & 1)
        UseBackground(Input.pRest, Input.RestSize);
    else
        UseParticleGenerator(Input.pRest, Input.RestSize);
    return 0;
}
