#pragma once
// ConfigTableLoader: reads a configuration table file into a table of its record
// type. A file is one JSON object:
//
//   {"configType": "DropProConfig", "comment": "...",
//    "configs": [{"Id": 1, "dropType": 2, "pro": 40}, ...]}
//
// configType picks the record type; when it names none, the file name does (the
// table is then loaded under its misspelled configType, where no lookup finds it).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Errors.h"
#include "services/ConfigSO.h"

namespace Vorn {

// A table file that cannot be used: not JSON, no configType, a field of the wrong
// type. The message names the file and, for a record, its index.
class ConfigTableError : public engine::InvalidArgument {
  public:
    using engine::InvalidArgument::InvalidArgument;
};

class ConfigTableLoader {
  public:
    // Far more than any table or text the game ships (32 KB of tables, texts under
    // 100 bytes): a table past these is damaged, and its texts would take the
    // screen seconds and gigabytes to draw.
    static constexpr size_t kMaxTableBytes = 4u << 20;
    static constexpr size_t kMaxTextBytes = 4096;

    // Reads `text`; `source` names the file in messages and `fileStem` is the file
    // name without folder and extension. Throws ConfigTableError, also for a file or
    // a text past the limits above. Unknown fields are reported as engine warnings
    // and skipped.
    static std::shared_ptr<ConfigSO<>> Read(std::string_view text, const std::string& source,
                                            std::string_view fileStem);
    // Short names of the record types a table may hold.
    static std::vector<std::string_view> RecordTypes();
};

}  // namespace Vorn
