// Under CI a test does not skip for want of what the install script installs (the fonts, the Ogg encoder): it fails.
#pragma once

// Whether the tests run under CI (CI set to anything but "", "0" or "false"). There the install script has run, so a
// skip whose message names a missing font, face or Ogg encoder ("DejaVu", "font", "default face", "libvorbisenc")
// is turned into a failure as the test ends; elsewhere it stays a skip.
bool IsContinuousIntegration();
