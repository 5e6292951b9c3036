#pragma once
// Named sprite frames loaded from sheet plists (the common "frames" + "metadata" layout).
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/SpriteFrame.h"

namespace engine {

// A sheet that did not load, and why (naming where it was looked for).
struct SheetLoadFailure {
    std::string plist;
    std::string reason;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // textureFile: the sheet's texture (a ".pvr.ccz" name resolves through the name
    // aliases); empty means the one the plist's metadata names. Returns false when the
    // plist or its texture cannot be read; frames already loaded stay. A failure is
    // remembered (see loadFailures) and logged as an error the first time for each plist.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile = "");
    void removeSpriteFramesFromFile(const std::string& plist);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(const RefPtr<SpriteFrame>& frame, const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    // Null when the name is unknown.
    RefPtr<SpriteFrame> getSpriteFrameByName(const std::string& name) const;
    size_t frameCount() const { return _frames.size(); }

    // The sheets that failed to load since the last clearLoadFailures(), in order.
    const std::vector<SheetLoadFailure>& loadFailures() const { return _failures; }
    void clearLoadFailures() { _failures.clear(); }

private:
    bool fail(const std::string& plist, std::string reason);

    std::vector<SheetLoadFailure> _failures;
    std::unordered_set<std::string> _reported;
    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
    // Every sheet's own frames, so that unloading one sheet keeps a name that another
    // loaded sheet also supplies.
    std::unordered_map<std::string, std::unordered_map<std::string, RefPtr<SpriteFrame>>> _framesByPlist;
};

}  // namespace engine
