/*
 * Exercises a cache that keeps one texture per resolved file path, loaded either at once or by a
 * worker thread. Asynchronous results reach their callbacks only when dispatchPendingLoads() runs,
 * so the tests pump it themselves and can check what holds before and after delivery. Each test
 * writes small marked pictures into its own temporary directory and reads the mark back to learn
 * which file a texture came from. The cache and the file lookup are process-wide singletons, which
 * the fixture resets, redirects and finally restores.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/TextureCache.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops whatever an earlier user of the singleton left behind, so entry counts start from
        // zero.
        TextureCache::destroyInstance();
        std::string tmpl = (fs::temp_directory_path() / "glintra-texcache-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer, and it creates the directory as well.
        dir = mkdtemp(tmpl.data());
        auto* fu = FileUtils::getInstance();
        savedRoot = fu->getResourceRoot();
        savedPaths = fu->getSearchPaths();
        fu->setResourceRoot(dir.string());
        // With this search path a bare "Sheet.png" is found as sub/Sheet.png under the temporary
        // root. Pictures written outside "sub" are loaded by their full path in these tests.
        fu->setSearchPaths({"sub"});
        fs::create_directory(dir / "sub");
        // SetUp runs on the same thread as the test body, which is the one that dispatches;
        // callbacks compare their own thread with this.
        mainThread = std::this_thread::get_id();
    }
    void TearDown() override {
        TextureCache::destroyInstance();
        auto* fu = FileUtils::getInstance();
        fu->setResourceRoot(savedRoot);
        fu->setSearchPaths(savedPaths);
        fs::remove_all(dir);
    }

    // A picture whose top-left pixel says which one it is.
    std::string writePicture(const std::string& rel, int w, int h, uint8_t mark) {
        Image img = Image::blank(w, h, 0x204060ff);
        // Only the red byte of one pixel changes, and PNG is lossless, so the mark survives saving
        // and decoding. The path returned below doubles as the cache key.
        img.at(0, 0)[0] = mark;
        fs::path p = dir / rel;
        EXPECT_TRUE(img.saveToFile(p.string()));
        return p.string();
    }

    // Dispatches until `done` holds; the worker gets up to a minute (a guard against a
    // hang, not a timing check).
    template <class Pred>
    bool dispatchUntil(Pred done) {
        // At most 60000 rounds with a 1 ms sleep each. The condition is checked again right after
        // dispatching, so success returns without another sleep.
        for (int i = 0; i < 60000 && !done(); ++i) {
            TextureCache::dispatchPendingLoads();
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    fs::path dir;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
    std::thread::id mainThread;
};

}  // namespace

TEST_F(TextureCacheTest, SyncLoadsAreCachedByFullPath) {
    std::string full = writePicture("sub/Sheet.png", 8, 4, 7);
    auto* cache = TextureCache::getInstance();
    RefPtr<Texture2D> byName = cache->addImage("Sheet.png");
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->getPixelsWide(), 8);
    EXPECT_EQ(byName->getImage().at(0, 0)[0], 7);
    EXPECT_EQ(byName->getKey(), full);
    // The full path, and the sheet's original texture name through the alias, are the same entry.
    EXPECT_EQ(cache->addImage(full).get(), byName.get());
    EXPECT_EQ(cache->addImage("Sheet.pvr.ccz").get(), byName.get());
    EXPECT_EQ(cache->getTextureForKey(full).get(), byName.get());
    EXPECT_EQ(cache->getTextureCount(), 1u);
}

TEST_F(TextureCacheTest, MissingOrDamagedFilesGiveNull) {
    fs::path junk = dir / "sub" / "Junk.png";
    // The junk opens with the genuine PNG signature, so a look at the first bytes would accept it;
    // the load has to fail in the decoding itself.
    FILE* f = std::fopen(junk.c_str(), "wb");
    std::fputs("\x89PNG\r\n\x1a\n and then nothing sensible", f);
    std::fclose(f);
    auto* cache = TextureCache::getInstance();
    EXPECT_FALSE(cache->addImage("Nothing.png"));
    EXPECT_FALSE(cache->addImage((dir / "nothing.png").string()));
    EXPECT_FALSE(cache->addImage("Junk.png"));
    EXPECT_FALSE(cache->addImage(""));
    // Failures leave no entry behind, neither for missing files nor for damaged ones.
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, RemovalKeepsHeldTexturesAliveAndRereadsTheFile) {
    std::string path = writePicture("Banner.png", 4, 4, 1);
    auto* cache = TextureCache::getInstance();
    RefPtr<Texture2D> shown = cache->addImage(path);  // as a sprite on screen holds it
    ASSERT_TRUE(shown);
    // Removal gives up only the cache's own reference; `shown` still owns the texture, so its
    // pixels stay readable.
    cache->removeTextureForKey(path);
    EXPECT_FALSE(cache->getTextureForKey(path));
    EXPECT_EQ(shown->getImage().at(0, 0)[0], 1);

    // Same path but a new size and mark, so a stale texture handed out again would be noticed.
    writePicture("Banner.png", 6, 2, 2);  // downloaded again
    RefPtr<Texture2D> fresh = cache->addImage(path);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh->getId(), shown->getId());
    EXPECT_EQ(fresh->getPixelsWide(), 6);
    EXPECT_EQ(fresh->getImage().at(0, 0)[0], 2);
    EXPECT_EQ(shown->getPixelsWide(), 4);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsOnlyTexturesHeldOutside) {
    auto* cache = TextureCache::getInstance();
    RefPtr<Texture2D> held = cache->addImage(writePicture("a.png", 2, 2, 1));
    // The returned pointer is discarded here and on the next line, which leaves the cache as the
    // sole owner of both textures. Only "a.png" has a holder outside.
    cache->addImage(writePicture("b.png", 2, 2, 2));
    cache->addImage(Image::blank(3, 3), "downloaded:avatar");
    ASSERT_EQ(cache->getTextureCount(), 3u);
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey(held->getKey()).get(), held.get());

    // Unlike the call above, this empties the cache even of textures still held elsewhere; `held`
    // keeps its own alive.
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(held->getPixelsWide(), 2);
}

TEST_F(TextureCacheTest, AsyncLoadIsDeliveredOnlyByDispatchOnTheMainThread) {
    std::string path = writePicture("sub/Async.png", 5, 3, 9);
    auto* cache = TextureCache::getInstance();
    std::map<int, Texture2D*> got;
    std::vector<int> order;
    bool offThread = false;
    // Makes a recording callback for one request. The tag is captured by value because it ends
    // with this outer call; the rest refers to locals of the test, so the callbacks must have run
    // before the test returns.
    auto cb = [&](int tag) {
        return [&, tag](Texture2D* t) {
            offThread |= std::this_thread::get_id() != mainThread;
            got[tag] = t;
            order.push_back(tag);
        };
    };
    cache->addImageAsync("Async.png", cb(1));
    cache->addImageAsync(path, cb(2));           // the same file: shares the load
    cache->addImageAsync("Missing.png", cb(3));  // fails, still calls back
    EXPECT_TRUE(got.empty());
    // Three requests make two loads, because the first two resolve to the same file.
    EXPECT_EQ(cache->getPendingLoadCount(), 2u);

    // A failed load also adds its key, with a null value, so the size reaches 3 only once every
    // request has been answered.
    ASSERT_TRUE(dispatchUntil([&] { return got.size() == 3; }));
    EXPECT_FALSE(offThread);
    ASSERT_TRUE(got[1]);
    EXPECT_EQ(got[1], got[2]);
    EXPECT_EQ(got[3], nullptr);
    EXPECT_EQ(got[1]->getImage().at(0, 0)[0], 9);
    // The map holds raw pointers; the cache's own reference keeps the textures behind them alive.
    EXPECT_EQ(cache->getTextureForKey(path).get(), got[1]);
    // The failed lookup may be delivered before the decode finishes; the two requests
    // of one file come in the order they were made.
    EXPECT_TRUE(order == (std::vector<int>{1, 2, 3}) || order == (std::vector<int>{3, 1, 2}));

    // Already cached: still not called back until the next dispatch.
    int calls = 0;
    cache->addImageAsync(path, [&](Texture2D* t) {
        ++calls;
        EXPECT_EQ(t, got[1]);
    });
    EXPECT_EQ(calls, 0);
    TextureCache::dispatchPendingLoads();
    EXPECT_EQ(calls, 1);
    TextureCache::dispatchPendingLoads();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cache->getPendingLoadCount(), 0u);
}

TEST_F(TextureCacheTest, SyncLoadJoinsAPendingAsyncLoad) {
    // The joined load is met queued behind another load (the main thread decodes it),
    // in the worker's hands, or finished but not yet delivered. Each way the synchronous
    // call returns the texture and the call-back later gets the same one, once.
    enum class Meet { Queued, Decoding, Finished };
    std::string blocker = writePicture("blocker.png", 64, 64, 1);
    std::string target = writePicture("sub/Joined.png", 300, 200, 42);
    // Each round starts with a new cache, so the target is neither cached nor pending from the
    // round before.
    for (Meet meet : {Meet::Queued, Meet::Decoding, Meet::Finished}) {
        SCOPED_TRACE(int(meet));
        TextureCache::destroyInstance();
        auto* cache = TextureCache::getInstance();
        // The worker stops at the start of `hold` until released.
        const std::string hold = meet == Meet::Decoding ? target : blocker;
        std::mutex m;
        std::condition_variable cv;
        std::vector<std::string> started;
        bool release = false;
        // Runs on the worker as it starts a file: notes the path, wakes the test, then stops if
        // this is the file to hold at. Waiting gives up the mutex, so the test can read `started`
        // meanwhile. Holding at the target keeps it undecoded; holding at the blocker freezes the
        // queue before or after the target, depending on the request order.
        cache->setWorkerStartHook([&](const std::string& path) {
            std::unique_lock<std::mutex> lock(m);
            started.push_back(path);
            cv.notify_all();
            if (path == hold) cv.wait(lock, [&] { return release; });
        });
        // The flag changes under the mutex, so the worker cannot miss the signal between testing
        // the flag and going to sleep.
        auto releaseWorker = [&] {
            std::lock_guard<std::mutex> lock(m);
            release = true;
            cv.notify_all();
        };

        int calls = 0;
        Texture2D* fromCallback = nullptr;
        auto onLoaded = [&](Texture2D* t) {
            ++calls;
            fromCallback = t;
        };
        // The order of requests sets up the case: the blocker goes in ahead of the target for
        // Queued and behind it for Finished.
        if (meet == Meet::Queued) cache->addImageAsync(blocker, [](Texture2D*) {});
        cache->addImageAsync("Joined.pvr.ccz", onLoaded);
        if (meet == Meet::Finished) cache->addImageAsync(blocker, [](Texture2D*) {});
        {
            std::unique_lock<std::mutex> lock(m);
            // In the Finished case the worker reaching the blocker shows that it is through with
            // the target, which was queued first.
            cv.wait(lock, [&] { return !started.empty() && started.back() == hold; });
        }
        // While the worker holds the joined file, someone has to let it go on.
        std::thread releaser;
        if (meet == Meet::Decoding)
            releaser = std::thread([&] {
                // The pause gives addImage below time to start waiting on the held file. That call
                // blocks this thread, so the release has to come from another one.
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                releaseWorker();
            });

        RefPtr<Texture2D> now = cache->addImage(target);
        // Joined before the first ASSERT, which may leave the test early: destroying a thread that
        // is still joinable terminates the program.
        if (releaser.joinable()) releaser.join();
        ASSERT_TRUE(now);
        EXPECT_EQ(now->getPixelsWide(), 300);
        EXPECT_EQ(now->getImage().at(0, 0)[0], 42);
        EXPECT_EQ(cache->addImage("Joined.png").get(), now.get());
        // The synchronous load hands back the texture but does not run the waiting callback; that
        // is left to dispatching.
        EXPECT_EQ(calls, 0);
        // In the Queued and Finished cases the worker is still stopped at the blocker, and the
        // pending count could not reach zero without this. After Decoding it is a harmless repeat.
        releaseWorker();

        ASSERT_TRUE(dispatchUntil([&] { return cache->getPendingLoadCount() == 0; }));
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(fromCallback, now.get());
        std::lock_guard<std::mutex> lock(m);
        // Queued expects 0 because this thread took the target over before the worker got to it.
        // In the other cases the worker started it once, and joining must not cause a second
        // decode.
        EXPECT_EQ(std::count(started.begin(), started.end(), target), meet == Meet::Queued ? 0 : 1);
    }
}

TEST_F(TextureCacheTest, DestroyingWithLoadsPendingDropsTheirCallbacks) {
    int calls = 0;
    auto* cache = TextureCache::getInstance();
    // Nothing is dispatched between these requests and the destruction, so no callback can have
    // run by then, however quickly the worker finishes.
    for (int i = 0; i < 4; ++i)
        cache->addImageAsync(writePicture("p" + std::to_string(i) + ".png", 256, 256, 0), [&](Texture2D*) { ++calls; });
    TextureCache::destroyInstance();
    TextureCache::dispatchPendingLoads();  // no instance: nothing happens
    EXPECT_EQ(calls, 0);
}

TEST_F(TextureCacheTest, CallbacksMayLoadMoreOrDestroyTheCache) {
    std::string a = writePicture("a.png", 2, 2, 1), b = writePicture("b.png", 2, 2, 2);
    auto* cache = TextureCache::getInstance();
    std::vector<int> seen;
    // The first callback queues another load from inside a running dispatch, and the second
    // destroys the cache from there, so dispatching must cope with the instance vanishing under
    // it.
    cache->addImageAsync(a, [&](Texture2D* t) {
        seen.push_back(t ? t->getImage().at(0, 0)[0] : -1);
        TextureCache::getInstance()->addImageAsync(b, [&](Texture2D* t2) {
            // The mark is copied out before the cache goes, since the texture may go with it. By
            // then `seen` has both entries, which ends the wait.
            seen.push_back(t2 ? t2->getImage().at(0, 0)[0] : -1);
            TextureCache::destroyInstance();
        });
    });
    ASSERT_TRUE(dispatchUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}
