// Pictures of compiled levels, drawn the way the game builds them, for checking
// the tessellation by eye: one level, or a contact sheet of many.
#pragma once

#include <string>
#include <vector>

#include "Geometry.h"
#include "Level.h"

namespace levelc {

struct PieceTriangle {
    Vec2 a, b, c;  // world units relative to the level's position, y up
    Color color;
};

// Every piece's two triangles in the game's placement: record point v becomes
// (M v) * scaler * 0.01, flipped in y, offset by minus the mean centre.
std::vector<PieceTriangle> pieceTriangles(const Json& level);

// The picture as a PNG file's bytes, fitted into a size x size image on a dark
// background. Throws LevelError when SDL cannot render or encode it.
std::vector<unsigned char> previewPng(const Json& level, int size = 320);

// The pictures (PNG files; anything else is an error naming it) laid out in a
// grid, numbered from 1 in order, as a PNG file's bytes.
std::vector<unsigned char> contactSheetPng(const std::vector<std::string>& pngPaths,
                                           int columns = 12, int thumb = 144);

}  // namespace levelc
