/*
 * Does the arithmetic of a 2x3 affine matrix: checked element access, inversion, composition, and
 * factories for scale, translation, rotation and skew. Row, column and two-index access all end in
 * the mutable flat-index operator, which maps an index to a member. Factories and products pass
 * their numbers column by column, as the constructor expects.
 */
#include "shapes/SVGTest.h"

#include <cmath>
#include <stdexcept>
#include <string>

using engine::Vec2;
using engine::Vec3;
using Matrix = SVGTest::MyMatrix2D;

// The constexpr constructor makes both constants ready before any dynamic initialiser runs.
const Matrix Matrix::zero{0, 0, 0, 0, 0, 0};
const Matrix Matrix::identity{1, 0, 0, 1, 0, 0};

namespace {

[[noreturn]] void outOfRange(const char* what, int value, int limit) {
    throw std::out_of_range(std::string("MyMatrix2D: ") + what + " " + std::to_string(value) +
                            " is out of range 0.." + std::to_string(limit - 1));
}

// Storage is column by column, so element (row, column) sits at column * 2 + row.
int flatIndex(int row, int column) {
    // Both checks are needed: row 2, column 0 would otherwise give flat index 2, which is valid
    // but belongs to m01.
    if (row < 0 || row > 1) outOfRange("row", row, 2);
    if (column < 0 || column > 2) outOfRange("column", column, 3);
    return column * 2 + row;
}

}  // namespace

float& Matrix::operator[](int index) {
    if (index < 0 || index > 5) outOfRange("index", index, 6);
    float* m[6] = {&m00, &m10, &m01, &m11, &m02, &m12};
    return *m[index];
}

float Matrix::operator[](int index) const {
    // The cast is harmless for constant matrices because the element is only read and returned by
    // value.
    return const_cast<Matrix&>(*this)[index];
}

float& Matrix::operator()(int row, int column) {
    return (*this)[flatIndex(row, column)];
}

float Matrix::operator()(int row, int column) const {
    return (*this)[flatIndex(row, column)];
}

Vec2 Matrix::GetColumn(int index) const {
    if (index < 0 || index > 2) outOfRange("column", index, 3);
    return {(*this)(0, index), (*this)(1, index)};
}

Vec3 Matrix::GetRow(int index) const {
    if (index < 0 || index > 1) outOfRange("row", index, 2);
    return {(*this)(index, 0), (*this)(index, 1), (*this)(index, 2)};
}

void Matrix::SetColumn(int index, Vec2 column) {
    if (index < 0 || index > 2) outOfRange("column", index, 3);
    (*this)(0, index) = column.x;
    (*this)(1, index) = column.y;
}

void Matrix::SetRow(int index, Vec3 row) {
    if (index < 0 || index > 1) outOfRange("row", index, 2);
    (*this)(index, 0) = row.x;
    (*this)(index, 1) = row.y;
    (*this)(index, 2) = row.z;
}

Matrix Matrix::Inverse() const {
    float det = Determinant();
    if (det == 0 || !std::isfinite(det)) return zero;
    float i00 = m11 / det, i01 = -m01 / det, i10 = -m10 / det, i11 = m00 / det;
    // The translation is undone through the inverted linear part: scale 2 with m02 = 6 gives i00 =
    // 0.5 and a new m02 of -3.
    return {i00, i10, i01, i11, -(i00 * m02 + i01 * m12), -(i10 * m02 + i11 * m12)};
}

Matrix Matrix::Scale(Vec2 s) {
    return {s.x, 0, 0, s.y, 0, 0};
}

Matrix Matrix::Translate(Vec2 t) {
    return {1, 0, 0, 1, t.x, t.y};
}

Matrix Matrix::Rotate(float radians) {
    return RotateRH(radians);
}

Matrix Matrix::RotateRH(float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

Matrix Matrix::RotateLH(float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    // The transpose of RotateRH, hence its inverse for the same angle.
    return {c, -s, s, c, 0, 0};
}

Matrix Matrix::SkewX(float radians) {
    return {1, 0, std::tan(radians), 1, 0, 0};
}

Matrix Matrix::SkewY(float radians) {
    return {1, std::tan(radians), 0, 1, 0, 0};
}

Matrix Matrix::operator*(const Matrix& o) const {
    // Treats both matrices as having a third row 0, 0, 1, so only the last column adds this
    // translation. Order matters: Translate({1, 0}) * Scale({2, 2}) takes (1, 1) to (3, 2), the
    // reverse order to (4, 2).
    return {m00 * o.m00 + m01 * o.m10,       m10 * o.m00 + m11 * o.m10,
            m00 * o.m01 + m01 * o.m11,       m10 * o.m01 + m11 * o.m11,
            m00 * o.m02 + m01 * o.m12 + m02, m10 * o.m02 + m11 * o.m12 + m12};
}
