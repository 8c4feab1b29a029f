// Frame members in object files (hexadecimal rows), the maximum-alpha cache and the mip levels of frames.
#include "frames/FrameProperty.h"

#include "StreamTestSupport.h"
#include "blit/BlitType.h"
#include "frames/Frame.h"
#include "properties/PropertyTypes.h"

#include <gtest/gtest.h>

#include <cstring>

// Checks how a frame held as an object member is written as hexadecimal rows and read back, and
// how the maximum alpha and the half-size levels of a frame are obtained. CFrameHolder gives the
// property a real member to work on; tests reach it through PictureProperty() or through the text
// of the whole object. The integer declared after the picture shows whether reading goes on
// correctly behind the frame's block. Pixels are set and compared as raw bytes through the frame's
// row table, and InitBlitters() runs before each test.
class CFrameHolder : public CObject
{
    DECLARE_CLASS_INFO(CFrameHolder)
    static void DeclareProperties();
    CFrameHolder() { InitializeProperties(); }
    ~CFrameHolder() override { DestroyProperties(); }
    CFrame m_Picture;
    s32 m_After;
};

IMPLEMENT_CLASS_INFO(CFrameHolder, CObject, 0.0f)

void CFrameHolder::DeclareProperties()
{
    // The last three arguments are the default frame, 3 wide, 2 high and 32 bits deep. Later tests
    // take a width of 3 as the sign that a refused text left the member alone.
    ADD_PROPERTY(CFrameHolder,
                 JNEW CFrameProperty("Image/Picture", JMEMBER_OFFSET(CFrameHolder, m_Picture),
                                     JMEMBER_SIZE(CFrameHolder, m_Picture), 0, EDIT_MODE_HIDDEN, 3, 2, 32));
    ADD_PROPERTY(CFrameHolder, JNEW CIntProperty("After", JMEMBER_OFFSET(CFrameHolder, m_After), 4, 0, 1, 0));
}

namespace
{
class FrameProperties : public ::testing::Test
{
protected:
    void SetUp() override { InitBlitters(); }
};

CFrameProperty* PictureProperty()
{
    // The property is declared as "Image/Picture" but found, and written in files, as "Picture".
    // The cast is unchecked and relies on that declaration.
    return static_cast<CFrameProperty*>(CFrameHolder::SGetClassInfo()->FindProperty("Picture"));
}

u8* PixelAt(CFrameInterface* pFrame, int x, int y)
{
    // Row table entries count pixels, not bytes, so x is added before the multiplication: in a
    // 32-bit frame pixel x = 2 lies 8 bytes after the start of its row.
    return pFrame->GetBufferForRead() + (pFrame->GetRowTable()[y] + x) * pFrame->GetBytesPerPixel();
}

// Writes four bytes in memory order blue, green, red, alpha. The frame must be 32 bits deep and
// the position inside it, because nothing here checks either.
void SetPixel32(CFrameInterface* pFrame, int x, int y, u8 b, u8 g, u8 r, u8 a)
{
    const u8 Bytes[4] = {b, g, r, a};
    std::memcpy(PixelAt(pFrame, x, y), Bytes, 4);
}
} // namespace

TEST_F(FrameProperties, TextFormWritesRowsOfHexAndReadsThemBack)
{
    CFrameHolder Holder;
    Holder.SetPropertiesToDefaults();
    // The default: 3 x 2 opaque black.
    ASSERT_EQ(Holder.m_Picture.GetWidth(), 3u);
    EXPECT_EQ(std::memcmp(PixelAt(&Holder.m_Picture, 2, 1), "\0\0\0\xFF", 4), 0);

    // A size other than the default makes sure that the reader takes it from the text.
    Holder.m_Picture.Create(2, 1, 32);
    SetPixel32(&Holder.m_Picture, 0, 0, 0x01, 0x23, 0x45, 0x67);
    SetPixel32(&Holder.m_Picture, 1, 0, 0x89, 0xAB, 0xCD, 0xEF);
    Holder.m_After = 7;
    const std::string Text = TextOf(&Holder);
    EXPECT_NE(Text.find("Picture=CFrame(2,1,32)\r\n"), std::string::npos) << Text;
    // The digits follow the bytes in memory, two per byte, so the blue 01 of the left pixel comes
    // first and the alpha EF of the right one last.
    EXPECT_NE(Text.find("0123456789ABCDEF\r\n"), std::string::npos) << Text;

    auto pRead = ReadText(Text);
    ASSERT_TRUE(pRead);
    CFrameHolder* pHolder = static_cast<CFrameHolder*>(pRead.get());
    ASSERT_EQ(pHolder->m_Picture.GetBitDepth(), 32);
    ASSERT_EQ(pHolder->m_Picture.GetWidth(), 2u);
    EXPECT_EQ(std::memcmp(PixelAt(&pHolder->m_Picture, 0, 0), "\x01\x23\x45\x67\x89\xAB\xCD\xEF", 8), 0);
    // The lines after the block are read as the properties they are.
    EXPECT_EQ(pHolder->m_After, 7);
}

