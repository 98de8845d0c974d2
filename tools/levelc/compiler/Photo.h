// Photographs (and any PNG or JPEG) as artwork: the image is scaled down to a
// grid about two pixels per level cell, split into regions of similar colour,
// and each region's outline traced, simplified and handed on as a filled shape,
// largest regions first so that smaller ones lie on top. Transparent pixels
// belong to no region, so a transparent PNG's clear parts stay empty.
#pragma once

#include <functional>

#include "Raster.h"
#include "SvgDocument.h"

namespace levelc {

// How the grid is split into regions (docs/photos.md compares them).
enum class PhotoMethod {
    // k-means of the colours in CIELAB, smoothed, small patches merged.
    Clusters,
    // SLIC superpixels (colour and position), then neighbours of like colour merged.
    Superpixels,
};

struct PhotoStats {
    int gridWidth = 0, gridHeight = 0;
    int regions = 0;
    double meanError = 0;  // mean CIELAB distance of a grid pixel from its region's colour
};

// The grid's longer side, in pixels.
inline constexpr int kPhotoGrid = 80;

Artwork photoArtwork(const RgbaImage& image, PhotoMethod method, const std::string& sourceName,
                     PhotoStats* stats = nullptr, int gridLongSide = kPhotoGrid);

}  // namespace levelc
