#pragma once
// Textures loaded from picture files, shared by full path.
//
// Names that are not absolute paths are found through FileUtils (search paths and the
// ".pvr.ccz" alias). The cache holds one reference; sprites hold their own, so dropping
// a texture from the cache never pulls it out from under a sprite on screen.
//
// Asynchronous loads decode on a worker thread. Their call-backs run on the main thread,
// from dispatchPendingLoads() (called by the frame loop): each dispatch delivers the
// loads that have finished, in the order they were asked for, and never from inside
// addImageAsync itself. Several requests for one file share one decode. A synchronous addImage of a
// file that is still loading joins that load: it waits for the worker, or decodes the
// file itself when the worker has not started on it, and returns the texture; the
// pending call-backs fire later with that same texture.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace engine {

class TextureCache {
public:
    static TextureCache* getInstance();
    // Stops the worker and frees every cached texture. Call-backs of loads still
    // pending are dropped without being called.
    static void destroyInstance();
    // Runs the call-backs of the asynchronous loads that have finished. Does nothing
    // when there is no instance.
    static void dispatchPendingLoads();
    // True while an asynchronous load has a call-back still to run.
    static bool hasPendingLoads();

    // Loads (or finds) the texture of a picture file. Null when the file is missing or
    // does not decode.
    RefPtr<Texture2D> addImage(const std::string& pathOrName);
    // Caches an already decoded picture under a key of the caller's choosing (a
    // downloaded picture, for example). Replaces a texture cached under the same key.
    RefPtr<Texture2D> addImage(Image image, const std::string& key);
    // Loads in the background; the call-back gets the texture, or null on failure.
    // A file that is already cached still calls back from the next dispatch.
    void addImageAsync(const std::string& pathOrName, std::function<void(Texture2D*)> callback);

    // Null when not cached. Keys are the resolved full paths (or addImage's key).
    RefPtr<Texture2D> getTextureForKey(const std::string& pathOrName) const;
    void removeTextureForKey(const std::string& pathOrName);
    void removeTexture(Texture2D* texture);
    // Drops the textures that nothing outside the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();

    size_t getTextureCount() const { return _textures.size(); }
    // Asynchronous loads whose call-backs have not run yet.
    size_t getPendingLoadCount() const { return _loads.size(); }

    // Tests: runs on the worker thread as it starts decoding a file.
    void setWorkerStartHook(std::function<void(const std::string& path)> hook);

    // The cache key of a name: an absolute path as it is, else FileUtils' full path
    // ("" when not found).
    static std::string resolveKey(const std::string& pathOrName);

    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

private:
    TextureCache() = default;
    ~TextureCache();

    enum class LoadState { Queued, Decoding, Done };
    struct Load {
        std::string path;
        LoadState state = LoadState::Queued;  // guarded by _mutex
        bool ok = false;                      // guarded by _mutex once Done
        Image image;                          // guarded by _mutex once Done
        // Main thread only:
        RefPtr<Texture2D> texture;
        std::vector<std::function<void(Texture2D*)>> callbacks;
        bool failedResolve = false;
    };

    void startWorker();
    void workerLoop();
    void dispatch();
    RefPtr<Texture2D> finishLoad(Load& load);
    RefPtr<Texture2D> insertDecoded(const std::string& path, Image image);

    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
    // Main thread: every asynchronous load not yet delivered, in request order.
    std::vector<std::shared_ptr<Load>> _loads;

    std::mutex _mutex;
    std::condition_variable _wake;      // worker: new work or stop
    std::condition_variable _finished;  // main thread: a load became Done
    std::deque<std::shared_ptr<Load>> _queue;
    bool _stop = false;
    std::function<void(const std::string&)> _workerStartHook;  // guarded by _mutex
    std::thread _worker;
};

}  // namespace engine
