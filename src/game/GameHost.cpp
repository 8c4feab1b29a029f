// The game object's face to the floors below it, and the score board's number forms.
#include "game/GameHost.h"

#include "game/NumberFlash.h"

#include <initializer_list>

CGameHost* g_pGame = nullptr;

void RestartSpeedHighlight()
{
    g_SpeedFlash.Start();
}

void RestartBallsLeftHighlight()
{
    g_BallsFlash.Start();
}

void CGameHost::FormatRoundTime(CJString& Out, float Seconds)
{
    if (!(Seconds > 0.0f)) Seconds = 0.0f;
    const int Whole = static_cast<int>(Seconds);
    const int Hundredths = static_cast<int>((Seconds - static_cast<float>(Whole)) * 100.0f);
    // Written digit by digit rather than printed: the score board writes it every picture.
    Out.SetInt(Whole / 60);
    for (const int Pair : {Whole % 60, Hundredths})
    {
        Out += ':';
        Out += static_cast<char>('0' + Pair / 10);
        Out += static_cast<char>('0' + Pair % 10);
    }
}

void CGameHost::FormatScore(CJString& Out, s64 Score)
{
    s64 Shown = Score * g_PointsDisplayMultiplier;
    // Beyond what the separators' formatter takes, the largest it takes is shown.
    if (Shown > 0x7fffffff) Shown = 0x7fffffff;
    if (Shown < -0x7fffffff) Shown = -0x7fffffff;
    Out.FormatThousands(static_cast<int>(Shown));
}
