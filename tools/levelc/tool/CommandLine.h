// The levelc command line: compiling pictures into level templates (SVG, PNG
// or JPEG), the authoring operations on templates, previews and contact sheets.
#pragma once

#include <string>
#include <vector>

namespace levelc {

// Runs one command (the arguments after the program's name); messages go to
// stdout and stderr. Returns the exit status: 0, 1 for an error, 2 for a bad
// command line.
int runCommandLine(const std::vector<std::string>& args);

}  // namespace levelc
