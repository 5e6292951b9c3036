/*
 * Finds resource files by name, reads them and writes files so that readers see either the old
 * content or the new. A relative name is tried in the search paths in order, then in the resource
 * root, and then again with its suffix replaced by an alias. Hits are kept in _cache, and whatever
 * could change a result clears it. _mutex guards the shared state; methods ending in Locked expect
 * the caller to hold it, and it must not be held when calling a public method that locks it.
 */
#include "engine/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace engine {

namespace {

bool isAbsolute(const std::string& p) { return !p.empty() && p[0] == '/'; }

bool isRegularFile(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Normalises by text alone, without looking at the disk: "/res" and "img/../a.png" give
// "/res/a.png". An absolute name would replace dir, so callers deal with absolute names first.
std::string joinPath(const std::string& dir, const std::string& name) {
    return (fs::path(dir) / name).lexically_normal().string();
}

// An empty dir becomes "/".
std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// An empty dir means the current directory. If that can't be determined, the input comes back
// unchanged.
std::string makeAbsolute(const std::string& dir) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(dir.empty() ? "." : dir), ec);
    if (ec) return dir;
    return p.lexically_normal().string();
}

// The user id in the name, as in "engine-1000/", keeps users of a shared temporary directory
// apart.
std::string defaultWritablePath() {
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    return withSlash((tmp / ("engine-" + std::to_string(::getuid()))).string());
}

// Reads errno, so call it before any other system call can overwrite it.
std::string errnoText(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// write() may take only part of the data: if 4 of 10 bytes are written, the loop goes on with the
// other 6. EINTR just means try again. On failure errno is left for the caller to report.
bool writeAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Leaves out empty on any failure, even after part of the file was read.
bool readWholeFile(const std::string& path, std::vector<uint8_t>* out) {
    out->clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // The size is only a hint that saves reallocations. The loop reads until end of file, so a
    // file that grows meanwhile or reports size 0 is still read whole.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        out->reserve(static_cast<size_t>(st.st_size));
    uint8_t buf[64 * 1024];
    bool ok = true;
    for (;;) {
        ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (r == 0) break;
        out->insert(out->end(), buf, buf + r);
    }
    ::close(fd);
    if (!ok) out->clear();
    return ok;
}

}  // namespace

// Deletes temporaries left by processes that ended before their rename. For "save.dat", the entry
// "save.dat.tmp.4242.7" leaves "4242.7" after the prefix, and parsing stops at the dot with pid
// 4242. Our own pid is skipped because another thread may be writing that file now.
void removeStaleTemporaries(const std::string& path) {
    fs::path p(path);
    std::string dir = p.has_parent_path() ? p.parent_path().string() : std::string(".");
    std::string prefix = p.filename().string() + ".tmp.";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        std::string_view name(e->d_name);
        if (name.substr(0, prefix.size()) != prefix) continue;
        std::string_view rest = name.substr(prefix.size());
        long pid = 0;
        auto [q, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (ec != std::errc() || q == rest.data() || pid <= 0 || pid == ::getpid()) continue;
        // Signal 0 sends nothing and only tests whether the process exists. ESRCH alone means it
        // is gone; EPERM would mean it lives under another user.
        if (::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH)
            ::unlink((dir + "/" + std::string(name)).c_str());
    }
    ::closedir(d);
}


