// The version texts.
#include "shell/VersionText.h"

#include "files/LocalizedText.h"

namespace
{
const char kProductName[] = "Tavolin Umbervale";
const char kVersionNumber[] = "1.2";
const int kBuildNumber = 33;
const char kBuildDate[] = "Oct 24 2005 20:14:30";

// The translator's notes show where each word stands in a version line.
const CLocalizedString s_DemoText("Demo", "As in \"Obelo DEMO Version 1.0 Build 345\"");
const CLocalizedString s_VersionText("Version", "As in \"Obelo Demo VERSION 1.0 Build 345\"");
const CLocalizedString s_BuildText("Build", "As in \"Obelo Demo Version 1.0 BUILD 345\"");
} // namespace

void GetVersionText(CJString& Out)
{
    Out = kVersionNumber;
    Out += ' ';
    Out += s_BuildText.GetString();
    // Formatted on its own: a translation holding a placeholder must not take the number.
    CJString Number;
    Number.Format("%d", kBuildNumber);
    Out += ' ';
    Out += Number;
}

void GetFullVersionText(CJString& Out)
{
    CJString Version;
    GetVersionText(Version);
    Out = kProductName;
    Out += ' ';
    Out += s_VersionText.GetString();
    Out += ' ';
    Out += Version;
}

const char* GetProductNameChars()
{
    return kProductName;
}

void GetBuildDateText(CJString& Out)
{
    Out = kBuildDate;
}
