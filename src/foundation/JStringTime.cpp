// Clock and duration texts of CJString, with localised separators and unit letters.
#include "foundation/JString.h"

#include "foundation/LocalizedString.h"

namespace
{
CLocalizedString s_HoursSeparator(":", "Hours:Minutes separator");
CLocalizedString s_MinutesSeparator(":", "Minutes:Seconds separator");
CLocalizedString s_DayLetter("d", "\"d\" is short for the days");
CLocalizedString s_MinuteLetter("m", "suffix indicating minutes");
CLocalizedString s_SecondLetter("s", "suffix indicating seconds");

// Times come from statistics files and may be anything: NaN shows as 0, and magnitudes stop where minutes (the
// largest count any text splits off the seconds) still fit an int, about 3,000 years.
constexpr float kMaxSeconds = 1.0e11f;

float SaturateSeconds(float Seconds)
{
    if (Seconds != Seconds) return 0.0f;
    if (Seconds > kMaxSeconds) return kMaxSeconds;
    if (Seconds < -kMaxSeconds) return -kMaxSeconds;
    return Seconds;
}
} // namespace

// Single precision throughout, as the times are shown: the splits truncate toward zero.
void CJString::FormatTime(float Seconds)
{
    Seconds = SaturateSeconds(Seconds);
    const int Hours = static_cast<int>(Seconds * (1.0f / 3600.0f));
    const float Rest = Seconds - static_cast<float>(Hours) * 3600.0f;
    const int Minutes = static_cast<int>(Rest * (1.0f / 60.0f));
    const int WholeSeconds = static_cast<int>(Rest - static_cast<float>(Minutes) * 60.0f);
    *this = "%d%s%d%s%d";
    SubstituteInt(Hours, 1, 2);
    SubstituteString(s_HoursSeparator.GetString());
    SubstituteInt(Minutes, 1, 2);
    SubstituteString(s_MinutesSeparator.GetString());
    SubstituteInt(WholeSeconds, 1, 2);
}

void CJString::FormatTimeHundredths(const char* Format, float Seconds)
{
    Seconds = SaturateSeconds(Seconds);
    const int Minutes = static_cast<int>(Seconds * (1.0f / 60.0f));
    const float Rest = Seconds - static_cast<float>(Minutes) * 60.0f;
    const int WholeSeconds = static_cast<int>(Rest);
    const int Hundredths = static_cast<int>((Rest - static_cast<float>(WholeSeconds)) * 100.0f);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The format is the caller's own literal (the score display's "%d:%02d:%02d").
    this->Format(Format, Minutes, WholeSeconds, Hundredths);
#pragma GCC diagnostic pop
}

void CJString::FormatDuration(float Seconds)
{
    Seconds = SaturateSeconds(Seconds);
    const int Days = static_cast<int>(Seconds * (1.0f / 86400.0f));
    const float Rest1 = Seconds - static_cast<float>(Days) * 86400.0f;
    const int Hours = static_cast<int>(Rest1 * (1.0f / 3600.0f));
    const float Rest2 = Rest1 - static_cast<float>(Hours) * 3600.0f;
    const int Minutes = static_cast<int>(Rest2 * (1.0f / 60.0f));
    const int WholeSeconds = static_cast<int>(Rest2 - static_cast<float>(Minutes) * 60.0f);
    // A whole day or hour already shows in the larger unit: 86400 is "1d 0:00m", 3600 is "1:00:00s".
    if (Seconds >= 86400.0f)
    {
        *this = "%d%s %d%s%d%s";
        SubstituteInt(Days, 0, 0);
        SubstituteString(s_DayLetter.GetString());
        SubstituteInt(Hours, 0, 0);
        SubstituteString(s_HoursSeparator.GetString());
        SubstituteInt(Minutes, 1, 2);
        SubstituteString(s_MinuteLetter.GetString());
    }
    else if (Seconds >= 3600.0f)
    {
        *this = "%d%s%d%s%d%s";
        SubstituteInt(Hours, 0, 0);
        SubstituteString(s_HoursSeparator.GetString());
        SubstituteInt(Minutes, 1, 2);
        SubstituteString(s_MinutesSeparator.GetString());
        SubstituteInt(WholeSeconds, 1, 2);
        SubstituteString(s_SecondLetter.GetString());
    }
    else
    {
        *this = "%d%s%d";
        SubstituteInt(Minutes, 0, 0);
        SubstituteString(s_MinutesSeparator.GetString());
        SubstituteInt(WholeSeconds, 1, 2);
    }
}
