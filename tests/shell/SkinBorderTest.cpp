// Tests of the skin borders: their defaults and text form, the checked frame look-up of skin members and the
// power-of-two filter of background textures.
#include "shell/windows/SkinBorder.h"

#include "blit/BlitType.h"
#include "frames/FrameList.h"
#include "object/ClassInfo.h"
#include "properties/ChoiceProperty.h"
#include "shell/windows/PowerOfTwoFilter.h"
#include "support/RunLengthFrames.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{
// The global frame list holding frames made here; entry 0 is a placeholder, since skin members take 0 for none.
class SkinFrames : public DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        InitBlitters();
        Add("!none", 1, 1);
    }
    void TearDown() override
    {
        // The list is global, so it is emptied here to let the placeholder of the next test take
        // entry 0 again.
        g_FrameList.RemoveAll();
        DataRootTest::TearDown();
    }
    // Makes a 16-bit frame, hands it to the global list and returns its index there, which is the
    // value skin members hold. The tests keep only the index and never delete the frame
    // themselves.
    static int Add(const char* Name, int Width, int Height)
    {
        CFrame* pFrame = JNEW CFrame;
        pFrame->Create(Width, Height, 16);
        return g_FrameList.AddItem(pFrame, Name);
    }
    // Gives the text form as a string. The length reported by the call sets the size, so no
    // terminating zero is needed, and the block must be freed here with delete[].
    static std::string Text(CObject* pObject)
    {
        int Length = 0;
        u8* pBlock = pObject->WriteToTextBuffer(&Length);
        std::string Result(reinterpret_cast<char*>(pBlock), static_cast<std::size_t>(Length));
        delete[] pBlock;
        return Result;
    }
    // The pointer may be empty when the text yields no object, so callers assert it before they
    // use it.
    static std::unique_ptr<CObject> FromText(const std::string& Text)
    {
        return std::unique_ptr<CObject>(CObject::CreateFromText(Text.data(), static_cast<int>(Text.size())));
    }
    // Creates the object through its class info, as a loader would, and then sets the property
    // defaults explicitly. The cast relies on the class info of T creating exactly a T.
    template <class T> static std::unique_ptr<T> Reset()
    {
        std::unique_ptr<T> p(static_cast<T*>(T::SGetClassInfo()->CreateObject(__FILE__, __LINE__)));
        p->SetPropertiesToDefaults();
        return p;
    }
};

bool SameColour(const CColor& c, int Red, int Green, int Blue, int Alpha)
{
    return c.GetRed() == Red && c.GetGreen() == Green && c.GetBlue() == Blue && c.GetAlpha() == Alpha;
}
} // namespace

TEST_F(SkinFrames, ResetBordersTakeTheirDefaultsAndWriteColoursWithAlpha)
{
    // The common base yields no object through its class info; only the concrete borders below can
    // be created this way.
    EXPECT_EQ(CSkinBorder::SGetClassInfo()->CreateObject(__FILE__, __LINE__), nullptr);

    auto pClassic = Reset<CClassicSkinBorder>();
    EXPECT_EQ(pClassic->m_BackgroundTexture, 0);
    EXPECT_EQ(pClassic->m_TextureMargin, 0);
    EXPECT_TRUE(SameColour(pClassic->m_BackgroundColor, 255, 255, 255, 24));
    EXPECT_TRUE(SameColour(pClassic->m_TopOuterColor, 255, 255, 255, 24));
    EXPECT_TRUE(SameColour(pClassic->m_TopInnerColor, 255, 255, 255, 24));
    EXPECT_TRUE(SameColour(pClassic->m_BottomInnerColor, 0, 0, 0, 128));
    EXPECT_TRUE(SameColour(pClassic->m_BottomOuterColor, 0, 0, 0, 128));

    auto pAlpha = Reset<CAlphaSkinBorder>();
    // The loop walks memory from the first member to the last, so it relies on everything between
    // them being s32 values laid out in a row. A member of another type, or one with a default
    // other than 0, placed between the two would break it.
    const s32* pFirst = &pAlpha->m_TopLeftAlpha;
    const s32* pLast = &pAlpha->m_TopOverlapAmount;
    for (const s32* p = pFirst; p <= pLast; ++p)
        EXPECT_EQ(*p, 0) << "member " << (p - pFirst);

    // A changed colour keeps its alpha through the text form.
    pClassic->m_BottomOuterColor.Set(10, 20, 30, 40);
    // The fourth number is the alpha. Finding all four in the text shows that the writer kept it,
    // and reading the text back below checks the other direction.
    const std::string Written = Text(pClassic.get());
    EXPECT_NE(Written.find("10,20,30,40"), std::string::npos) << Written;
    auto pRead = FromText(Written);
    // The class is checked before the static_cast below, which would not notice an object of
    // another type.
    ASSERT_TRUE(pRead && pRead->IsA(CClassicSkinBorder::SGetClassInfo()));
    EXPECT_TRUE(SameColour(static_cast<CClassicSkinBorder*>(pRead.get())->m_BottomOuterColor, 10, 20, 30, 40));
}

