// Tests of the screen frame's class record and its creation by class name.
#include "shell/ScreenFrame.h"

#include "object/ClassInfo.h"
#include "object/ClassInfoList.h"
#include "platform/HalSettings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CScreenFrame, ClassRecordIsAFrameRecord)
{
    CClassInfo* pRecord = CScreenFrame::SGetClassInfo();
    EXPECT_EQ(CScreenFrame::SGetClassInfo(), pRecord);
    EXPECT_STREQ(pRecord->GetName(), "CScreenFrame");
    EXPECT_EQ(pRecord->GetParent(), CFrame::SGetClassInfo());
    EXPECT_EQ(pRecord->GetObjectSize(), sizeof(CScreenFrame));
    EXPECT_EQ(pRecord->GetNumProperties(), CFrame::SGetClassInfo()->GetNumProperties());
    EXPECT_EQ(CClassInfoList::Instance()->FindClass("CScreenFrame"), pRecord);
}

TEST(CScreenFrame, CreatedByNameItIsAFrame)
{
    CObject* pObject = CClassInfoList::Instance()->CreateObject("CScreenFrame", __FILE__, __LINE__);
    ASSERT_NE(pObject, nullptr);
    EXPECT_TRUE(pObject->IsA(CFrame::SGetClassInfo()));
    EXPECT_TRUE(pObject->IsA(CScreenFrame::SGetClassInfo()));
    EXPECT_FALSE(static_cast<CScreenFrame*>(pObject)->IsFullScreen());
    delete pObject;

    CObject* pArray = CScreenFrame::SGetClassInfo()->CreateObjectArray(3, __FILE__, __LINE__);
    ASSERT_NE(pArray, nullptr);
    EXPECT_TRUE(pArray->IsA(CScreenFrame::SGetClassInfo()));
    delete[] static_cast<CScreenFrame*>(pArray);
}

TEST(CScreenFrame, GammaIsNeverNegative)
{
    CScreenFrame Screen;
    EXPECT_EQ(Screen.GetGamma(), 1.0f);
    Screen.SetGamma(1.5f);
    EXPECT_EQ(Screen.GetGamma(), 1.5f);
    Screen.SetGamma(-2.0f);
    EXPECT_EQ(Screen.GetGamma(), 0.0f);
    Screen.SetGamma(std::nanf(""));
    EXPECT_EQ(Screen.GetGamma(), 1.0f);
}

namespace
{
class ScreenBrightnessSetting : public TempDirTest
{
};
} // namespace

TEST_F(ScreenBrightnessSetting, StoredValuesAreKeptInRange)
{
    const COptionsFile& Options = GetOptionsFile();
    EXPECT_EQ(ReadScreenBrightnessSetting(), 1.0f);
    struct
    {
        const char* Stored;
        float Expected;
    } const Cases[] = {{"1.250000", 1.25f}, {"100", 4.0f}, {"-3", 0.0f}, {"nan", 1.0f}, {"inf", 4.0f}};
    for (const auto& Case : Cases)
    {
        ASSERT_TRUE(HalWriteIniString(Options.GetFile(), Options.GetSection(), "Screen Brightness", Case.Stored));
        EXPECT_EQ(ReadScreenBrightnessSetting(), Case.Expected) << Case.Stored;
    }
}
