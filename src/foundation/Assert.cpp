// The assertion report.
#include "foundation/Assert.h"

#include <cstdio>
#include <cstdlib>

void JAssertFailed(const char* File, unsigned Line, const char* Expression)
{
    std::fprintf(stderr, "%s:%u: failed assertion `%s'\n", File, Line, Expression);
    std::fflush(stderr);
    std::abort();
}
