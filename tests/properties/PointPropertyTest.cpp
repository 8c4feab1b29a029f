// Point, float-point and colour properties: text and binary forms, comparisons, defaults and setters.
#include "frames/ColorProperty.h"
#include "properties/PointProperty.h"

#include "StreamTestSupport.h"

#include <gtest/gtest.h>

// Checks how point, float-point and colour properties read, write, compare and copy the members of
// a small reflected object. DeclareProperties registers five members by offset; the tests look a
// property up by name with Find, apply it to a holder and then inspect the member itself. Movement
// is the one property with a setter, and the setter's call counter tells direct stores from setter
// calls.
class CPointHolder : public CObject
{
    DECLARE_CLASS_INFO(CPointHolder)
    static void DeclareProperties();
    CPointHolder() { InitializeProperties(); }
    ~CPointHolder() override { DestroyProperties(); }
    void SetMovement(const CPoint& Value)
    {
        m_Movement = Value;
        ++m_SetterCalls;
    }

    CPoint m_Position;
    CPoint m_Movement;
    CFPoint m_Direction;
    CColor m_Plain = CColor(0, 0, 0, 255);
    CColor m_WithAlpha = CColor(0, 0, 0, 255);
    // Not registered as a property, so it takes no part in IsEqual: after CopyFrom, A has 0 calls
    // and B has 1, yet they compare equal.
    int m_SetterCalls = 0;
};

IMPLEMENT_CLASS_INFO(CPointHolder, CObject, 0.0f)

void CPointHolder::DeclareProperties()
{
    using C = CPointHolder;
    // The null default stands for (0, 0).
    ADD_PROPERTY(C, JNEW CPointProperty("Position", JMEMBER_OFFSET(C, m_Position), 8, 0, 1, nullptr));
    // A default of (3, 4) cannot be mistaken for a point that was merely zeroed.
    ADD_PROPERTY(C, JNEW CPointProperty("Movement", JMEMBER_OFFSET(C, m_Movement), 8, 0, 1, 3, 4,
                                        static_cast<CPointProperty::SetFunction>(&C::SetMovement)));
    ADD_PROPERTY(C, JNEW CFPointProperty("Direction", JMEMBER_OFFSET(C, m_Direction), 8, 0, 1, 1.5f, 0.0f));
    ADD_PROPERTY(C, JNEW CColorProperty("Plain", JMEMBER_OFFSET(C, m_Plain), JMEMBER_SIZE(C, m_Plain), 0, 1, nullptr));
    // Held in a local so that the alpha flag can be set before registration; the last default, 40,
    // is the alpha.
    CColorProperty* pAlpha = JNEW CColorProperty("With Alpha", JMEMBER_OFFSET(C, m_WithAlpha),
                                                 JMEMBER_SIZE(C, m_WithAlpha), 0, 1, 10, 20, 30, 40);
    // Adds a fourth number to the text and a fourth byte to the binary form. Without it alpha
    // would be dropped, as it is for Plain.
    pAlpha->SetHasAlpha(true);
    ADD_PROPERTY(C, pAlpha);
}

namespace
{
// Callers dereference the result at once, so the name must match one given in DeclareProperties
// exactly.
CProperty* Find(const char* Name)
{
    return CPointHolder::SGetClassInfo()->FindProperty(Name);
}
} // namespace

TEST(CPointProperty, DefaultsTextAndDifferentPointsCompareUnequal)
{
    CPointHolder A, B;
    A.SetPropertiesToDefaults();
    B.SetPropertiesToDefaults();
    EXPECT_EQ(A.m_Position, CPoint(0, 0));
    EXPECT_EQ(A.m_Movement, CPoint(3, 4));
    EXPECT_EQ(A.m_SetterCalls, 0) << "defaults are stored directly";
    EXPECT_TRUE(A.IsEqual(&B));
    // Position alone now differs, which must be enough to make the whole objects unequal.
    Find("Position")->SetFromString(&A, "7,9", nullptr);
    EXPECT_EQ(A.m_Position, CPoint(7, 9));
    EXPECT_FALSE(Find("Position")->IsEqual(&A, &B, Find("Position")));
    EXPECT_FALSE(A.IsEqual(&B));
    Find("Direction")->SetFromString(&A, "1.5,-2", nullptr);
    CJString Text;
    Find("Direction")->GetAsString(&A, &Text);
    EXPECT_STREQ(Text.GetpChars(), "1.500000,-2.000000");
    EXPECT_FALSE(Find("Direction")->IsEqual(&A, &B, Find("Direction")));
    // The copy brings over the changed Position and Direction, and passes Movement through
    // SetMovement once.
    B.CopyFrom(&A);
    EXPECT_EQ(B.m_SetterCalls, 1) << "copies go through the setter";
    EXPECT_TRUE(A.IsEqual(&B));
}

TEST(CPointProperty, TextNumbersBeyondIntSaturateAndMissingOnesAreZero)
{
    // Truncation to 32 bits would turn -4294967297 into -1 and 4294967296 into 0, so these rows
    // tell clamping from wrapping. Spaces before a number are skipped, but a space before the
    // comma ends the reading: "12 ,34" gives (12, 0). A bad first number also leaves the second at
    // zero, as in "x,5".
    struct
    {
        const char* Text;
        CPoint Expected;
    } const Cases[] = {
        {"99999999999,-99999999999", CPoint(2147483647, -2147483647 - 1)},
        {"-4294967297,4294967296", CPoint(-2147483647 - 1, 2147483647)},
        {" 12, 34", CPoint(12, 34)},
        {"12 ,34", CPoint(12, 0)},
        {"5", CPoint(5, 0)},
        {"x,5", CPoint(0, 0)},
        {"", CPoint(0, 0)},
    };
    CPointHolder Holder;
    for (const auto& Case : Cases)
    {
        // Starting from (9, 9) shows that a missing number is written as zero and not left at its
        // old value.
        Holder.m_Position = CPoint(9, 9);
        Find("Position")->SetFromString(&Holder, Case.Text, nullptr);
        EXPECT_EQ(Holder.m_Position, Case.Expected) << Case.Text;
    }
}

