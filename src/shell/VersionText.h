// The product's name and version for display: the version line, the full version text and the build date.
#pragma once

#include "foundation/JString.h"

// "1.2 Build 33", with "Build" as localised.
void GetVersionText(CJString& Out);
// The product name, the localised "Version" and the version text: "Tavolin Umbervale Version 1.2 Build 33".
void GetFullVersionText(CJString& Out);
// "Tavolin Umbervale": names the options file (the game hands it to the application base's start-up).
const char* GetProductNameChars();
void GetBuildDateText(CJString& Out);