TEST_F(FrameProperties, ShortRowsAndEarlyEndsLeaveZeroes)
{
    CFrameHolder Holder;
    Holder.SetPropertiesToDefaults();
    // A row of two 16-bit pixels needs eight digits. The only row has four, so the second pixel
    // and the whole second row have no data.
    SetFromLines(*PictureProperty(), &Holder, "CFrame(2,2,16)", "{\r\n\tABCD\r\n}\r\nAfter=1\r\n");
    ASSERT_EQ(Holder.m_Picture.GetHeight(), 2u);
    EXPECT_EQ(std::memcmp(PixelAt(&Holder.m_Picture, 0, 0), "\xAB\xCD\0\0", 4), 0);
    EXPECT_EQ(std::memcmp(PixelAt(&Holder.m_Picture, 0, 1), "\0\0\0\0", 4), 0);

    // Not a frame text: the member stays as it was.
    SetFromLines(*PictureProperty(), &Holder, "Frame(1,1,32)", "{\r\n\tFFFFFFFF\r\n}\r\n");
    EXPECT_EQ(Holder.m_Picture.GetBitDepth(), 16);
}

TEST_F(FrameProperties, SizesTheDataCannotHoldAreRefused)
{
    CFrameHolder Holder;
    Holder.SetPropertiesToDefaults();
    // 65535 x 65535 x 4 bytes would be 16 GB: the three lines that follow cannot hold it.
    for (const char* Header : {"CFrame(65535,65535,32)", "CFrame(2,2,12)", "CFrame(-2,2,32)", "CFrame(2,4,32)"})
    {
        SetFromLines(*PictureProperty(), &Holder, Header, "{\r\n\t00000000FFFFFFFF\r\n}\r\n");
        EXPECT_EQ(Holder.m_Picture.GetWidth(), 3u) << Header;
    }
    // The same lines under a header that fits are accepted, so the refusals above come from the
    // headers and not from the data.
    SetFromLines(*PictureProperty(), &Holder, "CFrame(2,1,32)", "{\r\n\t00000000FFFFFFFF\r\n}\r\n");
    EXPECT_EQ(Holder.m_Picture.GetWidth(), 2u);
}

TEST_F(FrameProperties, MaxAlphaIsTheLargestAlphaOf32BitFramesAndKept)
{
    CFrame Deep, Shallow, Clear;
    Deep.Create(3, 2, 32);
    // The largest alpha sits in the last pixel and a smaller one in the first, so a scan that
    // stops early would miss 200.
    SetPixel32(&Deep, 2, 1, 9, 9, 9, 200);
    SetPixel32(&Deep, 0, 0, 9, 9, 9, 17);
    Shallow.Create(3, 2, 24);
    Clear.Create(3, 2, 32);
    EXPECT_EQ(CMaxAlphaFrameProperty::Get(&Deep)->m_MaxAlpha, 200);
    // A 24-bit frame stores no alpha and counts as fully opaque.
    EXPECT_EQ(CMaxAlphaFrameProperty::Get(&Shallow)->m_MaxAlpha, 255);
    EXPECT_EQ(CMaxAlphaFrameProperty::Get(&Clear)->m_MaxAlpha, 0);
    // Computed once: later pixels do not change it.
    SetPixel32(&Deep, 1, 1, 9, 9, 9, 255);
    EXPECT_EQ(CMaxAlphaFrameProperty::Get(&Deep)->m_MaxAlpha, 200);
}

