/*
 * Loads sprite sheet plists, cuts their textures into named frames and hands those frames out by
 * name. Two maps hold the result: one gives the frame that currently answers to a name, the other
 * keeps the frames each plist produced. Loading finds the plist, then its texture, then parses the
 * entries, and writes to the maps only once the texture is in hand. Unloading uses the per-plist
 * map to give a shared name back to another sheet that also defines it.
 */
#include "engine/SpriteFrameCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {
SpriteFrameCache* g_cache = nullptr;

// Keeps the trailing slash so a file name can be appended directly: "ui/hero.plist" gives "ui/",
// and a bare "hero.plist" gives "".
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// "in ROOT (search paths a/, b/)": where a missing name was looked for.
std::string whereLooked() {
    FileUtils* files = FileUtils::getInstance();
    std::string s = "in " + files->getResourceRoot();
    const std::vector<std::string> paths = files->getSearchPaths();
    if (paths.empty()) return s;
    s += " (search paths ";
    for (size_t i = 0; i < paths.size(); ++i) s += (i ? ", " : "") + paths[i];
    return s + ")";
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_cache) g_cache = new SpriteFrameCache();
    return g_cache;
}

// Pointers obtained earlier from getInstance are dead after this; the next getInstance call builds
// an empty cache.
void SpriteFrameCache::destroyInstance() {
    delete g_cache;
    g_cache = nullptr;
}

// The key is the name as the caller spelled it, not the resolved path, so two spellings of one
// file count as two sheets.
bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _framesByPlist.count(plist) > 0;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    if (isSpriteFramesWithFileLoaded(plist)) return true;
    const std::string plistPath = FileUtils::getInstance()->fullPathForFilename(plist);
    if (plistPath.empty()) return fail(plist, "not found " + whereLooked());
    PlistValue root = loadPlistFile(plistPath);
    if (!root.isDict()) return fail(plist, plistPath + " is not a readable plist");
    const PlistValue& frames = root["frames"];
    if (!frames.isDict()) return fail(plist, plistPath + " has no frames");

    // An explicit textureFile takes the place of the name in the metadata. If it cannot be found,
    // the search goes on to the plist's own name, not to the metadata.
    std::string texPath;
    if (!textureFile.empty()) {
        texPath = FileUtils::getInstance()->fullPathForFilename(textureFile);
    } else {
        std::string name = root["metadata"]["textureFileName"].asString();
        if (!name.empty()) texPath = FileUtils::getInstance()->fullPathForFilename(folderOf(plistPath) + name);
    }
    if (texPath.empty()) {
        // Fall back to the plist's own name with the picture extension.
        std::string guess = plistPath.substr(0, plistPath.rfind('.')) + ".png";
        texPath = FileUtils::getInstance()->fullPathForFilename(guess);
    }
    if (texPath.empty()) {
        const std::string texName = textureFile.empty() ? "its texture" : "its texture " + textureFile;
        return fail(plist, texName + " is not found " + whereLooked());
    }
    RefPtr<Texture2D> texture = TextureCache::getInstance()->addImage(texPath);
    if (!texture) return fail(plist, "its texture " + texPath + " does not load");

    // Creating this entry is what marks the sheet as loaded, so it comes after the last early
    // return; a failed plist can then be tried again.
    auto& owned = _framesByPlist[plist];
    const auto& names = frames.keys();
    for (size_t i = 0; i < names.size(); ++i) {
        const PlistValue& f = frames.items()[i];
        if (!f.isDict()) continue;
        std::optional<Rect> rect;
        bool rotated = false;
        std::optional<Vec2> offset;
        std::optional<Size> source;
        if (f.contains("frame")) {  // format 1 and 2
            rect = parseRectString(f["frame"].asString());
            rotated = f["rotated"].asBool(false);
            offset = parseVec2String(f["offset"].asString());
            source = parseSizeString(f["sourceSize"].asString());
        } else if (f.contains("textureRect")) {  // format 3
            rect = parseRectString(f["textureRect"].asString());
            rotated = f["textureRotated"].asBool(false);
            offset = parseVec2String(f["spriteOffset"].asString());
            source = parseSizeString(f["spriteSourceSize"].asString());
        } else if (f.contains("x")) {  // format 0
            // A number that is missing reads as 0; one that is not finite spoils the frame.
            auto num = [&f](const char* key) { return f.contains(key) ? f[key].asFiniteFloat() : 0.0f; };
            auto x = num("x"), y = num("y"), w = num("width"), h = num("height");
            auto ox = num("offsetX"), oy = num("offsetY");
            // These are optionals, so the test asks whether each one holds a number, not whether
            // it is nonzero: a frame at x = 0 passes.
            if (x && y && w && h && ox && oy) {
                rect = Rect(*x, *y, *w, *h);
                offset = Vec2(*ox, *oy);
            }
        }
        if (!rect || rect->size.width <= 0 || rect->size.height <= 0) continue;
        // Regions outside the texture would sample garbage: skip them.
        float w = rotated ? rect->size.height : rect->size.width;
        // A rotated frame lies in the texture with its sides swapped. One of 30 by 50 at x = 10
        // covers 50 pixels across, so the texture must be at least 60 wide.
        float h = rotated ? rect->size.width : rect->size.height;
        if (rect->origin.x < 0 || rect->origin.y < 0 || rect->origin.x + w > texture->getPixelsWide() ||
            rect->origin.y + h > texture->getPixelsHigh())
            continue;
        auto frame = SpriteFrame::create(texture, *rect, rotated, offset.value_or(Vec2()), source.value_or(rect->size));
        frame->setName(names[i]);
        // A later sheet takes over a name already in use. The earlier sheet keeps its frame in its
        // own map, ready to be put back.
        _frames[names[i]] = frame;
        owned[names[i]] = frame;
    }
    return true;
}

// Logs only the first failure of each plist but records every one, and returns false so callers
// can return its result directly.
bool SpriteFrameCache::fail(const std::string& plist, std::string reason) {
    if (_reported.insert(plist).second)
        logError("sprite sheet", "\"%s\" did not load: %s", plist.c_str(), reason.c_str());
    _failures.push_back({plist, std::move(reason)});
    return false;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = _framesByPlist.find(plist);
    if (it == _framesByPlist.end()) return;
    auto mine = std::move(it->second);
    // The sheet leaves the map before the loop, so the search for a replacement below cannot find
    // its own frames.
    _framesByPlist.erase(it);
    for (auto& [name, frame] : mine) {
        auto current = _frames.find(name);
        if (current == _frames.end() || current->second != frame) continue;  // another sheet's now
        current->second.reset();
        for (auto& [other, frames] : _framesByPlist) {
            auto f = frames.find(name);
            if (f != frames.end()) { current->second = f->second; break; }
        }
        if (!current->second) _frames.erase(current);
    }
}

void SpriteFrameCache::addSpriteFrame(const RefPtr<SpriteFrame>& frame, const std::string& name) {
    if (!frame) return;
    frame->setName(name);
    _frames[name] = frame;
}

// Leaves the per-plist map alone, so the sheet still counts as loaded and adding it again does not
// bring the name back.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _framesByPlist.clear();
}

RefPtr<SpriteFrame> SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second;
}

}  // namespace engine
