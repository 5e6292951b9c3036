// Remote pictures: the placeholder first, the download, the saved player picture, and
// answers that arrive when nobody wants them any more.
#include "RemoteConfigFixture.h"
#include "engine/TableView.h"
#include "social/RemoteSprite.h"

using engine::testing::FakeHttpReply;

namespace {
// A small data source with three rows that counts how often the table asks for a cell. A rise in
// asked is how a test sees that a row was drawn again.
struct Rows : engine::TableViewDataSource {
    int asked = 0;
    engine::Size cellSizeForTable(engine::TableView*) override { return {100, 40}; }
    engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView*, ssize_t) override {
        ++asked;
        return engine::TableViewCell::create();
    }
    ssize_t numberOfCellsInTableView(engine::TableView*) override { return 3; }
};
}  // namespace

// The placeholder is 10 wide and the downloaded pictures are 20, so the width of a sprite tells
// which of the two it shows.
class RemoteSpriteTest : public RemoteConfigTest {
protected:
    std::string placeholder;
    std::string savePath;
    void SetUp() override {
        RemoteConfigTest::SetUp();
        start();
        placeholder = (dataDir / "placeholder.png").string();
        std::vector<uint8_t> bytes;
        engine::Image::blank(10, 10, 0x00ff00ff).encodePNG(&bytes);
        engine::FileUtils::getInstance()->writeDataToFile(bytes, placeholder);
        savePath = engine::FileUtils::getInstance()->writablePathFor("PlayerIconFile.png");
    }
    // By default the sprite belongs to no table row and has no file to save to. Tests pass a table
    // and row for a board picture, or savePath for the player picture.
    engine::RefPtr<RemoteSprite> make(const std::string& url, engine::TableView* table = nullptr, int row = -1,
                                      const std::string& path = "") {
        return RemoteSprite::createWithSpriteFromUrl(kScaleSpriteOriginal, url, placeholder, table, row, false, path, false);
    }
    static float width(const engine::RefPtr<RemoteSprite>& s) { return s->getContentSize().width; }
};

TEST_F(RemoteSpriteTest, NonWebAddressesKeepThePlaceholderAndSendNothing) {
    // The last entry is a bare file name. Like the others it is no web address, so the sprite is
    // still created and simply keeps the placeholder.
    for (const char* url : {"", "ftp://h/x?u=http://y", "file:///x#https://", "DefaultMemberIcon.png"}) {
        engine::RefPtr<RemoteSprite> sprite = make(url);
        ASSERT_TRUE(sprite) << url;
        EXPECT_EQ(width(sprite), 10) << url;
    }
    EXPECT_TRUE(http->requests().empty());
    // Without a placeholder there is nothing to show in the meantime, so creation fails even
    // though the address is a good one.
    EXPECT_FALSE(RemoteSprite::createWithSpriteFromUrl(kScaleSpriteOriginal, "https://x/", "missing.png", nullptr, -1,
                                                       false, "", false));
}

TEST_F(RemoteSpriteTest, TheSavedPlayerPictureNeedsNoSecondDownload) {
    http->on("icons.example", ok(png(20, 30)));
    engine::RefPtr<RemoteSprite> first = make("https://icons.example/u/42.png", nullptr, -1, savePath);
    pump();
    EXPECT_EQ(width(first), 20);
    // The saved file always has the same name, so this remembered "42.png" is what tells whose
    // picture it holds.
    EXPECT_EQ(text(settings::kPlayerIconSaveNameKey), "42.png");
    ASSERT_TRUE(savedFileExists("PlayerIconFile.png"));
    engine::RefPtr<RemoteSprite> second = make("https://icons.example/u/42.png", nullptr, -1, savePath);
    // No pump() has run since the sprite was made: the picture comes from disk during creation.
    EXPECT_EQ(width(second), 20);
    EXPECT_EQ(http->requests().size(), 1u);
    // A saved file that no longer decodes counts as missing.
    engine::FileUtils::getInstance()->writeStringToFile("broken", savePath);
    engine::RefPtr<RemoteSprite> third = make("https://icons.example/u/42.png", nullptr, -1, savePath);
    // The second request goes out while the sprite is being created, as soon as the broken file
    // has failed to decode.
    EXPECT_EQ(http->requests().size(), 2u);
    pump();
    EXPECT_EQ(width(third), 20);  // shown and saved again
    engine::RefPtr<RemoteSprite> fourth = make("https://icons.example/u/42.png", nullptr, -1, savePath);
    EXPECT_EQ(width(fourth), 20);
    // The count stays at 2 because the third sprite's download replaced the broken file.
    EXPECT_EQ(http->requests().size(), 2u);
}

