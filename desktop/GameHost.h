#pragma once
// Runs the game on the desktop: sets up the engine's services from the command line,
// launches the application object, and drives the frame loop in a window or headless.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "CommandLine.h"
#include "engine/Application.h"

namespace glintra::desktop {

using AppFactory = std::function<std::unique_ptr<engine::Application>(const Options&)>;

// Frames the window loop has shown since the process started (any thread may ask).
uint64_t framesPresented();

// Returns the process exit code: 2 for a data folder that is not a folder, 1 when no
// resource folder is found or a sheet of the first screen does not load (each said in one
// line on err or stderr), or when a script command cannot be carried out.
int runGame(const Options& options, const std::string& programPath, const AppFactory& makeApp, std::ostream& err);

}  // namespace glintra::desktop
