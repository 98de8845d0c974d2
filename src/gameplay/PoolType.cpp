/*
 * Gives each pool kind the text that names its pool.
 */
#include "gameplay/PoolType.h"

std::string PoolTypeName(PoolType type) {
    switch (type) {
        case PoolType::Ball:
            return "Ball";
        case PoolType::Barrier:
            return "Barrier";
        case PoolType::GeneralObject:
            return "GeneralObject";
        case PoolType::Mesh:
            return "Mesh";
    }
    // A value outside the enumerators yields its number: 7 becomes "7".
    return std::to_string(static_cast<int32_t>(type));
}
