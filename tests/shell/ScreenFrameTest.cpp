// Tests of the screen frame's class record and its creation by class name.
#include "shell/ScreenFrame.h"

#include "object/ClassInfo.h"
#include "object/ClassInfoList.h"

#include <gtest/gtest.h>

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
