/*
 * Maps resolved file paths to shared textures and decodes files on the calling thread or on one
 * background worker. addImageAsync puts a Load into _loads and _queue, the worker decodes it and
 * marks it Done, and dispatch then makes the texture and runs the callbacks. _mutex guards the
 * queue, the stop flag, the hook and the load states, but _textures is used without it, so the
 * public calls belong on one thread. Callbacks run only from dispatchPendingLoads.
 */
#include "engine/TextureCache.h"

#include <algorithm>

#include "engine/FileUtils.h"

namespace engine {

namespace {
TextureCache* s_instance = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!s_instance) s_instance = new TextureCache();
    return s_instance;
}

void TextureCache::destroyInstance() {
    TextureCache* cache = s_instance;
    // Cleared before the delete, so that code running during destruction does not find a
    // half-destroyed cache here.
    s_instance = nullptr;
    delete cache;
}

void TextureCache::dispatchPendingLoads() {
    if (s_instance) s_instance->dispatch();
}

bool TextureCache::hasPendingLoads() { return s_instance && !s_instance->_loads.empty(); }

TextureCache::~TextureCache() {
    {
        // Setting _stop under the mutex keeps the worker from missing the wake-up between testing
        // its condition and going to sleep. A decode already running is finished before join
        // returns, and undelivered callbacks are dropped.
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
        _queue.clear();
    }
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
}

std::string TextureCache::resolveKey(const std::string& pathOrName) {
    if (pathOrName.empty()) return {};
    if (pathOrName.front() == '/') return pathOrName;
    return FileUtils::getInstance()->fullPathForFilename(pathOrName);
}

RefPtr<Texture2D> TextureCache::insertDecoded(const std::string& path, Image image) {
    RefPtr<Texture2D> tex = Texture2D::createFromFile(std::move(image), path);
    _textures[path] = tex;
    return tex;
}

RefPtr<Texture2D> TextureCache::addImage(const std::string& pathOrName) {
    std::string key = resolveKey(pathOrName);
    if (key.empty()) return nullptr;
    auto hit = _textures.find(key);
    if (hit != _textures.end()) return hit->second;

    // Join an asynchronous load of the same file that has not been delivered yet.
    for (const auto& load : _loads) {
        if (load->failedResolve || load->path != key) continue;
        if (load->texture) return load->texture;
        std::unique_lock<std::mutex> lock(_mutex);
        if (load->state == LoadState::Queued) {
            // The worker has not started on it: decode here, and the worker skips it.
            load->state = LoadState::Decoding;
            lock.unlock();
            Image image;
            bool ok = Image::loadFile(key, &image);
            lock.lock();
            load->ok = ok;
            load->image = std::move(image);
            load->state = LoadState::Done;
        } else {
            // The worker is already decoding this file. Waiting releases the mutex, which the
            // worker needs to store its result.
            _finished.wait(lock, [&] { return load->state == LoadState::Done; });
        }
        lock.unlock();
        // The load stays in _loads, so its callbacks still run at the next dispatch and get this
        // same texture.
        return finishLoad(*load);
    }

    Image image;
    if (!Image::loadFile(key, &image)) return nullptr;
    return insertDecoded(key, std::move(image));
}

RefPtr<Texture2D> TextureCache::addImage(Image image, const std::string& key) {
    if (key.empty() || image.empty()) return nullptr;
    return insertDecoded(key, std::move(image));
}

void TextureCache::addImageAsync(const std::string& pathOrName, std::function<void(Texture2D*)> callback) {
    std::string key = resolveKey(pathOrName);
    if (!key.empty()) {
        for (const auto& load : _loads) {
            if (!load->failedResolve && load->path == key) {
                load->callbacks.push_back(std::move(callback));
                return;
            }
        }
    }
    auto load = std::make_shared<Load>();
    load->path = key;
    load->callbacks.push_back(std::move(callback));
    // Unresolved names and cached textures also go through _loads as Done, so the callback runs
    // from dispatch and not inside this call.
    if (key.empty()) {
        load->failedResolve = true;
        load->state = LoadState::Done;
        _loads.push_back(std::move(load));
        return;
    }
    auto hit = _textures.find(key);
    if (hit != _textures.end()) {
        load->texture = hit->second;
        load->ok = true;
        load->state = LoadState::Done;
        _loads.push_back(std::move(load));
        return;
    }
    // _loads and _queue share one Load object: the first keeps it for delivery, the second hands
    // it to the worker.
    _loads.push_back(load);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _queue.push_back(std::move(load));
    }
    startWorker();
    _wake.notify_one();
}

