#pragma once
// LevelCheck: whether a level file stays within LevelLimits, judged on its parsed
// JSON before any object or piece is built from it. A level past the limits
// would take the game gigabytes or a frame of many seconds to build; it is
// refused with the object and the field that pass them instead.

#include <filesystem>
#include <string>

#include "engine/Reflection.h"
#include "engine/Resources.h"

namespace LevelCheck {

// Empty when the level template `level` is within the limits, else why not:
// "object 'Store' field 'SVGTest.dtArr': 30000 shape records, more than ...". A
// level includes no other template.
std::string budgetError(const engine::Json& level);

// The same for a level file on disk, read (at most LevelLimits::kMaxFileBytes of
// it) and parsed: empty when it may be built, else why not, naming the file and
// the parse position of bad JSON. A file that is no template is refused too.
std::string fileError(const std::filesystem::path& file);

// The rules the resource store applies to the files of the levels' folder.
engine::FolderRules folderRules();

}  // namespace LevelCheck
