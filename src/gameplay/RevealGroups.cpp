#include "gameplay/RevealGroups.h"

#include <algorithm>

#include "shapes/MySvg.h"

std::vector<engine::MeshRenderer*> PiecesOf(const std::vector<engine::Ref<MySvg>>& svgs) {
    std::vector<engine::MeshRenderer*> pieces;
    for (auto& s : svgs)
        if (MySvg* svg = s.get())
            for (auto& child : svg->children)
                if (engine::MeshRenderer* renderer = child.get()) pieces.push_back(renderer);
    return pieces;
}

PieceGroups SplitIntoGroups(const std::vector<engine::MeshRenderer*>& pieces, int groups) {
    PieceGroups out;
    const size_t g = static_cast<size_t>(std::max(groups, 1));
    const size_t k = pieces.size() / g;
    for (size_t i = 0; i < g; ++i) {
        auto first = pieces.begin() + static_cast<std::ptrdiff_t>(i * k);
        out.emplace_back(first, first + static_cast<std::ptrdiff_t>(k));
    }
    for (size_t i = g * k; i < pieces.size(); ++i) out.back().push_back(pieces[i]);
    return out;
}

std::vector<engine::MeshRenderer*>* GroupIndex::Find(const engine::MeshRenderer& piece,
                                                     PieceGroups& groups) {
    if (index_.empty()) {
        for (size_t g = 0; g < groups.size(); ++g)
            for (engine::MeshRenderer* r : groups[g]) index_.emplace_back(r, g);
        std::sort(index_.begin(), index_.end());
    }
    auto it = std::lower_bound(index_.begin(), index_.end(),
                               std::pair<const engine::MeshRenderer*, size_t>{&piece, 0});
    return it != index_.end() && it->first == &piece ? &groups[it->second] : nullptr;
}