TEST(CPointProperty, ObjectsRoundTripInTextAndBinary)
{
    CPointHolder Holder;
    Holder.SetPropertiesToDefaults();
    Holder.m_Position = CPoint(-5, 123456);
    Holder.m_Direction = CFPoint(0.25f, -3.0f);
    Holder.m_Plain.Set(1, 2, 3, 255);
    Holder.m_WithAlpha.Set(4, 5, 6, 7);
    std::unique_ptr<CObject> pRead = ReadText(TextOf(&Holder));
    ASSERT_TRUE(pRead);
    EXPECT_TRUE(pRead->IsEqual(&Holder));
    // Checked by itself because equality of a colour property need not cover alpha, as Plain shows
    // in the colour test.
    EXPECT_EQ(static_cast<CPointHolder*>(pRead.get())->m_WithAlpha.GetAlpha(), 7);

    CMemoryStream Stream;
    Holder.WriteBinary(&Stream);
    Stream.Rewind();
    CPointHolder Read;
    ASSERT_TRUE(Read.ReadBinary(&Stream));
    EXPECT_TRUE(Read.IsEqual(&Holder));
    EXPECT_EQ(Read.m_WithAlpha.GetAlpha(), 7);
}

TEST(CColorProperty, TextAndBinaryFormsFollowTheAlphaFlag)
{
    CPointHolder Holder;
    Holder.SetPropertiesToDefaults();
    EXPECT_EQ(Holder.m_Plain.GetRed(), 0);
    EXPECT_EQ(Holder.m_Plain.GetAlpha(), 255);
    EXPECT_EQ(Holder.m_WithAlpha.GetAlpha(), 40);
    EXPECT_EQ(Holder.m_WithAlpha.m_Flags & CColor::FLAG_DEFAULT_PALETTE, 0u);

    // The rows run in order on one holder, and the checks after the loop rely on what the last row
    // for each property leaves: Plain 255,0,7 and With Alpha 255,0,1,255. Missing alpha becomes
    // 255, not the default 40, and a fourth number given to Plain is ignored.
    struct
    {
        const char* Property;
        const char* Text;
        int Red, Green, Blue, Alpha;
        const char* Written;
    } const Cases[] = {
        {.Property = "With Alpha",
         .Text = "10,20,30",
         .Red = 10,
         .Green = 20,
         .Blue = 30,
         .Alpha = 255,
         .Written = "10,20,30,255"},
        {.Property = "Plain",
         .Text = "10,20,30,40",
         .Red = 10,
         .Green = 20,
         .Blue = 30,
         .Alpha = 255,
         .Written = "10,20,30"},
        {.Property = "Plain",
         .Text = "300,-4,7",
         .Red = 255,
         .Green = 0,
         .Blue = 7,
         .Alpha = 255,
         .Written = "255,0,7"},
        {.Property = "With Alpha",
         .Text = "4294967296,-4294967297,1,99999999999",
         .Red = 255,
         .Green = 0,
         .Blue = 1,
         .Alpha = 255,
         .Written = "255,0,1,255"},
    };
    for (const auto& Case : Cases)
    {
        Find(Case.Property)->SetFromString(&Holder, Case.Text, nullptr);
        const CColor& Colour = Find(Case.Property)->Member<CColor>(&Holder);
        EXPECT_EQ(Colour.GetRed(), Case.Red) << Case.Text;
        EXPECT_EQ(Colour.GetGreen(), Case.Green) << Case.Text;
        EXPECT_EQ(Colour.GetBlue(), Case.Blue) << Case.Text;
        EXPECT_EQ(Colour.GetAlpha(), Case.Alpha) << Case.Text;
        CJString Written;
        Find(Case.Property)->GetAsString(&Holder, &Written);
        EXPECT_STREQ(Written.GetpChars(), Case.Written);
    }
    CPointHolder Other;
    Other.SetPropertiesToDefaults();
    Other.m_Plain = Holder.m_Plain;
    // Red, green and blue match the holder's Plain, so only alpha differs, 3 against 255.
    Other.m_Plain.Set(255, 0, 7, 3);
    EXPECT_TRUE(Find("Plain")->IsEqual(&Holder, &Other, Find("Plain"))) << "alpha is not compared";
    EXPECT_FALSE(Find("Plain")->IsDefault(&Holder));

    CMemoryStream Stream;
    Find("Plain")->WriteBinary(&Holder, &Stream);
    EXPECT_EQ(Stream.GetLength(), 3);
    // The length is cumulative: three bytes for Plain plus four for With Alpha make 7.
    Find("With Alpha")->WriteBinary(&Holder, &Stream);
    EXPECT_EQ(Stream.GetLength(), 7);
    Stream.Rewind();
    u8 Bytes[3];
    Stream.Read(Bytes, 3);
    // Plain is 255,0,7 here, so a first byte of 7 and a third of 255 show that blue is stored
    // first and red last.
    EXPECT_EQ(Bytes[0], 7);
    EXPECT_EQ(Bytes[2], 255);
}
