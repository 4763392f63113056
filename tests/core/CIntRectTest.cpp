/*
 * Checks the integer rectangle and point types: corner order, hit tests, emptiness, intersection,
 * union, moving and growing, and their stored records. Hit tests include a rectangle's right and
 * bottom edges, so an empty rectangle still has points inside it. Stored records begin with
 * version 1, and a record of any other version leaves the values untouched.
 */
#include "foundation/types/CIntRect.h"

#include "tests/core/GoldenBytes.h"

#include <gtest/gtest.h>

namespace {

void ExpectRect(const CIntRect& r, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

TEST(CIntRect, ConstructorAndSetSwapReversedCorners)
{
    // The constructor swaps reversed corners: left 10 and right 0 become 0 and 10, and top 20 and
    // bottom 5 become 5 and 20.
    ExpectRect(CIntRect(10, 20, 0, 5), 0, 5, 10, 20);
    CIntRect r;
    r.Set(3, 1, 1, 3);
    ExpectRect(r, 1, 1, 3, 3);

    // Writing the fields directly skips that swap, and only Normalize puts them back in order.
    r.left = 9;
    r.top = 8;
    r.right = 2;
    r.bottom = 1;
    r.Normalize();
    ExpectRect(r, 2, 1, 9, 8);
}

TEST(CIntRect, HitTestIncludesAllFourEdges)
{
    const CIntRect r(0, 0, 10, 10);
    struct Case {
        CIntPoint p;
        bool inside;
    };
    // Both (0,0) and (10,10) count as inside, so a width of 10 spans 11 points across.
    const Case cases[] = {
        {{0, 0}, true},   {{10, 10}, true}, {{10, 0}, true},  {{0, 10}, true},  {{5, 5}, true},
        {{11, 5}, false}, {{5, 11}, false}, {{-1, 5}, false}, {{5, -1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.PtInRect(c.p), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_EQ(r.Width(), 10);
    EXPECT_EQ(r.Height(), 10);
}

TEST(CIntRect, EmptyMeansZeroWidthOrHeight)
{
    EXPECT_TRUE(CIntRect(5, 5, 5, 9).IsEmpty());
    EXPECT_TRUE(CIntRect(1, 4, 9, 4).IsEmpty());
    EXPECT_FALSE(CIntRect(0, 0, 1, 1).IsEmpty());
    // An empty rectangle still contains its edge line.
    EXPECT_TRUE(CIntRect(5, 5, 5, 9).PtInRect(CIntPoint(5, 7)));
}

TEST(CIntRect, IntersectionOfTouchingRectanglesIsTheSharedEdge)
{
    CIntRect r;
    // Rectangles that only touch still intersect. The result is the shared line at x = 10, which
    // is empty yet reported as true.
    EXPECT_TRUE(r.IntersectRect(CIntRect(0, 0, 10, 10), CIntRect(10, 0, 20, 10)));
    ExpectRect(r, 10, 0, 10, 10);
    EXPECT_TRUE(r.IsEmpty());
}

TEST(CIntRect, IntersectionOfDisjointRectanglesIsAllZeros)
{
    CIntRect r(7, 7, 9, 9);
    // A gap of one unit gives false and overwrites the earlier 7,7,9,9 with zeros.
    EXPECT_FALSE(r.IntersectRect(CIntRect(0, 0, 10, 10), CIntRect(11, 0, 20, 10)));
    ExpectRect(r, 0, 0, 0, 0);
    EXPECT_FALSE(r.IntersectRect(CIntRect(0, 0, 10, 10), CIntRect(0, 11, 10, 20)));
}

TEST(CIntRect, IntersectionOfOverlappingRectangles)
{
    CIntRect r;
    // The result takes the larger left and top and the smaller right and bottom: max(0,5)=5,
    // max(0,-5)=0, min(10,20)=10 and min(10,7)=7.
    EXPECT_TRUE(r.IntersectRect(CIntRect(0, 0, 10, 10), CIntRect(5, -5, 20, 7)));
    ExpectRect(r, 5, 0, 10, 7);
}

TEST(CIntRect, UnionIgnoresAnEmptyOperand)
{
    struct Case {
        CIntRect a, b;
        bool result;
        CIntRect expected;
    };
    // An empty operand is skipped and the other one is copied. If both are empty, the second is
    // copied and the result is false. The last case takes the smaller left and top and the larger
    // right and bottom, giving 0, -3, 9, 4.
    const Case cases[] = {
        {{5, 5, 5, 9}, {1, 1, 3, 3}, true, {1, 1, 3, 3}},
        {{5, 5, 5, 9}, {2, 2, 8, 2}, false, {2, 2, 8, 2}},
        {{0, 0, 4, 4}, {7, 7, 7, 7}, true, {0, 0, 4, 4}},
        {{0, 0, 4, 4}, {2, -3, 9, 1}, true, {0, -3, 9, 4}},
    };
    for (const Case& c : cases) {
        CIntRect r(100, 100, 200, 200);
        EXPECT_EQ(r.UnionRect(c.a, c.b), c.result);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(CIntRect, UnionAndIntersectionMayUseThisRectangleAsOperand)
{
    // Here r is read as an operand while being written. (0,0,4,4) with (2,2,6,6) gives (0,0,6,6),
    // which then meets (3,3,9,9) in (3,3,6,6).
    CIntRect r(0, 0, 4, 4);
    EXPECT_TRUE(r.UnionRect(r, CIntRect(2, 2, 6, 6)));
    ExpectRect(r, 0, 0, 6, 6);
    EXPECT_TRUE(r.IntersectRect(CIntRect(3, 3, 9, 9), r));
    ExpectRect(r, 3, 3, 6, 6);
}

TEST(CIntRect, OffsetInflateAndTopRight)
{
    CIntRect r(1, 2, 3, 4);
    r.Offset(10, -2);
    ExpectRect(r, 11, 0, 13, 2);
    // The arguments push left, top, right and bottom outward in that order: 11-1, 0-2, 13+3 and
    // 2+4. Negative values pull the edges in.
    r.Inflate(1, 2, 3, 4);
    ExpectRect(r, 10, -2, 16, 6);
    r.Inflate(-1, -1, -1, -1);
    ExpectRect(r, 11, -1, 15, 5);

    CIntPoint tr;
    r.TopRight(tr);
    EXPECT_EQ(tr, CIntPoint(15, -1));

    r.SetEmpty();
    ExpectRect(r, 0, 0, 0, 0);
    EXPECT_NE(r, CIntRect(0, 0, 0, 1));
}

TEST(CIntPoint, OffsetLeavesThePointUnmoved)
{
    const CIntPoint p(3, -4);
    CIntPoint result;
    p.Offset(result, CIntPoint(10, 20));
    EXPECT_EQ(result, CIntPoint(13, 16));
    EXPECT_EQ(p, CIntPoint(3, -4));
}

TEST(CIntRect, RecordStoresLeftRightTopBottom)
{
    CIntRect r(1, 2, 3, 4);
    // The fields are stored as left, right, top, bottom, not in the constructor's order, giving 1,
    // 3, 2, 4.
    const auto golden = GoldenBytes().Header().Int(1).Int(1).Int(3).Int(2).Int(4).Get();
    EXPECT_EQ(StoredBytes(r), golden);

    CIntRect loaded;
    LoadFrom(golden, loaded);
    EXPECT_EQ(loaded, CIntRect(1, 2, 3, 4));
}

TEST(CIntPoint, RecordStoresXThenY)
{
    CIntPoint p(-7, 9);
    const auto golden = GoldenBytes().Header().Int(1).Int(-7).Int(9).Get();
    EXPECT_EQ(StoredBytes(p), golden);

    CIntPoint loaded;
    LoadFrom(golden, loaded);
    EXPECT_EQ(loaded, CIntPoint(-7, 9));
}

TEST(CIntRect, RecordOfUnknownVersionLeavesTheValuesAsTheyWere)
{
    CIntRect r(5, 6, 7, 8);
    // Version 2 for the rectangle and version 0 for the point are both refused.
    LoadFrom(GoldenBytes().Header().Int(2).Int(1).Int(3).Int(2).Int(4).Get(), r);
    EXPECT_EQ(r, CIntRect(5, 6, 7, 8));
    CIntPoint p(5, 6);
    LoadFrom(GoldenBytes().Header().Int(0).Int(1).Int(3).Get(), p);
    EXPECT_EQ(p, CIntPoint(5, 6));
}

} // namespace
