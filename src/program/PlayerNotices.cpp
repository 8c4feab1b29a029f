// The player's notices shown on the score board's message panel, one after another.
#include "program/PlayerNotices.h"

#include "foundation/JString.h"
#include "game/MegOVision.h"

#include <deque>
#include <utility>

namespace
{
// Long enough to read a headline and two lines.
constexpr float kNoticeSeconds = 8.0f;

std::deque<std::pair<CJString, CJString>> g_Notices;
float g_TimeLeft = 0.0f;
} // namespace

void PostPlayerNotice(const char* Headline, const char* Text)
{
    g_Notices.emplace_back(CJString(Headline ? Headline : ""), CJString(Text ? Text : ""));
}

void ShowPlayerNotices(CMegOVision* pPanel, float Seconds)
{
    if (g_TimeLeft > 0.0f) g_TimeLeft -= Seconds;
    if (!pPanel || g_Notices.empty() || g_TimeLeft > 0.0f) return;
    pPanel->SetMessage(g_Notices.front().first, 1, kNoticeSeconds, false);
    pPanel->AddText(g_Notices.front().second, 0);
    g_Notices.pop_front();
    g_TimeLeft = kNoticeSeconds;
}
