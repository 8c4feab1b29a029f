// The polygon property: "x, y" text pairs with their reading rules, the polygon binary form, defaults.
#include "properties/Polygon2DProperty.h"

#include "math/Polygon2D.h"
#include "PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Checks the polygon property's text and binary forms, defaults, copies and arrays on a bare
// struct instead of a reflected object. Each property is built with offset 0, so the polygon must
// stay the first member here. The tests fill or read a polygon through the property, then compare
// its points, edges or bytes; AsBase converts the struct's address to the pointer type the
// property calls take.
struct SPolygon
{
    CPolygon2D Polygon;
};

// Copies the points out in index order, so the result stays valid if the polygon changes later.
std::vector<CFPoint> PointsOf(const CPolygon2D& Polygon)
{
    std::vector<CFPoint> Points;
    for (u32 i = 0; i < Polygon.GetNumPoints(); ++i)
        Points.push_back(Polygon.GetPoint(i));
    return Points;
}
} // namespace

TEST(CPolygon2DProperty, TextIsCommaSeparatedPairs)
{
    CPolygon2DProperty Property("Collision Poly", 0, sizeof(CPolygon2D), 0, EDIT_MODE_EDITABLE, nullptr);
    SPolygon Value;
    // An empty polygon still writes its line ending.
    EXPECT_EQ(ValueTextOf(Property, AsBase(&Value)), "\r\n");
    // Index -1 appends, so the points come out in the order they are inserted.
    Value.Polygon.InsertPoint(0.0f, 0.0f, -1);
    Value.Polygon.InsertPoint(10.5f, 0.0f, -1);
    Value.Polygon.InsertPoint(10.5f, 8.0f, -1);
    EXPECT_EQ(ValueTextOf(Property, AsBase(&Value)), "0, 0, 10.5, 0, 10.5, 8\r\n");
    CJString Text;
    // The single-string form stays empty even with three points present; the pairs appear only in
    // the text that ValueTextOf collects.
    Property.GetAsString(AsBase(&Value), &Text);
    EXPECT_TRUE(Text.IsEmpty());
}

TEST(CPolygon2DProperty, ReadingRules)
{
    CPolygon2D Default;
    Default.InsertPoint(5.0f, 5.0f, -1);
    CPolygon2DProperty WithDefault("Outline", 0, sizeof(CPolygon2D), 0, EDIT_MODE_EDITABLE, &Default);
    // An unpaired last number is dropped, so "1, 2, 3" gives one point, and a point repeated
    // straight after itself is stored once. The pair "1e+06, 2" gives nothing alone but is read
    // when another pair follows.
    const struct
    {
        const char* Text;
        std::vector<float> Expected;
    } Cases[] = {{"1, 2, 3, 4", {1, 2, 3, 4}},
                 {"1, 2, 3", {1, 2}},
                 {"1, 2, 1, 2, 5, 6", {1, 2, 5, 6}},
                 {"x, 1", {}},
                 {"1e+06, 2", {}},
                 {"1e+06, 2, 3, 4", {1e6f, 2, 3, 4}},
                 {"1.2345678, 0", {1.2345678f, 0}}};
    for (const auto& Case : Cases)
    {
        SPolygon Value;
        // Puts (5, 5) in the polygon first. No expected list contains it, so every row also shows
        // that reading replaces the default, even when no pair can be read, as in "x, 1".
        WithDefault.SetToDefault(AsBase(&Value));
        WithDefault.SetFromString(AsBase(&Value), Case.Text, nullptr);
        // Flattened to x, y, x, y so that one comparison covers count, order and values.
        std::vector<float> Got;
        for (const CFPoint& Point : PointsOf(Value.Polygon))
        {
            Got.push_back(Point.x);
            Got.push_back(Point.y);
        }
        EXPECT_EQ(Got, Case.Expected) << Case.Text;
    }

    // Without a default the points are appended, and a value that is no pair leaves the member alone.
    CPolygon2DProperty NoDefault("Outline", 0, sizeof(CPolygon2D), 0, EDIT_MODE_EDITABLE, nullptr);
    SPolygon Value;
    NoDefault.SetFromString(AsBase(&Value), "1, 2", nullptr);
    NoDefault.SetFromString(AsBase(&Value), "3, 4", nullptr);
    NoDefault.SetFromString(AsBase(&Value), "none", nullptr);
    EXPECT_EQ(Value.Polygon.GetNumPoints(), 2u);
}

TEST(CPolygon2DProperty, ReadingStopsAtThePointLimitOfALongText)
{
    // Half a million pairs, about 8 MB: the polygon keeps its first 300 points and the text is read once.
    std::string Text;
    // Pair i reads "i.25, -i.5". These fractions are exact in a float at the indexes checked, so
    // the points can be compared without a tolerance.
    for (int i = 0; i < 500000; ++i)
        Text += std::to_string(i) + ".25, -" + std::to_string(i) + ".5, ";
    CPolygon2DProperty Property("Outline", 0, sizeof(CPolygon2D), 0, EDIT_MODE_EDITABLE, nullptr);
    SPolygon Value;
    Property.SetFromString(AsBase(&Value), Text.c_str(), nullptr);
    ASSERT_EQ(Value.Polygon.GetNumPoints(), static_cast<u32>(CPolygon2D::MAX_POINTS));
    EXPECT_EQ(Value.Polygon.GetPoint(0), CFPoint(0.25f, -0.5f));
    // Index 299 is the last of the 300 points kept.
    EXPECT_EQ(Value.Polygon.GetPoint(299), CFPoint(299.25f, -299.5f));
}

