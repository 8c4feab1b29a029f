// The assertion report.
#include "foundation/Assert.h"

#include <cstdio>
#include <cstdlib>

void JAssertFailed(const char* File, unsigned Line, const char* Expression)
{
    // Written directly, not through Log: an assertion may fail inside the allocator, and Log allocates.
    std::fprintf(stderr, "%s:%u: failed assertion `%s'\n", File, Line, Expression);
    std::fflush(stderr);
    std::abort();
}

namespace
{
void (*s_pProgrammingErrorHandler)(const char* Text) = nullptr;
} // namespace

void ReportProgrammingError(const char* Text)
{
    if (s_pProgrammingErrorHandler) s_pProgrammingErrorHandler(Text);
}

void SetProgrammingErrorHandler(void (*pHandler)(const char* Text))
{
    s_pProgrammingErrorHandler = pHandler;
}
