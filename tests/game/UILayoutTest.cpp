// Tests of the user-interface layout read from its object text: the parts a file leaves out keep their defaults.
#include "game/UILayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
// The checks here are EXPECTs, since an ASSERT cannot stand in a function that returns a value.
// After a failed parse the caller gets an empty pointer, so it has to assert the result before
// using it.
std::unique_ptr<CUILayout> ReadLayout(const char* Text)
{
    CObject* pObject = CObject::CreateFromText(Text, static_cast<int>(std::strlen(Text)));
    EXPECT_NE(pObject, nullptr);
    EXPECT_TRUE(pObject && pObject->IsA(CUILayout::SGetClassInfo()));
    return std::unique_ptr<CUILayout>(static_cast<CUILayout*>(pObject));
}
} // namespace

TEST(CUILayout, AFileWithoutTheMessagePanelGetsItsDefaults)
{
    // Only three score board properties are given and the other two panels are absent altogether,
    // so the test covers both a partly filled part and a missing one.
    std::unique_ptr<CUILayout> pLayout = ReadLayout("CUILayout\n{\nScoreBoard Layout=CScoreBoardLayout\n{\n"
                                                    "Time Label=Clock\nScore Position=700,100\n"
                                                    "Numbers Flash Duration=1.5\n}\n}\n");
    ASSERT_TRUE(pLayout);
    ASSERT_NE(pLayout->m_pScoreBoardLayout, nullptr);
    const CScoreBoardLayout& Board = *pLayout->m_pScoreBoardLayout;
    EXPECT_STREQ(Board.m_TimeLabel.GetEnglish().GetpChars(), "Clock");
    EXPECT_EQ(Board.m_ScorePosition, CPoint(700, 100));
    EXPECT_FLOAT_EQ(Board.m_NumbersFlashDuration, 1.5f);
    // What the file does not give.
    EXPECT_STREQ(Board.m_BallsLabel.GetEnglish().GetpChars(), "Ion Spheres");
    EXPECT_STREQ(Board.m_CoinsOnLevelFormat.GetEnglish().GetpChars(), "%d[PickedUpCount]/5");
    EXPECT_EQ(Board.m_CoinsOnLevelLabelPosition, CPoint(680, 348));
    EXPECT_EQ(Board.m_RoundNameBoxSize, CPoint(119, 60));
    EXPECT_EQ(Board.m_ChangedEffectOffset, CPoint(-15, 8));
    // The text has no entry for this panel, so a pointer that is set shows that reading supplies
    // the whole part, not just single values.
    ASSERT_NE(pLayout->m_pMegOVisionLayout, nullptr);
    EXPECT_EQ(pLayout->m_pMegOVisionLayout->m_Position, CPoint(648, 418));
    EXPECT_EQ(pLayout->m_pMegOVisionLayout->m_Size, CPoint(143, 166));
    ASSERT_NE(pLayout->m_pAdvertisementLayout, nullptr);
    EXPECT_EQ(pLayout->m_pAdvertisementLayout->m_Position, CPoint(649, 16));
}

TEST(CUILayout, WrittenTextReadsBackTheSameLayout)
{
    CUILayout Layout;
    Layout.SetPropertiesToDefaults();
    // Both new values differ from the defaults, (680, 348) and (143, 166), so a property lost in
    // writing or reading would come back as its default and fail below.
    Layout.m_pScoreBoardLayout->m_CoinsOnLevelLabelPosition = CPoint(11, 22);
    Layout.m_pMegOVisionLayout->m_Size = CPoint(33, 44);
    int Length = 0;
    u8* pText = Layout.WriteToTextBuffer(&Length);
    // Copied by the reported length, and before the buffer, which is the caller's to free, is
    // deleted.
    const std::string Text(reinterpret_cast<const char*>(pText), static_cast<std::size_t>(Length));
    delete[] pText;
    // The property names are the data's, including the one without a blank.
    EXPECT_NE(Text.find("Coins OnLevel Label Position"), std::string::npos) << Text;
    EXPECT_NE(Text.find("Daz-A-Zidodi"), std::string::npos) << Text;
    std::unique_ptr<CUILayout> pAgain = ReadLayout(Text.c_str());
    ASSERT_TRUE(pAgain);
    EXPECT_EQ(pAgain->m_pScoreBoardLayout->m_CoinsOnLevelLabelPosition, CPoint(11, 22));
    EXPECT_EQ(pAgain->m_pMegOVisionLayout->m_Size, CPoint(33, 44));
}