void TextureCache::setWorkerStartHook(std::function<void(const std::string&)> hook) {
    std::lock_guard<std::mutex> lock(_mutex);
    _workerStartHook = std::move(hook);
}

void TextureCache::startWorker() {
    if (!_worker.joinable()) _worker = std::thread([this] { workerLoop(); });
}

void TextureCache::workerLoop() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _wake.wait(lock, [&] { return _stop || !_queue.empty(); });
        if (_stop) return;
        std::shared_ptr<Load> load = std::move(_queue.front());
        _queue.pop_front();
        if (load->state != LoadState::Queued) continue;  // joined by a synchronous load
        load->state = LoadState::Decoding;
        std::string path = load->path;
        auto hook = _workerStartHook;
        // The hook and the decode run unlocked, so other threads can queue or join loads
        // meanwhile. The Decoding state set above keeps addImage from decoding the same file
        // again.
        lock.unlock();
        if (hook) hook(path);
        Image image;
        bool ok = Image::loadFile(path, &image);
        lock.lock();
        load->ok = ok;
        load->image = std::move(image);
        load->state = LoadState::Done;
        _finished.notify_all();
    }
}

// Turns a Done load into a texture, and can be called twice for one load: the second call returns
// the stored texture. A texture already cached under the path wins over the decoded image, so one
// key does not end up with two textures. A failed decode gives null.
RefPtr<Texture2D> TextureCache::finishLoad(Load& load) {
    if (load.texture || load.failedResolve) return load.texture;
    auto hit = _textures.find(load.path);
    if (hit != _textures.end()) {
        load.texture = hit->second;
    } else if (load.ok) {
        load.texture = insertDecoded(load.path, std::move(load.image));
    }
    load.image = Image{};
    return load.texture;
}

void TextureCache::dispatch() {
    std::vector<std::shared_ptr<Load>> ready;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto done = [](const std::shared_ptr<Load>& l) { return l->state == LoadState::Done; };
        // Finished loads leave in request order. One still decoding stays behind without holding
        // up later ones.
        std::copy_if(_loads.begin(), _loads.end(), std::back_inserter(ready), done);
        _loads.erase(std::remove_if(_loads.begin(), _loads.end(), done), _loads.end());
    }
    if (ready.empty()) return;
    // All textures are cached before the first callback runs, so a callback can already find the
    // others.
    for (auto& load : ready) finishLoad(*load);
    // Only local state from here on: a call-back may load more, or even destroy the cache.
    for (auto& load : ready) {
        for (auto& cb : load->callbacks) {
            if (cb) cb(load->texture.get());
        }
    }
}

RefPtr<Texture2D> TextureCache::getTextureForKey(const std::string& pathOrName) const {
    // The name is tried as given first, because addImage with an Image stores its key without
    // resolving it.
    auto hit = _textures.find(pathOrName);
    if (hit != _textures.end()) return hit->second;
    std::string key = resolveKey(pathOrName);
    hit = key.empty() ? _textures.end() : _textures.find(key);
    return hit != _textures.end() ? hit->second : nullptr;
}

void TextureCache::removeTextureForKey(const std::string& pathOrName) {
    if (_textures.erase(pathOrName)) return;
    std::string key = resolveKey(pathOrName);
    if (!key.empty()) _textures.erase(key);
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    std::erase_if(_textures, [&](const auto& kv) { return kv.second.get() == texture; });
}

void TextureCache::removeUnusedTextures() {
    // A count of 1 means that only the map still holds the texture.
    std::erase_if(_textures, [](const auto& kv) { return kv.second->getReferenceCount() == 1; });
}

void TextureCache::removeAllTextures() { _textures.clear(); }

}  // namespace engine
