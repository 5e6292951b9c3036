#pragma once
// Where the glintra program finds its Resources folder. In order: $GLINTRA_RESOURCES (when
// set, the only place tried), Resources/ next to the program, the installed data folder
// beside the program (../share/glintra), the build's source tree, and the data folder the
// build was configured to install into. A folder counts when it holds "normal/".
#include <string>
#include <vector>

namespace glintra::desktop {

struct ResourceSearch {
    std::string root;                // empty when no folder was found
    std::vector<std::string> tried;  // every folder looked at, in order
};

// programDir: the folder of the running program; override: $GLINTRA_RESOURCES or null.
std::vector<std::string> resourceCandidates(const std::string& programDir, const char* override);
ResourceSearch findResources(const std::vector<std::string>& candidates);
// The search for the running program.
ResourceSearch findResourcesForProgram(const std::string& programPath);
// "no resource folder found (looked in A, B, C)"
std::string missingResourcesMessage(const ResourceSearch& search);

}  // namespace glintra::desktop
