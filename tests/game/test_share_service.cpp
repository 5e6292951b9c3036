// The desktop's share service: a share starts and succeeds, reported on the main thread
// in a later frame, never from inside the call.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "share/LocalShareService.h"

namespace {
// One answer as the callback gave it, kept so the checks can run after the frame.
struct Result {
    int platform, status;
};
}  // namespace

class ShareServiceTest : public GameTest {
protected:
    void TearDown() override {
        // Takes out the service that holds this test's platforms and recorded shares before the
        // base fixture tears down.
        share::setShareService(nullptr);
        GameTest::TearDown();
    }
};

TEST_F(ShareServiceTest, LocalShareStartsThenSucceedsInALaterFrame) {
    // With nothing set, getShareService() falls back to a LocalShareService; the cast below fails
    // the test if it hands out another type.
    share::setShareService(nullptr);
    auto* local = dynamic_cast<share::LocalShareService*>(&share::getShareService());
    ASSERT_NE(local, nullptr);
    share::getShareService().setPlatforms({0, 4, 3, 1, 2});
    std::vector<Result> results;
    share::ShareRequest request;
    request.platform = 11;
    request.title = "Glintra";
    share::getShareService().directShare(request, [&](int p, int status, const std::string&) {
        results.push_back({p, status});
    });
    EXPECT_TRUE(results.empty());
    engine::testing::stepFrames(1);
    // One frame brings both answers in order: the start carries platform -1, and only the success
    // names the requested 11.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].platform, -1);
    EXPECT_EQ(results[0].status, share::kShareStatusStarted);
    EXPECT_EQ(results[1].platform, 11);
    EXPECT_EQ(results[1].status, share::kShareStatusSuccess);
    ASSERT_EQ(local->shared().size(), 1u);
    EXPECT_EQ(local->shared()[0].title, "Glintra");
    EXPECT_EQ(local->platforms(), (std::vector<int>{0, 4, 3, 1, 2}));
}
