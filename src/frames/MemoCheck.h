// The drawing memos' checking mode: a switch under which every memo that stands in for drawing (a kept call, a
// repeated stretch of calls, a window piece recorded again, a source's hash or shape) also works its answer out anew
// and compares, so that a key that misses what the drawing depends on fails where it is used, by the memo's name.
#pragma once

namespace MemoCheck
{
// Off unless a test program turns it on: checking draws twice what the memos save. Read at every memo's hit.
inline bool g_bEnabled = false;
inline void SetEnabled(bool bOn)
{
    g_bEnabled = bOn;
}
inline bool IsEnabled()
{
    return g_bEnabled;
}
// Reports that a memo's answer differed from the one worked out anew: the memo's name and what differed. The
// handler installed gets it (a test's failure); without one it is logged and the program stops as at a failed
// assertion.
void ReportMismatch(const char* pMemo, const char* pWhat);
void SetMismatchHandler(void (*pHandler)(const char* pMemo, const char* pWhat));
} // namespace MemoCheck
