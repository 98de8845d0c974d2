// levelc: compiles pictures into level templates, and runs the picture
// importer's authoring operations on existing templates.
#include "CommandLine.h"

int main(int argc, char** argv) {
    return levelc::runCommandLine(std::vector<std::string>(argv + 1, argv + argc));
}