// Writes a temporary beside the target, syncs it and renames it over the target. Up to the rename
// a failure removes the temporary and leaves the old file as it was. A size of 0 makes an empty
// file. error may be null.
bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string* error) {
    static std::atomic<unsigned> counter{0};
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (path.empty() || path.back() == '/') return fail("not a file path: " + path);

    fs::path target(path);
    std::string dir = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    // The temporary shares the target's directory because rename() can't cross file systems. The
    // pid separates processes and the counter separates calls within one process.
    std::string tmp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);

    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(errnoText("cannot create", tmp));
    if (!writeAll(fd, static_cast<const uint8_t*>(data), size)) {
        // The message is built before close() and unlink(), which may change errno.
        std::string why = errnoText("cannot write", tmp);
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // pointing at incomplete content.
    if (::fsync(fd) != 0) {
        std::string why = errnoText("cannot sync", tmp);
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    if (::close(fd) != 0) {
        std::string why = errnoText("cannot close", tmp);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string why = errnoText("cannot rename into", path);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure here is ignored, as the new file is already in place.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() {
    _root = makeAbsolute(".");
    // Lets a request for a ".pvr.ccz" texture be met by a ".png" of the same stem.
    _aliases.emplace_back(".pvr.ccz", ".png");
}

// Cached paths were found under the old root, so they are dropped.
void FileUtils::setResourceRoot(const std::string& dir) {
    std::lock_guard lock(_mutex);
    _root = makeAbsolute(dir);
    _cache.clear();
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    std::lock_guard lock(_mutex);
    _searchPaths = std::move(paths);
    _cache.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(_mutex);
    return _searchPaths;
}

// An existing suffix keeps its place in the list and only gets a new target; the order matters
// because lookupLocked() takes the first alias that leads to a file. An empty suffix is refused
// since it would match every name.
void FileUtils::addNameAlias(const std::string& fromSuffix, const std::string& toSuffix) {
    if (fromSuffix.empty()) return;
    std::lock_guard lock(_mutex);
    for (auto& a : _aliases) {
        if (a.first == fromSuffix) {
            a.second = toSuffix;
            _cache.clear();
            return;
        }
    }
    _aliases.emplace_back(fromSuffix, toSuffix);
    _cache.clear();
}

std::vector<std::pair<std::string, std::string>> FileUtils::getNameAliases() const {
    std::lock_guard lock(_mutex);
    return _aliases;
}

void FileUtils::setNameAliases(std::vector<std::pair<std::string, std::string>> aliases) {
    std::lock_guard lock(_mutex);
    _aliases.clear();
    for (auto& a : aliases)
        if (!a.first.empty()) _aliases.push_back(std::move(a));
    _cache.clear();
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard lock(_mutex);
    _cache.clear();
}

// Returns the first regular file found, or an empty string. Relative search paths are taken from
// _root, and _root itself comes last.
std::string FileUtils::findInPathsLocked(const std::string& name) const {
    if (isAbsolute(name)) return isRegularFile(name) ? fs::path(name).lexically_normal().string() : "";
    for (const auto& sp : _searchPaths) {
        std::string dir = isAbsolute(sp) ? sp : joinPath(_root, sp);
        std::string candidate = joinPath(dir, name);
        if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = joinPath(_root, name);
    if (isRegularFile(candidate)) return candidate;
    return "";
}

// Aliases are tried only after the name itself was found nowhere. "hero.pvr.ccz" has 12 characters
// and the suffix 8, so the stem "hero" plus ".png" is looked up. The name must be longer than the
// suffix, and an aliased name is not aliased again.
std::string FileUtils::lookupLocked(const std::string& name) const {
    std::string found = findInPathsLocked(name);
    if (!found.empty()) return found;
    for (const auto& [from, to] : _aliases) {
        if (name.size() > from.size() && name.compare(name.size() - from.size(), from.size(), from) == 0) {
            std::string aliased = name.substr(0, name.size() - from.size()) + to;
            found = findInPathsLocked(aliased);
            if (!found.empty()) return found;
        }
    }
    return "";
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    // A NUL inside the name would cut it short in the system calls, so a different file would be
    // tested.
    if (name.empty() || name.find('\0') != std::string::npos) return "";
    // Needs no shared state, so it returns before taking the lock, with the path exactly as given.
    if (isAbsolute(name) && isRegularFile(name)) return name;

    std::lock_guard lock(_mutex);
    // Only hits of relative names are cached: an absolute path is checked every time,
    // and a miss may turn into a hit when a file is written later.
    if (!isAbsolute(name)) {
        auto it = _cache.find(name);
        if (it != _cache.end()) {
            // The file may have been deleted since it was cached; then the entry goes and a full
            // lookup follows.
            if (isRegularFile(it->second)) return it->second;
            _cache.erase(it);
        }
    }
    std::string found = lookupLocked(name);
    if (!found.empty() && !isAbsolute(name)) _cache.emplace(name, found);
    return found;
}

bool FileUtils::isFileExist(const std::string& nameOrPath) const {
    return !fullPathForFilename(nameOrPath).empty();
}

// Takes absolute paths only and refuses directories. lstat() looks at a symbolic link itself, so a
// link to a directory can be removed.
bool FileUtils::removeFile(const std::string& fullPath) {
    if (!isAbsolute(fullPath)) return false;
    struct stat st;
    if (::lstat(fullPath.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    bool ok = ::unlink(fullPath.c_str()) == 0;
    purgeCachedEntries();
    return ok;
}

// A missing file, a read error and an empty file all give an empty vector; callers that must tell
// them apart need isFileExist() as well.
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<uint8_t> data;
    std::string path = fullPathForFilename(name);
    if (!path.empty()) readWholeFile(path, &data);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    auto data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) {
    if (!isAbsolute(fullPath)) return false;
    bool ok = writeFileAtomically(fullPath, data.data(), data.size());
    // A new file may hide a cached hit from a later search path, so cached results are dropped.
    if (ok) purgeCachedEntries();
    return ok;
}

bool FileUtils::writeStringToFile(std::string_view data, const std::string& fullPath) {
    if (!isAbsolute(fullPath)) return false;
    bool ok = writeFileAtomically(fullPath, data.data(), data.size());
    if (ok) purgeCachedEntries();
    return ok;
}

// Only builds the path and creates nothing. Environment values that are not absolute are ignored.
// With HOME as "/home/user" and no XDG_DATA_HOME, "demo" gives "/home/user/.local/share/demo/".
std::string FileUtils::userDataFolder(const std::string& appName) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return withSlash(xdg) + appName + "/";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.local/share/" + appName + "/";
    return "/tmp/" + appName + "-" + std::to_string(::getuid()) + "/";
}

// The default directory is chosen and created on first use, unless setWritablePath() came earlier.
// The result ends in a slash.
std::string FileUtils::getWritablePath() const {
    std::lock_guard lock(_mutex);
    if (_writablePath.empty()) {
        _writablePath = defaultWritablePath();
        std::error_code ec;
        fs::create_directories(_writablePath, ec);
    }
    return _writablePath;
}

bool FileUtils::setWritablePath(const std::string& dir) {
    if (dir.empty()) return false;
    std::string path = withSlash(makeAbsolute(dir));
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories() also returns false when the directory already exists, so this check
    // decides the result. The path is stored either way.
    bool ok = fs::is_directory(path, ec);
    std::lock_guard lock(_mutex);
    _writablePath = path;
    return ok;
}

// Accepts a single plain file name of at most 255 bytes. A leading dot, separators, control
// characters and ".." are refused, the last even inside a name such as "a..b".
bool FileUtils::isSafeFileName(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    if (name[0] == '.') return false;
    if (name.find("..") != std::string_view::npos) return false;
    // The unsigned type keeps UTF-8 bytes from 0x80 up from turning negative and failing the
    // control character test.
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

// An empty result means that the name was refused.
std::string FileUtils::writablePathFor(std::string_view name) const {
    if (!isSafeFileName(name)) return "";
    return getWritablePath() + std::string(name);
}

}  // namespace engine
