// Turns the drawing memos' checking mode on for a test: a memo whose answer differs from its drawing anew fails the
// test with the memo's name and what differed.
#pragma once

#include "frames/MemoCheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

inline void FailMemoMismatch(const char* pMemo, const char* pWhat)
{
    // Also on the errors: a child process's standard output may be its pictures.
    std::fprintf(stderr, "The drawing memo \"%s\" differs from its drawing anew: %s\n", pMemo, pWhat);
    ADD_FAILURE() << "The drawing memo \"" << pMemo << "\" differs from its drawing anew: " << pWhat;
}

inline void CheckDrawingMemos(bool bOn = true)
{
    MemoCheck::SetEnabled(bOn);
    MemoCheck::SetMismatchHandler(bOn ? &FailMemoMismatch : nullptr);
}

// For a test that makes a memo answer wrongly on purpose: while it lives, each mismatch is recorded as
// "memo: what differed" instead of failing; then the failing handler is back.
class CMemoMismatchRecorder
{
public:
    CMemoMismatchRecorder()
    {
        s_Mismatches.clear();
        MemoCheck::SetMismatchHandler(&Record);
    }
    ~CMemoMismatchRecorder() { CheckDrawingMemos(MemoCheck::IsEnabled()); }
    CMemoMismatchRecorder(const CMemoMismatchRecorder&) = delete;
    CMemoMismatchRecorder& operator=(const CMemoMismatchRecorder&) = delete;
    const std::vector<std::string>& GetMismatches() const { return s_Mismatches; }

private:
    static void Record(const char* pMemo, const char* pWhat)
    {
        s_Mismatches.push_back(std::string(pMemo) + ": " + pWhat);
    }
    static inline std::vector<std::string> s_Mismatches;
};
