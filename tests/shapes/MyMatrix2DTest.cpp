// The record matrix: storage order, element access, products, inverse and the
// named constructors.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "shapes/SVGTest.h"

using engine::Vec2;
using M = SVGTest::MyMatrix2D;

namespace {

void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
}

TEST(MyMatrix2D, StoresColumnByColumn) {
    M m{1, 2, 3, 4, 5, 6};  // m00 m10 m01 m11 m02 m12
    // Calls take row, then column, while the flat index below runs down each column in turn.
    EXPECT_EQ(m(0, 0), 1);
    EXPECT_EQ(m(1, 0), 2);
    EXPECT_EQ(m(0, 1), 3);
    EXPECT_EQ(m(1, 1), 4);
    EXPECT_EQ(m(0, 2), 5);
    EXPECT_EQ(m(1, 2), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m[i], static_cast<float>(i + 1));
    EXPECT_EQ(m.GetColumn(2), Vec2(5, 6));
    // A row has three entries, the last being the translation, so z here is m12.
    EXPECT_EQ(m.GetRow(1).z, 6);
    m.SetRow(0, {7, 8, 9});
    // Row 0 occupies flat slots 0, 2 and 4.
    EXPECT_EQ(m, (M{7, 2, 8, 4, 9, 6}));
    m.SetColumn(1, {0, -1});
    EXPECT_EQ(m.m01, 0);
    EXPECT_EQ(m.m11, -1);
    // (x, y) -> (m00 x + m01 y + m02, m10 x + m11 y + m12)
    expectNear(M{1, 2, 3, 4, 5, 6}.MultiplyPoint({1, 1}), {9, 12});
    // Vectors skip the translation: (1 + 3, 2 + 4), without the (5, 6) added to the point above.
    expectNear(M{1, 2, 3, 4, 5, 6}.MultiplyVector({1, 1}), {4, 6});
}

TEST(MyMatrix2D, OutOfRangeAccessThrows) {
    M m = M::identity;
    EXPECT_THROW(m(2, 0), std::out_of_range);
    EXPECT_THROW(m(0, 3), std::out_of_range);
    EXPECT_THROW(m[6], std::out_of_range);
    EXPECT_THROW(m[-1], std::out_of_range);
    EXPECT_THROW(m.GetColumn(3), std::out_of_range);
    EXPECT_THROW(m.SetRow(2, {}), std::out_of_range);
}

TEST(MyMatrix2D, ProductAppliesRightOperandFirstAndInverseUndoes) {
    M t = M::Translate({10, 0});
    M s = M::Scale({2, 3});
    // Scaling first gives (2, 3), then the shift makes (12, 3). The other order shifts to (11, 1),
    // then scales to (22, 3).
    expectNear((t * s).MultiplyPoint({1, 1}), {12, 3});
    expectNear((s * t).MultiplyPoint({1, 1}), {22, 3});

    M m = M::Translate({3, -2}) * M::RotateRH(0.7f) * M::SkewX(0.3f) * M::Scale({2, 0.5f});
    M back = m.Inverse() * m;
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(back[i], M::identity[i], 1e-5f);
    // A matrix with zero determinant has no inverse; the result is the zero matrix and nothing is
    // thrown.
    EXPECT_EQ(M::Scale({0, 1}).Inverse(), M::zero);
}

TEST(MyMatrix2D, RotationsAndSkews) {
    const float q = 3.14159265f / 2;
    expectNear(M::Rotate(q).MultiplyPoint({1, 0}), {0, 1});
    expectNear(M::RotateRH(q).MultiplyPoint({1, 0}), {0, 1});
    // Rotate turns the same way as RotateRH; RotateLH is the opposite turn.
    expectNear(M::RotateLH(q).MultiplyPoint({1, 0}), {0, -1});
    // tan 45° is 1, so the skew adds all of y to x.
    expectNear(M::SkewX(3.14159265f / 4).MultiplyPoint({0, 1}), {1, 1});
    expectNear(M::SkewY(3.14159265f / 4).MultiplyPoint({1, 0}), {1, 1});
    expectNear(M::Translate({4, 5}).MultiplyVector({1, 1}), {1, 1});
}

}  // namespace
