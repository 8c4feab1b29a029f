// Tests of CJoystick without a joystick attached, its input names, and the fixed system answers.
#include "shell/Joystick.h"

#include "files/LoadingProgress.h"
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

TEST(CJoystick, AMissingJoystickStaysClosedAndReadsAtRest)
{
    // Count itself is an index with no device behind it however many joysticks the machine has, so
    // the test gives the same result with or without hardware.
    const int Count = GetNumJoysticks();
    CJoystick Joystick(Count); // one past the last
    EXPECT_FALSE(Joystick.IsOpened());
    EXPECT_TRUE(Joystick.GetName().IsEmpty());
    EXPECT_EQ(Joystick.ReadState(), 0u);
    EXPECT_EQ(Joystick.ReadStateWithRepeat(0xFFFFFFFFu, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(Joystick.GetAxisX(), 0.0f);
    EXPECT_EQ(Joystick.GetAxisY(), 0.0f);
    // The third and fourth axes rest at 0.5, the middle of their range, while X and Y rest at 0.
    // Code that treats zero as rest for every axis would misread these two.
    EXPECT_EQ(Joystick.GetAxis3(), 0.5f);
    EXPECT_EQ(Joystick.GetAxis4(), 0.5f);
    EXPECT_FALSE(Joystick.Open(-1));

    // The string starts with text so that a failed lookup can be seen to leave the caller's value
    // untouched.
    CJString Name("kept");
    EXPECT_FALSE(GetJoystickName(Count, &Name));
    EXPECT_STREQ(Name.GetpChars(), "kept");
    EXPECT_FALSE(IsJoystickPresent(Count));
    EXPECT_FALSE(IsJoystickPresent(-1));

    const int Origin[2] = {10, 20};
    // Starting at -1 proves that DrivePointer itself writes the 0, even when there is no joystick
    // to read.
    int Driving = -1;
    Joystick.DrivePointer(Origin, &Driving, 100.0f);
    EXPECT_EQ(Driving, 0);
}

TEST(CJoystick, InputNames)
{
    // Bit numbers count from zero and button names from one, so bit 23 is Button 24. Bits 24 to 27
    // are the hat and 28 to 31 the stick directions, which carry no prefix.
    const struct
    {
        int Bit;
        const char* Name;
    } Cases[] = {{0, "Button 1"},  {23, "Button 24"}, {24, "Hat Left"}, {25, "Hat Right"}, {26, "Hat Up"},
                 {27, "Hat Down"}, {28, "Left"},      {29, "Right"},    {30, "Up"},        {31, "Down"}};
    for (const auto& Case : Cases)
    {
        CJString Name;
        CJoystick::GetInputName(Case.Bit, &Name);
        EXPECT_STREQ(Name.GetpChars(), Case.Name);
    }
    // The old text must be gone after an empty mask, so the call replaces the string and does not
    // append to it.
    CJString Name("x");
    CJoystick::GetInputMaskName(0, &Name);
    EXPECT_TRUE(Name.IsEmpty());
    CJoystick::GetInputMaskName(1u << 2, &Name);
    EXPECT_STREQ(Name.GetpChars(), "Joy Button 3");
    // Several bits are joined with plus signs from the lowest bit up, and "Joy" appears once at
    // the front, not before each part.
    CJoystick::GetInputMaskName(1u | CJoystick::kHatUp | CJoystick::kStickDown, &Name);
    EXPECT_STREQ(Name.GetpChars(), "Joy Button 1+Hat Up+Down");
}

TEST(CSystemInfo, FixedAnswers)
{
    CSystemInfo& Info = CSystemInfo::Instance();
    EXPECT_STREQ(Info.GetCPUName().GetpChars(), "Unknown");
    EXPECT_EQ(Info.GetPerformanceRating(), 8);
    EXPECT_EQ(Info.HasMMX(), 0);
    EXPECT_EQ(Info.GetKeyRepeatDelay(), 0.5f);
    EXPECT_EQ(Info.GetKeyRepeatInterval(), 0.03f);
    EXPECT_EQ(&CLoadingProgress::Instance(), &CLoadingProgress::Instance());
    EXPECT_EQ(CLoadingProgress::Instance().ShowMessage("Loading %s", 1, 0), 0);
    CLoadingProgress::Instance().Start(10, 0);
    EXPECT_TRUE(CLoadingProgress::Instance().IsEnabled());
}
