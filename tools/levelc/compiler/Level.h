// Level templates: compiling artwork into one, and the authoring operations of
// the picture importer applied to a template file.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CompileError.h"
#include "SvgDocument.h"

namespace levelc {

using Json = nlohmann::ordered_json;

// A picture that cannot become a level, or a template that cannot be used.
class LevelError : public CompileError {
  public:
    explicit LevelError(const std::string& what, ErrorKind k = ErrorKind::Malformed)
        : CompileError(k, what) {}
};

struct CompileOptions {
    std::string name = "Level";
    // World y of the picture's centre. When not given: 1.3, lowered as far as
    // needed to keep the picture's top at topWorld.
    std::optional<double> centerY;
    // The highest a picture may reach: below the in-game bar's progress pill
    // (its lower edge is at about 3.93 in the game's 540 x 960 view, and lower
    // in no taller one).
    double topWorld = 3.8;
    std::optional<double> cellWorld;  // fixed cell size in world units; automatic when empty
    double worldWidth = 6.4;          // the playfield's width
    double widthFraction = 0.85;      // share of the width the picture fills
    // Tall pictures are limited to this height. Under the bar a taller one would
    // have to stand lower, nearer the launcher, and the levels get harder: the
    // built-in player wins 94 to 99 of the 113 over six seeds at 6.2, 98 to 101 at
    // 5.7, and 100 to 108 at 5.4, as it did before pictures kept clear of the bar
    // (99 to 110, reaching up to y 4.5 at 6.4).
    double maxHeightWorld = 5.4;
    // The piece budget: cells are coarsened until the picture has at most maxPieces
    // (refused when even the coarsest cell gives more); fewer than minPieces warns.
    int minPieces = 300, maxPieces = 3000;
    // Where every piece must lie, in world units, once the picture stands at
    // (0, centerY): inside the side walls and above the launcher (the game
    // checks the same rectangle when it loads a level).
    double fieldMinX = -3.2, fieldMaxX = 3.2, fieldMinY = -4.0, fieldMaxY = 4.8;
};

// Cell sizes, in world units, a level may be cut with.
inline constexpr double kMinCellWorld = 0.03, kMaxCellWorld = 1.2;
// Artwork coordinates the game accepts: at most this in magnitude.
inline constexpr double kMaxArtworkCoordinate = 1.0e6;
// Band edges the outlines may cross in one cutting of the picture (about a
// quarter of a second of work); cells are kept coarse enough for it.
inline constexpr double kMaxBandCrossings = 120000;
// Shapes meeting in one band, squared and summed over the bands (each shape is
// cut against the opaque ones above it).
inline constexpr double kMaxPileUp = 3.0e6;
// Pictures whose larger side lies outside these bounds (artwork units) are
// rescaled to the normal size before they are cut.
inline constexpr double kMinArtworkExtent = 16, kMaxArtworkExtent = 4096,
                        kNormalArtworkExtent = 512;

struct CompileStats {
    std::vector<std::string> warnings;  // points dropped, budget not reached
    int records = 0;
    int pieces = 0;
    int groups = 0;
    double cellWorld = 0;
    double scaler = 0;
};

// Throws LevelError. `progress`, when given, hears the share done after each
// cutting of the picture and stops the work (ErrorKind::Cancelled) by
// answering false.
Json compileLevel(const Artwork& art, const CompileOptions& options, CompileStats* stats = nullptr,
                  const std::function<bool(float)>& progress = {});

// The artwork without the points that lie far outside its drawn shapes: the box
// of the middle 96 % of all points on each axis, grown by its larger side in
// every direction, bounds what is kept. Contours left with fewer than three
// points and regions left empty are dropped too; each drop is a warning.
Artwork withoutStrayPoints(const Artwork& art, std::vector<std::string>& warnings);

// Pieces the game builds from the template: n - 3 per record of n vertices, and
// the closing piece of a one-record picture.
int countPieces(const Json& level);

// The picture importer component on the template's root, and its record list.
Json& importerOf(Json& level);
const Json& importerOf(const Json& level);
Json& recordsOf(Json& level);
const Json& recordsOf(const Json& level);

// Sum of absolute red, green and blue differences within maxOffset (inclusive);
// alpha is not compared. 32-bit float arithmetic, as the game does it.
bool colorSimilar(Color one, Color two, float maxOffset);

// Groups records by similar colour (0.08); each group keeps its first colour;
// group materials carry over by position from the previous grouping.
void groupByColor(Json& level);
// Copies every group's material to its shapes' settings and refreshes colorOne.
void saveMaterials(Json& level);
// Places the picture in the next corner of a view of half-height h and aspect a.
void changePos(Json& level, double halfHeight, double aspect);
// Alternates the picture's vertical orientation.
void flipPicture(Json& level);
// Saves the current position as the one the game shows the level at.
void savePosition(Json& level);

Color colorFromJson(const Json& j);
Json colorToJson(const Color& c);

}  // namespace levelc
