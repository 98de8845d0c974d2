#pragma once
// How big a level may be. The level compiler refuses artwork past these limits
// and the game checks a level file against them before it builds anything, so
// a file the compiler would never write cannot exhaust memory or stall a frame.
// The built-in levels stay far below them (at most 2,850 pieces, 69 records
// and 6,072 vertex numbers).

#include <cstddef>

namespace LevelLimits {

// Pieces the game builds from the records: a record of n vertices gives n - 3.
inline constexpr int kMaxPieces = 3000;
// Shape records in one level; every record gives at least one piece.
inline constexpr int kMaxRecords = kMaxPieces;
// Vertices of all records together (each is two numbers in the file): the piece
// budget plus three per record.
inline constexpr int kMaxVertices = kMaxPieces + 3 * kMaxRecords;
// Bytes of a record's name or of a level's name.
inline constexpr std::size_t kMaxNameBytes = 256;
// Bytes of a level file as read from disk.
inline constexpr std::size_t kMaxFileBytes = 8u << 20;

}  // namespace LevelLimits
