#pragma once
// `glintra settings`: prints or changes the stored settings of a data folder.
#include <iosfwd>
#include <string>

#include "CommandLine.h"

namespace glintra::desktop {

// The data folder: --data-dir, else $XDG_DATA_HOME/glintra, else ~/.local/share/glintra.
std::string resolveDataDir(const std::string& option);
// Creates the data folder when it is missing. Returns "" when it is a folder, else the
// reason for the user (it is a file, or it cannot be created).
std::string prepareDataDir(const std::string& dir);

// Returns the process exit code: 0 done, 1 no such key or not saved, 2 a value that cannot
// be read or a data folder that is not a folder.
int runSettingsCommand(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace glintra::desktop
