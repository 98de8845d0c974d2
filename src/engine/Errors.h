#pragma once
// Convenience include: the error family lives beside the task library, which
// is the lowest layer of the engine.
#include "engine/async/Errors.h"