TEST_F(SkinFrames, AlphaBorderFramesTravelByNameAndTitlePlateNamesTheTopDecal)
{
    const int Corner = Add("Corner", 4, 4);
    const int Plate = Add("Plate", 8, 2);
    auto pBorder = Reset<CAlphaSkinBorder>();
    pBorder->m_TopLeftHighlight = Corner;
    pBorder->m_bOverlapCorners = 1;
    // A negative amount shows that the sign survives the text form.
    pBorder->m_TopOverlapAmount = -3;
    auto pRead = FromText(Text(pBorder.get()));
    ASSERT_TRUE(pRead && pRead->IsA(CAlphaSkinBorder::SGetClassInfo()));
    auto* pCopy = static_cast<CAlphaSkinBorder*>(pRead.get());
    EXPECT_EQ(pCopy->m_TopLeftHighlight, Corner);
    EXPECT_EQ(pCopy->m_bOverlapCorners, 1);
    EXPECT_EQ(pCopy->m_TopOverlapAmount, -3);

    // Text with the key Title Plate must still load: its value lands in m_TopCenterDecal, as the
    // index of the frame with that name. Plate has to be in the list before the text is read.
    const std::string Old = "CAlphaSkinBorder\n{\n\tTitle Plate=Plate\n}\n";
    auto pOld = FromText(Old);
    ASSERT_TRUE(pOld);
    EXPECT_EQ(static_cast<CAlphaSkinBorder*>(pOld.get())->m_TopCenterDecal, Plate);
}

TEST_F(SkinFrames, SkinMembersOutsideTheFrameListNameNoFrame)
{
    // Tile is the last frame added, so Tile + 1 is the first index past the end.
    const int Tile = Add("Tile", 8, 8);
    EXPECT_EQ(GetSkinFrame(Tile), g_FrameList.GetItem(Tile));
    // The list itself answers its first frame for these; a skin member must get nothing.
    for (int Index : {0, -1, Tile + 1, 1 << 30})
        EXPECT_EQ(GetSkinFrame(Index), nullptr) << Index;
}

TEST_F(SkinFrames, BackgroundTexturesAreLimitedToPlainPowerOfTwoFrames)
{
    // The filter is made before the frames are added, so the answers below also show that it looks
    // at the list when asked and not at a copy taken earlier.
    CFilterFrameListToOnlyPowerOfTwo Filter(&g_FrameList);
    // Each side is judged by itself and the two may differ: 64 and 32 are both powers of two, 48
    // is not, and 1 counts as the zeroth power.
    const int Wide = Add("Wide", 64, 32);
    const int Odd = Add("Odd", 64, 48);
    const int Dot = Add("Dot", 1, 1);
    CFrame* pPacked = JNEW CFrame;
    // At 64 by 64 this frame would pass on size alone, so its refusal below comes from its
    // run-length form.
    MakeRunLength16(*pPacked, 64, 64, std::vector<u16>(64 * 64, 0x1234));
    const int Packed = g_FrameList.AddItem(pPacked, "Packed");
    EXPECT_TRUE(Filter.IsItemAllowed(nullptr, Wide));
    EXPECT_FALSE(Filter.IsItemAllowed(nullptr, Odd));
    EXPECT_TRUE(Filter.IsItemAllowed(nullptr, Dot));
    EXPECT_FALSE(Filter.IsItemAllowed(nullptr, Packed));
    EXPECT_FALSE(Filter.IsItemAllowed(nullptr, Packed + 1));
    EXPECT_FALSE(Filter.IsItemAllowed(nullptr, -1));

    // The texture choice of every border carries the filter; other frame choices offer every frame.
    CClassInfo* pClass = CAlphaSkinBorder::SGetClassInfo();
    // Casting a null result keeps it null, so the assertion after both casts still catches a
    // property that was not found.
    auto* pTexture = static_cast<CListPropertyABC*>(pClass->FindProperty("Background Texture"));
    auto* pCorner = static_cast<CListPropertyABC*>(pClass->FindProperty("Top Left Alpha"));
    ASSERT_TRUE(pTexture && pCorner);
    ASSERT_NE(pTexture->GetListFilter(), nullptr);
    EXPECT_FALSE(pTexture->GetListFilter()->IsItemAllowed(nullptr, Odd));
    EXPECT_EQ(pCorner->GetListFilter(), nullptr);
}
