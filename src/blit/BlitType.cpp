// CBlitType: loop tables, the cached look-up, the blend level and its stream form; the blit-type list and the
// blitters' set-up.
#include "blit/BlitType.h"

#include "blit/BlitAmplifyLight.h"
#include "blit/BlitAsShadow.h"
#include "blit/BlitBlackBias.h"
#include "blit/BlitFilterScale.h"
#include "blit/BlitLoops.h"
#include "blit/BlitNormal.h"
#include "blit/BlitNormalScale.h"
#include "blit/BlitNormalTo555.h"
#include "blit/BlitNormalWithGammaCorrection.h"
#include "blit/BlitNormalWrap.h"
#include "blit/BlitTrans.h"
#include "blit/Pixels.h"
#include "files/FileBuf.h"
#include "frames/FrameInterface.h"

#include <cmath>

CBlitType::~CBlitType() = default;

void CBlitType::AddFuncInfo(u32 SourceDepth, u32 SourceFormat, u32 DestDepth, u32 DestFormat, BlitFunc pFunc)
{
    for (u32 i = 0; i < m_FuncInfoList.GetNumItems(); ++i)
    {
        CBlitFuncInfo& Info = m_FuncInfoList[i];
        if (Info.m_SourceBitDepth == SourceDepth && Info.m_SourceFormat == SourceFormat &&
            Info.m_DestBitDepth == DestDepth && Info.m_DestFormat == DestFormat)
        {
            Info.m_pBlitFunc = pFunc;
            m_LastFormatKey = 0; // the cached answer may be the replaced loop
            return;
        }
    }
    m_FuncInfoList.Add(CBlitFuncInfo(SourceDepth, SourceFormat, DestDepth, DestFormat, pFunc));
    m_LastFormatKey = 0;
}

BlitFunc CBlitType::FindFuncInfo(u32 SourceDepth, u32 SourceFormat, u32 DestDepth, u32 DestFormat) const
{
    for (u32 i = 0; i < m_FuncInfoList.GetNumItems(); ++i)
    {
        const CBlitFuncInfo& Info = m_FuncInfoList[i];
        if (Info.m_SourceBitDepth == SourceDepth && Info.m_SourceFormat == SourceFormat &&
            Info.m_DestBitDepth == DestDepth && Info.m_DestFormat == DestFormat)
            return Info.m_pBlitFunc;
    }
    return nullptr;
}

u32 CBlitType::GetFormatKey(CFrameInterface* pSource, CFrameInterface* pDest)
{
    return ((pSource->GetFlags() & 0x1EE) << 16) + (pDest->GetFlags() & 0x1EE);
}

BlitFunc CBlitType::GetBlitFunc(CFrameInterface* pSource, CFrameInterface* pDest)
{
    const u32 Key = GetFormatKey(pSource, pDest);
    // Key 0 (two frames without pixels) never reaches a loop, so it doubles as "nothing cached".
    if (Key != 0 && Key == m_LastFormatKey) return m_pLastBlitFunc;
    BlitFunc pFunc = FindFuncInfo(static_cast<u32>(pSource->GetBitDepth()), pSource->GetFlags() & 0xE,
                                  static_cast<u32>(pDest->GetBitDepth()), pDest->GetFlags() & 0xE);
    m_LastFormatKey = Key;
    m_pLastBlitFunc = pFunc;
    return pFunc;
}

void CBlitType::SetBlendLevel(float Level)
{
    // A level outside 0..1 (or NaN) would index the step table outside its 256 entries.
    if (!(Level >= 0.0f)) Level = 0.0f;
    if (Level > 1.0f) Level = 1.0f;
    m_BlendLevel = Level;
    const float v = Level * 255.0f;
    m_BlendLevelByte = static_cast<s32>(v + 0.5f);
    m_BlendStep = g_BlendStepTable[m_BlendLevelByte];
}

void CBlitType::Write(CFileBuf* pFile)
{
    pFile->Write(&m_BlendLevel, 4);
}

void CBlitType::Read(CFileBuf* pFile)
{
    float Level = 0.0f;
    if (pFile->Read(&Level, 4) != 4) return;
    SetBlendLevel(Level);
}

CBlitTypeList* CBlitTypeList::Instance()
{
    static CBlitTypeList s_List;
    return &s_List;
}

void RegisterBlitTypes()
{
    CBlitTypeList* pList = CBlitTypeList::Instance();
    if (pList->GetNumItems() != 0) return;
    // The numbers are the indexes, stored by name in object files and fixed by this order.
    pList->Add("Normal Scale", &GetBlitNormalScale());
    pList->Add("Normal", &GetBlitNormal());
    pList->Add("Blend Black Bias", &GetBlitBlackBias());
    pList->Add("Blend Test Light", &GetBlitTestLight());
    pList->Add("Blit As Shadow", &GetBlitAsShadow());
    pList->Add("Blend Amplify Light", &GetBlitAmplifyLight());
    pList->Add("Transparent Mask", &GetBlitTrans());
}

void InitBlitters()
{
    if (!AreBlitTablesBuilt()) InitBlitTables("Palettes", "GamePalette");
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    // The colour-key type's set-up completes the clamp and span tables that other blit types' loops share.
    GetBlitTrans();
    GetBlitNormal();
    GetBlitNormalScale();
    // The 5-5-5 gamma types take their 8-bit loop from the plain 5-5-5 type.
    GetBlitNormalTo555();
    GetBlitNormalWithIncreasedGammaCorrection();
    GetBlitNormalWithDecreasedGammaCorrection();
    GetBlitNormalWithIncreasedGammaCorrectionTo555();
    GetBlitNormalWithDecreasedGammaCorrectionTo555();
    GetBlitNormalWrapAny();
    GetBlitNormalWrapPow2();
    GetBlitNormalWrapXPow2();
    GetBlitNormalWrapYPow2();
    // The black-bias types take their loops from the light-amplifying, normal and colour-key types.
    GetBlitAmplifyLight();
    GetBlitBlackBias();
    GetBlitTestLight();
    GetBlitAsShadow();
    GetBlitFilterScale();
    RegisterBlitTypes();
}
