/*
 * Works out which folder holds the game's resources. findResourcesForProgram finds the program's
 * own folder, resourceCandidates turns it into an ordered list, and findResources takes the first
 * entry that contains normal/. The list of folders tried travels with the result, so
 * missingResourcesMessage can name them when the root stays empty.
 */
#include "ResourceLocator.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace glintra::desktop {

namespace fs = std::filesystem;

std::vector<std::string> resourceCandidates(const std::string& programDir, const char* override) {
    // An empty override counts as unset. A relative one is resolved against the working directory,
    // not the program's folder.
    if (override && *override) return {fs::absolute(override).lexically_normal().string()};
    const fs::path dir(programDir);
    std::vector<std::string> out = {
        (dir / "Resources").lexically_normal().string(),
    };
#ifdef GLINTRA_RESOURCES_FROM_BIN
    out.push_back((dir / GLINTRA_RESOURCES_FROM_BIN).lexically_normal().string());
#endif
#ifdef GLINTRA_SOURCE_RESOURCES
    out.push_back(fs::path(GLINTRA_SOURCE_RESOURCES).lexically_normal().string());
#endif
#ifdef GLINTRA_INSTALLED_RESOURCES
    out.push_back(fs::path(GLINTRA_INSTALLED_RESOURCES).lexically_normal().string());
#endif
    // The same folder reached two ways is looked at once.
    std::vector<std::string> unique;
    // Paths are compared as normalised text, so /opt/g/bin/../share and /opt/g/share match, but
    // symbolic links are not followed.
    for (auto& c : out)
        if (std::find(unique.begin(), unique.end(), c) == unique.end()) unique.push_back(c);
    return unique;
}

ResourceSearch findResources(const std::vector<std::string>& candidates) {
    ResourceSearch s;
    for (const std::string& c : candidates) {
        s.tried.push_back(c);
        std::error_code ec;
        // With the error code, a folder that cannot be examined is passed over instead of
        // throwing.
        if (fs::is_directory(fs::path(c) / "normal", ec)) {
            s.root = c;
            break;
        }
    }
    return s;
}

ResourceSearch findResourcesForProgram(const std::string& programPath) {
    std::error_code ec;
    // Following the link gives the real program file, so a start through a symbolic link still
    // looks beside that file.
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(programPath, ec);
    return findResources(resourceCandidates(exe.parent_path().string(), std::getenv("GLINTRA_RESOURCES")));
}

std::string missingResourcesMessage(const ResourceSearch& search) {
    std::string m = "no resource folder found (looked for normal/ in ";
    for (size_t i = 0; i < search.tried.size(); ++i) m += (i ? ", " : "") + search.tried[i];
    return m + ")";
}

}  // namespace glintra::desktop
