// Under CI a test does not skip for want of what the install script installs (the fonts, the Ogg encoder): it fails.
#include "support/InstalledPrerequisites.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// Words by which the tests' skips name a missing font, face or Ogg encoder.
const char* const kInstalledPrerequisites[] = {"DejaVu", "font", "default face", "libvorbisenc"};

bool NamesInstalledPrerequisite(const char* Message)
{
    for (const char* Word : kInstalledPrerequisites)
        for (const char* p = Message; *p; ++p)
            if (strncasecmp(p, Word, std::strlen(Word)) == 0) return true;
    return false;
}

// A skip is a result of the test that cannot be undone; a failure added as the test ends outweighs it.
class CFailSkipsUnderCI : public testing::EmptyTestEventListener
{
public:
    void OnTestEnd(const testing::TestInfo& Info) override
    {
        const testing::TestResult* pResult = Info.result();
        if (!IsContinuousIntegration() || !pResult->Skipped()) return;
        for (int i = 0; i < pResult->total_part_count(); ++i)
        {
            const testing::TestPartResult& Part = pResult->GetTestPartResult(i);
            if (!Part.skipped() || !NamesInstalledPrerequisite(Part.message())) continue;
            ADD_FAILURE() << "skipped under CI, where scripts/install-deps.sh installs what the test needs: "
                          << Part.message();
            return;
        }
    }
};

const bool s_bInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new CFailSkipsUnderCI);
    return true;
}();
} // namespace

bool IsContinuousIntegration()
{
    const char* Value = std::getenv("CI");
    return Value && *Value && std::strcmp(Value, "0") != 0 && strcasecmp(Value, "false") != 0;
}
