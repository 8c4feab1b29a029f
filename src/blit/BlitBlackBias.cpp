// CBlitBlackBias: its registrations and the check of stand-alone source frames.
#include "blit/BlitBlackBias.h"

#include "blit/BlitAmplifyLight.h"
#include "blit/BlitLoops.h"
#include "blit/BlitNormal.h"
#include "blit/BlitTrans.h"
#include "foundation/JString.h"
#include "frames/FrameInterface.h"
#include "object/ClassInfo.h"
#include "object/ClassInfoList.h"
#include "properties/Property.h"

// Builds a blit type mostly from loops already registered with three other types, looked up by the
// same depth and format numbers they are registered under here. Those types must have their
// registrations in place first, which is why their accessors are called before the first lookup.
// When a blit function is requested, the source frame is checked and the base class then makes the
// choice.
CBlitBlackBias::CBlitBlackBias()
{
    CBlitType& Amplify = GetBlitAmplifyLight();
    CBlitType& Normal = GetBlitNormal();
    CBlitType& Trans = GetBlitTrans();
    AddFuncInfo(8, 0, 8, 0, Amplify.FindFuncInfo(8, 0, 8, 0));
    AddFuncInfo(16, 0, 16, 0, Normal.FindFuncInfo(16, 0, 16, 0));
    AddFuncInfo(32, 0, 16, 0, Trans.FindFuncInfo(32, 0, 16, 0));
    // Taken directly from the loops: it moves whole rows and ignores the blit type, so the level
    // has no effect on this pair.
    AddFuncInfo(24, 0, 24, 0, BlitLoops::Copy24);
    AddFuncInfo(32, 0, 24, 0, Trans.FindFuncInfo(32, 0, 24, 0));
    // A 32-bit frame keeps its alpha as the run-length form keeps its plane: both are blended by it.
    AddFuncInfo(32, 0, 32, 0, Trans.FindFuncInfo(32, 0, 32, 0));
    AddFuncInfo(8, 2, 8, 0, Amplify.FindFuncInfo(8, 2, 8, 0));
    AddFuncInfo(16, 4, 16, 0, Trans.FindFuncInfo(16, 4, 16, 0));
    AddFuncInfo(24, 4, 24, 0, Trans.FindFuncInfo(24, 4, 24, 0));
}

BlitFunc CBlitBlackBias::GetBlitFunc(CFrameInterface* pSource, CFrameInterface* pDest)
{
    // Frames of other classes pass without a test.
    static CClassInfo* s_pStandAloneClass = CClassInfoList::Instance()->FindClass("CStandAloneFrame");
    // The class is looked up on the first call only; a null result is kept, and the check is then
    // skipped on later calls too.
    if (s_pStandAloneClass && pSource->IsA(s_pStandAloneClass))
    {
        static CProperty* s_pLoadBlackBiased = s_pStandAloneClass->FindProperty("Load Black Biased");
        if (s_pLoadBlackBiased)
        {
            CJString StringValue;
            s_pLoadBlackBiased->GetAsString(pSource, &StringValue);
            // The property is compared as text, so only the exact string "1" passes.
            JASSERT(StringValue.Compare("1") == 0);
        }
    }
    // The check above does not influence which function is chosen.
    return CBlitType::GetBlitFunc(pSource, pDest);
}

CBlitBlackBias& GetBlitBlackBias()
{
    static CBlitBlackBias s_BlitBlackBias;
    return s_BlitBlackBias;
}

// A separate object from the same constructor, so its registrations match those of the other
// instance.
CBlitBlackBias& GetBlitTestLight()
{
    static CBlitBlackBias s_BlitTestLight;
    return s_BlitTestLight;
}
