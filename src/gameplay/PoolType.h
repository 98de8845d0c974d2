#pragma once
// Kinds of pooled objects; a value's name is also the name of its pool.

#include <cstdint>
#include <string>

enum class PoolType : int32_t {
    Ball = 0,
    Barrier = 1,
    GeneralObject = 2,
    Mesh = 3,
};

std::string PoolTypeName(PoolType type);
