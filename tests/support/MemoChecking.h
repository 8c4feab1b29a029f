// Turns the drawing memos' checking mode on for a test: a memo whose answer differs from its drawing anew fails the
// test with the memo's name and what differed.
#pragma once

#include "frames/MemoCheck.h"

#include <gtest/gtest.h>

#include <cstdio>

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
