// The player's notices (a setting that cannot be kept, a screen depth not drawn) shown on the score board's message
// panel, one after another.
#pragma once

class CMegOVision;

// Keeps a notice for the panel; installed as the platform's notice hook, which has printed it on stderr already.
// Notices can come before the panel exists (the start-up's), so they wait for it.
void PostPlayerNotice(const char* Headline, const char* Text);
// Each update: shows the next notice on the panel once the one before has had its time. Null while there is no
// panel.
void ShowPlayerNotices(CMegOVision* pPanel, float Seconds);