TEST(CPolygon2DProperty, WritingKeepsSixDigits)
{
    CPolygon2DProperty Property("Outline", 0, sizeof(CPolygon2D), 0, EDIT_MODE_EDITABLE, nullptr);
    SPolygon Value;
    Value.Polygon.InsertPoint(1.2345678f, 0.0f, -1);
    const std::string Text = ValueTextOf(Property, AsBase(&Value));
    SPolygon Read;
    // Cuts off the two characters of the line ending, leaving only the pair.
    Property.SetFromString(AsBase(&Read), Text.substr(0, Text.size() - 2).c_str(), nullptr);
    ASSERT_EQ(Read.Polygon.GetNumPoints(), 1u);
    // The digits are lost in writing: 1.2345678 goes out as 1.23457, while the reading test shows
    // that all eight digits are accepted on input.
    EXPECT_EQ(Read.Polygon.GetPoint(0).x, 1.23457f);
}

TEST(CPolygon2DProperty, DefaultIsAnExactCopy)
{
    const CFPoint Points[] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
    CPolygon2D Default(4, Points);
    CPolygon2DProperty Property("Outline", 0, sizeof(CPolygon2D), 0, EDIT_MODE_EDITABLE, &Default);
    SPolygon Value;
    // A leftover point that the default must replace; if it stayed, the point count and the right
    // bound would be wrong.
    Value.Polygon.InsertPoint(99.0f, 99.0f, -1);
    Property.SetToDefault(AsBase(&Value));
    ASSERT_EQ(Value.Polygon.GetNumPoints(), Default.GetNumPoints());
    EXPECT_TRUE(Value.Polygon.IsClosed());
    EXPECT_EQ(Value.Polygon.GetBounds().right, Default.GetBounds().right);
    // Edge lengths are compared as well as points, since the copy must carry this derived data
    // too. Writing i + 1 on the left avoids unsigned wraparound at a count of zero.
    for (u32 i = 0; i + 1 < Default.GetNumPoints(); ++i)
        EXPECT_EQ(Value.Polygon.GetEdges()[i].length, Default.GetEdges()[i].length);
}

TEST(CPolygon2DProperty, BinaryFormRoundTripsAndRefusesDamage)
{
    CPolygon2DProperty Property("Outline", 0, sizeof(CPolygon2D), 0, EDIT_MODE_EDITABLE, nullptr);
    SPolygon Value;
    Value.Polygon.InsertPoint(1.5f, -2.0f, -1);
    Value.Polygon.InsertPoint(3.0f, 4.0f, -1);
    const std::string Bytes = BinaryOf(Property, AsBase(&Value));
    // The explicit length 8 is needed because the zero byte after the six letters would otherwise
    // end the string early.
    EXPECT_EQ(Bytes.substr(0, 8), std::string("POLY2D\0\x07", 8));
    SPolygon Read;
    ASSERT_TRUE(ReadBinaryFrom(Property, AsBase(&Read), Bytes));
    ASSERT_EQ(Read.Polygon.GetNumPoints(), 2u);
    EXPECT_EQ(Read.Polygon.GetPoint(0).y, -2.0f);
    // Losing the last three bytes must make the read fail, and so must a changed first letter
    // below. What the polygon holds after a failed read is not checked.
    EXPECT_FALSE(ReadBinaryFrom(Property, AsBase(&Read), Bytes.substr(0, Bytes.size() - 3)));
    std::string Damaged = Bytes;
    Damaged[0] = 'X';
    EXPECT_FALSE(ReadBinaryFrom(Property, AsBase(&Read), Damaged));
}

TEST(CPolygon2DProperty, CopiesAndArrays)
{
    CPolygon2DProperty Property("Outline", 0, sizeof(CPolygon2D), 0, EDIT_MODE_EDITABLE, nullptr);
    SPolygon Source;
    Source.Polygon.InsertPoint(1.0f, 2.0f, -1);
    SPolygon Dest;
    Property.CopyValue(AsBase(&Dest), AsBase(&Source), &Property);
    EXPECT_EQ(Dest.Polygon.GetNumPoints(), 1u);
    void* pArray = Property.AllocateArray(2, __FILE__, __LINE__);
    // Inserting into the second element needs both elements to be constructed polygons, not raw
    // memory. The array goes back through FreeArray, which also accepts null.
    static_cast<CPolygon2D*>(pArray)[1].InsertPoint(1.0f, 1.0f, -1);
    Property.FreeArray(pArray);
    Property.FreeArray(nullptr);
}
