// MemoCheck: the switch and the report of a memo whose answer differed.
#include "frames/MemoCheck.h"

#include "foundation/Assert.h"
#include "foundation/Log.h"

namespace
{
void (*s_pHandler)(const char* pMemo, const char* pWhat) = nullptr;
} // namespace

void MemoCheck::ReportMismatch(const char* pMemo, const char* pWhat)
{
    if (s_pHandler) return s_pHandler(pMemo, pWhat);
    Log(ELogLevel::Error, "The drawing memo \"%s\" differs from its drawing anew: %s", pMemo, pWhat);
    JAssertFailed(__FILE__, __LINE__, pMemo);
}

void MemoCheck::SetMismatchHandler(void (*pHandler)(const char* pMemo, const char* pWhat))
{
    s_pHandler = pHandler;
}
