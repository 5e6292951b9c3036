#pragma once
// `glintra settings`: prints or changes the stored settings of a data folder.
#include <iosfwd>
#include <string>

#include "CommandLine.h"

namespace glintra::desktop {

// The data folder: --data-dir, else $XDG_DATA_HOME/glintra, else ~/.local/share/glintra.
std::string resolveDataDir(const std::string& option);

// Returns the process exit code: 0 done, 1 no such key, 2 a value that cannot be read.
int runSettingsCommand(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace glintra::desktop
