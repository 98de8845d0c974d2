#pragma once
// The pieces of a level's picture and their reveal groups: consecutive runs of
// pieces in import order, all of one size but the last, which takes the rest.

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/Ref.h"

namespace engine {
class MeshRenderer;
}
class MySvg;

using PieceGroups = std::vector<std::vector<engine::MeshRenderer*>>;

// Every piece renderer of the shapes, in import order.
std::vector<engine::MeshRenderer*> PiecesOf(const std::vector<engine::Ref<MySvg>>& svgs);

// `pieces` in `groups` groups (at least 1): with fewer pieces than groups, the
// first groups are empty and the last holds every piece.
PieceGroups SplitIntoGroups(const std::vector<engine::MeshRenderer*>& pieces, int groups);

// Which group a piece is in, found by the piece: made on first use, since a reveal
// asks for it every time and a picture has thousands of pieces.
class GroupIndex {
  public:
    void Clear() { index_.clear(); }
    // The group of `piece` in `groups`, or null.
    std::vector<engine::MeshRenderer*>* Find(const engine::MeshRenderer& piece,
                                             PieceGroups& groups);

  private:
    std::vector<std::pair<const engine::MeshRenderer*, size_t>> index_;
};