TEST_F(RemoteSpriteTest, ErrorAnswersKeepThePlaceholder) {
    // Declared before the table, which is given its address. Locals are destroyed in reverse
    // order, so the data source outlives the table.
    Rows rows;
    engine::RefPtr<engine::TableView> table = engine::TableView::create(&rows, {100, 120});
    // The 500 and 404 replies contain a good picture 20 wide. If the status were ignored, the
    // width would show it.
    const struct {
        const char* name;
        FakeHttpReply reply;
    } cases[] = {
        {"json", ok(R"({"error": 1})")},
        {"server-error", FakeHttpReply::http(500, png(20, 30))},
        {"not-found", FakeHttpReply::http(404, png(20, 30))},
        {"no-reply", FakeHttpReply::none()},
        {"not-a-picture", ok("hello")},
    };
    for (const auto& c : cases) {
        http->clearRules();
        http->on("icons.example", c.reply);
        engine::RefPtr<RemoteSprite> sprite = make("https://icons.example/a.png", table.get(), 1);
        pump();
        EXPECT_EQ(width(sprite), 10) << c.name;
    }
}

TEST_F(RemoteSpriteTest, RowPicturesShowOnlyWhileTheBoardIsOpen) {
    Rows rows;
    engine::RefPtr<engine::TableView> table = engine::TableView::create(&rows, {100, 120});
    http->on("icons.example", ok(png(20, 30)));
    engine::RefPtr<RemoteSprite> shown = make("https://icons.example/a.png", table.get(), 1);
    // Taken after the sprite is made, so that cells requested while setting up are not mistaken
    // for the redraw.
    const int before = rows.asked;
    pump();
    EXPECT_EQ(width(shown), 20);
    EXPECT_GT(rows.asked, before);  // the row was redrawn
    // The board is closed before the answer comes.
    engine::RefPtr<RemoteSprite> late = make("https://icons.example/b.png", table.get(), 2);
    // Clearing the data source stands for closing the board. The table object still exists, so its
    // presence alone must not be enough for the picture to be shown.
    table->setDataSource(nullptr);
    pump();
    EXPECT_EQ(width(late), 10);
    engine::RefPtr<RemoteSprite> orphan = make("https://icons.example/c.png", table.get(), 0);
    // This time the test gives up the table itself before the answer comes. The sprite must cope
    // with that and stay at 10.
    table.reset();
    pump();
    EXPECT_EQ(width(orphan), 10);
}

TEST_F(RemoteSpriteTest, AnAnswerAfterTheSpriteWentTouchesNothing) {
    http->on("icons.example", FakeHttpReply::http(200, png(20, 30), "", 2));
    engine::RefPtr<RemoteSprite> sprite = make("https://icons.example/u/7.png", nullptr, -1, savePath);
    // The answer has not been delivered yet, which makes sure that the reset below happens while
    // the request is still open.
    EXPECT_TRUE(sprite->isRequestRunning());
    sprite.reset();
    pump();
    // Neither the file nor the name may be written. A name without its file, or the reverse, would
    // mislead the next sprite that looks for a saved picture.
    EXPECT_FALSE(savedFileExists("PlayerIconFile.png"));
    EXPECT_EQ(text(settings::kPlayerIconSaveNameKey), "");
    // A stopped request is ignored as well.
    engine::RefPtr<RemoteSprite> stopped = make("https://icons.example/u/8.png", nullptr, -1, savePath);
    // Unlike the case above, the sprite stays alive here. A late answer must be dropped because of
    // the stop, not because its receiver is gone.
    stopped->stopRequest();
    EXPECT_FALSE(stopped->isRequestRunning());
    pump();
    EXPECT_EQ(width(stopped), 10);
    EXPECT_FALSE(savedFileExists("PlayerIconFile.png"));
}
