#pragma once
// Finding resource files by name, reading whole files, and the writable folder.
//
// Resource names are looked up in the search-path folders in order, then in the
// resource root itself. When a name is missing everywhere, the alias table is tried:
// the game names its sheet textures "X.pvr.ccz", which resolve to "X.png".
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// Writes a whole file so that readers see the old content or the new one, never a
// mix: a temporary file in the same folder, fsync, rename over the target, fsync of
// the folder. The temporary file is named "<path>.tmp.<pid>.<n>". Returns false (and
// leaves the old file alone) on any failure; *error gets the reason when given.
bool writeFileAtomically(const std::string& path, const void* data, size_t size,
                         std::string* error = nullptr);
// Removes the temporary files of writeFileAtomically(path) that writers which are no
// longer running (killed half-way) left behind; those of live processes stay.
void removeStaleTemporaries(const std::string& path);

class FileUtils {
public:
    static FileUtils* getInstance();

    // The folder that holds the search-path folders. Relative roots are made absolute
    // against the current directory. Default: the current directory.
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return _root; }

    // Folders tried in order; relative ones are taken from the resource root.
    void setSearchPaths(std::vector<std::string> paths);
    std::vector<std::string> getSearchPaths() const;

    // When `name` ends with `fromSuffix` and is not found, the name with `toSuffix`
    // in its place is tried. ".pvr.ccz" -> ".png" is installed by default.
    void addNameAlias(const std::string& fromSuffix, const std::string& toSuffix);
    // The whole table, in the order it is tried.
    std::vector<std::pair<std::string, std::string>> getNameAliases() const;
    void setNameAliases(std::vector<std::pair<std::string, std::string>> aliases);

    // Absolute path of an existing regular file, or "" when there is none.
    // An existing absolute path is returned as it is.
    std::string fullPathForFilename(const std::string& name) const;

    // True when fullPathForFilename would find a file.
    bool isFileExist(const std::string& nameOrPath) const;
    // Removes a file given by its absolute path. False when it was not removed.
    bool removeFile(const std::string& fullPath);

    // Whole file, found like fullPathForFilename. Empty when missing or unreadable.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    // Atomic whole-file writes to an absolute path (see writeFileAtomically).
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath);
    bool writeStringToFile(std::string_view data, const std::string& fullPath);

    // The folder for settings, downloads and pictures; always ends with '/'. The host
    // sets it; until then it is "engine-<uid>/" in the system's temporary folder.
    // Created if missing.
    std::string getWritablePath() const;
    bool setWritablePath(const std::string& dir);
    // The per-user data folder of the application called `appName`, ending with '/':
    // $XDG_DATA_HOME/<appName>/, else ~/.local/share/<appName>/, else /tmp/<appName>-<uid>/.
    static std::string userDataFolder(const std::string& appName);

    // A plain file name that stays inside a folder when appended to it: not empty, at
    // most 255 bytes, no '/', '\\', "..", NUL or other control character, and no
    // leading '.'. Names that come from outside (downloads) must pass this.
    static bool isSafeFileName(std::string_view name);
    // getWritablePath() + name, or "" when the name is not safe.
    std::string writablePathFor(std::string_view name) const;

    // Forgets cached lookups (done automatically when paths or aliases change).
    void purgeCachedEntries();

private:
    FileUtils();
    std::string lookupLocked(const std::string& name) const;
    std::string findInPathsLocked(const std::string& name) const;

    mutable std::mutex _mutex;
    std::string _root;
    std::vector<std::string> _searchPaths;
    std::vector<std::pair<std::string, std::string>> _aliases;
    mutable std::unordered_map<std::string, std::string> _cache;  // relative name -> hit
    mutable std::string _writablePath;
};

}  // namespace engine
