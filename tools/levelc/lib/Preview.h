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

// Renders the picture, fitted into a size x size image on a dark background.
// Throws LevelError when SDL cannot render or write the file.
void renderPreview(const Json& level, const std::string& pngPath, int size = 320);

// Lays out the pictures in a grid, numbered from 1 in order.
void renderContactSheet(const std::vector<std::string>& pngPaths, const std::string& outPath,
                        int columns = 12, int thumb = 144);

}  // namespace levelc