TEST_F(FrameProperties, MipLevelsHalveWithRoundedMeansAndRepeatWhenTheyCannot)
{
    CFrame Two;
    Two.Create(2, 2, 32);
    SetPixel32(&Two, 0, 0, 0, 10, 255, 255);
    SetPixel32(&Two, 1, 0, 1, 11, 255, 255);
    SetPixel32(&Two, 0, 1, 2, 10, 255, 255);
    // The 254 makes the red sum 1019. Without the 2 added before the shift, the mean would drop to
    // 254.
    SetPixel32(&Two, 1, 1, 2, 10, 254, 255);
    // An odd negative offset tells a division from a shift, as -1 >> 1 would normally stay -1.
    Two.SetOffset(-1, -1);
    CMipMapFrameProperty* pMip = CMipMapFrameProperty::Get(&Two);
    ASSERT_TRUE(pMip);
    CFrameInterface* pLevel = pMip->m_pLevels[0];
    ASSERT_NE(pLevel, &Two);
    ASSERT_EQ(pLevel->GetWidth(), 1u);
    // (0 + 1 + 2 + 2 + 2) >> 2 = 1, (41 + 2) >> 2 = 10, (1019 + 2) >> 2 = 255.
    EXPECT_EQ(std::memcmp(PixelAt(pLevel, 0, 0), "\x01\x0A\xFF\xFF", 4), 0);
    EXPECT_EQ(pLevel->GetXOffset(), 0); // -1 / 2 toward zero
    // A 1 x 1 level cannot be halved again, so the remaining slots repeat its pointer. Different
    // slots therefore need not mean different frames.
    for (int i = 1; i < CMipMapFrameProperty::NUM_LEVELS; ++i)
        EXPECT_EQ(pMip->m_pLevels[i], pLevel);

    CFrame Odd;
    Odd.Create(3, 4, 32);
    Odd.Fill(CColor(1, 2, 3, 255));
    CMipMapFrameProperty* pOddMip = CMipMapFrameProperty::Get(&Odd);
    float sx = 0.1f, sy = 0.1f;
    // A width of 3 cannot be halved, so the source itself is returned and the scale must stay
    // unchanged.
    EXPECT_EQ(pOddMip->GetFrameForScale(&sx, &sy), &Odd);
    EXPECT_EQ(sx, 0.1f);
}

TEST_F(FrameProperties, ScalesPickTheLevelAndWhatRemains)
{
    CFrame Source;
    Source.Create(16, 16, 32);
    Source.Fill(CColor(10, 20, 30, 255));
    CMipMapFrameProperty* pMip = CMipMapFrameProperty::Get(&Source);
    ASSERT_TRUE(pMip);
    EXPECT_EQ(pMip->m_pLevels[1]->GetWidth(), 4u);
    struct
    {
        float In[2];
        int Level; // -1: the source
        // The scale left over is the input times source width over level width: 0.3 * 16 / 8 =
        // 0.6. The larger axis decides the level, so 0.6 beside 0.1 keeps the source, while
        // exactly 0.5 already takes the first level.
        float Out[2];
    } const Cases[] = {
        {{0.5f, 0.5f}, 0, {1.0f, 1.0f}},  {{0.3f, 0.3f}, 0, {0.6f, 0.6f}},     {{0.25f, 0.25f}, 1, {1.0f, 1.0f}},
        {{0.1f, 0.6f}, -1, {0.1f, 0.6f}}, {{0.01f, 0.01f}, 3, {0.16f, 0.16f}}, // 16 halves four times to 1 x 1
    };
    for (const auto& Case : Cases)
    {
        float sx = Case.In[0], sy = Case.In[1];
        CFrameInterface* pExpected = Case.Level < 0 ? &Source : pMip->m_pLevels[Case.Level];
        EXPECT_EQ(pMip->GetFrameForScale(&sx, &sy), pExpected) << Case.In[0];
        EXPECT_FLOAT_EQ(sx, Case.Out[0]);
        EXPECT_FLOAT_EQ(sy, Case.Out[1]);
    }

    // A frame copied with its dynamic values gets levels of its own, not an empty copy.
    CFrame Copy;
    // The qualified call copies the dynamic values, among them the levels made for Source. The
    // second call then copies the frame itself.
    Copy.CObject::CopyFrom(&Source);
    Copy.CopyFrom(&Source);
    CMipMapFrameProperty* pCopyMip = CMipMapFrameProperty::Get(&Copy);
    ASSERT_TRUE(pCopyMip);
    EXPECT_EQ(pCopyMip->m_pFrame, &Copy);
    ASSERT_TRUE(pCopyMip->m_pLevels[0]);
    EXPECT_EQ(pCopyMip->m_pLevels[0]->GetWidth(), 8u);
}
