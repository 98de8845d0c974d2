#pragma once
// SVGTest: the record store of a level picture. It holds the shape records
// (outline points, colour, placement) authored with the level, in drawing order,
// together with the record type and the 2D affine matrix the records carry.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflection.h"

class SVGTest : public engine::Component {
  public:
    // 2x3 affine matrix kept column by column (m00, m10, m01, m11, m02, m12); the
    // third column is the translation. Angles are in radians.
    struct MyMatrix2D {
        float m00 = 0, m10 = 0, m01 = 0, m11 = 0, m02 = 0, m12 = 0;

        constexpr MyMatrix2D() = default;
        constexpr MyMatrix2D(float a00, float a10, float a01, float a11, float a02, float a12)
            : m00(a00), m10(a10), m01(a01), m11(a11), m02(a02), m12(a12) {}

        // Element by row (0..1) and column (0..2); throws std::out_of_range otherwise.
        float& operator()(int row, int column);
        float operator()(int row, int column) const;
        // Element by flat index 0..5 in storage order; throws std::out_of_range otherwise.
        float& operator[](int index);
        float operator[](int index) const;

        // Column 0..2 as (row 0, row 1); row 0..1 as (column 0, column 1, column 2).
        engine::Vec2 GetColumn(int index) const;
        engine::Vec3 GetRow(int index) const;
        void SetColumn(int index, engine::Vec2 column);
        void SetRow(int index, engine::Vec3 row);

        // With the translation / without it.
        constexpr engine::Vec2 MultiplyPoint(engine::Vec2 p) const {
            return {m00 * p.x + m01 * p.y + m02, m10 * p.x + m11 * p.y + m12};
        }
        constexpr engine::Vec2 MultiplyVector(engine::Vec2 v) const {
            return {m00 * v.x + m01 * v.y, m10 * v.x + m11 * v.y};
        }
        float Determinant() const { return m00 * m11 - m01 * m10; }
        // The inverse; a singular matrix has none and gives `zero`.
        MyMatrix2D Inverse() const;

        static MyMatrix2D Scale(engine::Vec2 s);
        static MyMatrix2D Translate(engine::Vec2 t);
        // Rotate is RotateRH: counter-clockwise for positive angles with y up.
        static MyMatrix2D Rotate(float radians);
        static MyMatrix2D RotateRH(float radians);
        static MyMatrix2D RotateLH(float radians);
        // x' = x + tan(angle)·y and y' = y + tan(angle)·x.
        static MyMatrix2D SkewX(float radians);
        static MyMatrix2D SkewY(float radians);

        // this·other: `other` applies first.
        MyMatrix2D operator*(const MyMatrix2D& o) const;
        constexpr bool operator==(const MyMatrix2D&) const = default;

        static const MyMatrix2D zero;
        static const MyMatrix2D identity;
    };

    // One shape of the picture.
    struct Data {
        std::string name;
        engine::Vec2 centerOffset;
        std::vector<engine::Vec2> Vertices;
        std::vector<uint16_t> Indices;
        engine::Color Color{0, 0, 0, 0};
        MyMatrix2D worldTransform = MyMatrix2D::identity;

        static void describeFields(engine::FieldSet<Data>& f);
    };

    std::vector<Data> dtArr;

    SVGTest() = default;
    SVGTest(const SVGTest& o) : Component(o), dtArr(o.dtArr) {}
};

// Matrices are written as their six numbers in storage order.
template <>
struct engine::FieldCodec<SVGTest::MyMatrix2D> {
    static void read(const Json& j, SVGTest::MyMatrix2D& v, ReadContext& ctx) {
        float f[6] = {0, 0, 0, 0, 0, 0};
        detail::readFloats(j, f, 6, 6, ctx, "a 2x3 matrix (m00, m10, m01, m11, m02, m12)");
        v = {f[0], f[1], f[2], f[3], f[4], f[5]};
    }
    static OrderedJson write(const SVGTest::MyMatrix2D& v) {
        return OrderedJson::array({v.m00, v.m10, v.m01, v.m11, v.m02, v.m12});
    }
    static void remap(SVGTest::MyMatrix2D&, const RemapTable&) {}
};

inline void SVGTest::Data::describeFields(engine::FieldSet<Data>& f) {
    f.field("name", &Data::name)
        .field("centerOffset", &Data::centerOffset)
        .field("Vertices", &Data::Vertices)
        .field("Indices", &Data::Indices)
        .field("Color", &Data::Color)
        .field("worldTransform", &Data::worldTransform);
}
