// Table views: which rows exist as nodes and where they are drawn, reuse while scrolling,
// taps on rows, the bounce at the ends, clipping, and a data source that goes away.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "EngineFixture.h"
#include "engine/Scene.h"
#include "engine/TableView.h"

using namespace engine;
using engine::testing::RecordingRenderer;

namespace {

constexpr float kViewW = 300, kViewH = 400;

// 100 rows: a 120-high heading, then rows of 40, 60 and 80 in turn.
float rowHeight(ssize_t i) { return i == 0 ? 120.f : 40.f + float((i - 1) % 3) * 20.f; }

// Each cell carries a coloured square so that drawing it shows up.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Rows(ssize_t n) : count(n) {}
    ssize_t numberOfCellsInTableView(TableView*) override { return count; }
    Size tableCellSizeForIndex(TableView*, ssize_t idx) override { return {kViewW, rowHeight(idx)}; }
    RefPtr<TableViewCell> tableCellAtIndex(TableView* table, ssize_t idx) override {
        asked.push_back(idx);
        RefPtr<TableViewCell> cell = table->dequeueCell();
        if (cell) {
            ++reused;
            cell->removeAllChildren();
        } else {
            cell = TableViewCell::create();
            ++made;
        }
        auto square = LayerColor::create(Color4B(uint8_t(idx), 0, 0, 255), kViewW, rowHeight(idx));
        cell->addChild(square.get());
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell, Touch* touch) override {
        touched.push_back(cell->getIdx());
        touchedAt.push_back(touch->getLocation());
    }
    ssize_t count;
    std::vector<ssize_t> asked, touched;
    std::vector<Vec2> touchedAt;
    int made = 0, reused = 0;
};

class TableViewTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        table = TableView::create(&rows, Size(kViewW, kViewH));
        table->setDelegate(&rows);
        table->setPosition(20, 100);
        scene->addChild(table.get());
    }
    // Rows whose span meets the view when the list is scrolled down by `scrolled`.
    static std::vector<ssize_t> expectedVisible(float scrolled, ssize_t n = 100) {
        std::vector<ssize_t> out;
        float top = 0;
        for (ssize_t i = 0; i < n; ++i) {
            const float bottom = top + rowHeight(i);
            if (bottom > scrolled && top < scrolled + kViewH) out.push_back(i);
            top = bottom;
        }
        return out;
    }
    std::vector<ssize_t> childRows() const {
        std::vector<ssize_t> out;
        for (auto& c : table->getContainer()->getChildren())
            if (auto* cell = dynamic_cast<TableViewCell*>(c.get())) out.push_back(cell->getIdx());
        std::sort(out.begin(), out.end());
        return out;
    }
    // World y of the top edge of a row, from where its cell is.
    float worldTop(ssize_t idx) const {
        TableViewCell* c = table->cellAtIndex(idx);
        return c ? c->convertToWorldSpace({0, rowHeight(idx)}).y : NAN;
    }
    // Runs frames until the list stops gliding or springing (ten seconds at most).
    void settle() {
        for (int i = 0; i < 600 && table->isMoving(); ++i) engine::testing::stepFrames(1);
        EXPECT_FALSE(table->isMoving());
    }
    // How far the list is scrolled down from its first row.
    float scrolled() const { return table->getContentOffset().y - table->minContainerOffset().y; }
    // Scrolls the list down (content up) by `dy` with a finger drag of several moves.
    void dragUp(float dy, float x = 150) {
        std::vector<Vec2> path;
        const int steps = 8;
        for (int i = 0; i <= steps; ++i) path.push_back({20 + x, 150 + dy * float(i) / steps});
        engine::testing::drag(path);
    }
    Rows rows{100};
    RefPtr<TableView> table;
};

TEST_F(TableViewTest, OnlyTheRowsInViewExistAndTheyStackFromTheTop) {
    EXPECT_EQ(table->getNumberOfCells(), 100);
    EXPECT_EQ(childRows(), expectedVisible(0));
    // Row 0's top edge is on the view's top edge; each row sits right under the last.
    EXPECT_FLOAT_EQ(worldTop(0), 100 + kViewH);
    float top = 100 + kViewH;
    for (ssize_t i : expectedVisible(0)) {
        EXPECT_FLOAT_EQ(worldTop(i), top) << "row " << i;
        EXPECT_EQ(table->cellAtIndex(i)->convertToWorldSpace({0, 0}).x, 20);
        top -= rowHeight(i);
    }
    EXPECT_EQ(table->cellAtIndex(50), nullptr);
}

TEST_F(TableViewTest, ScrollingReusesCellsAndKeepsOnlyTheVisibleOnes) {
    const int firstScreen = rows.made;
    dragUp(300);
    EXPECT_TRUE(table->isMoving());  // released while moving: it glides on
    settle();
    EXPECT_GT(scrolled(), 300);
    EXPECT_EQ(childRows(), expectedVisible(scrolled()));

    // Through the whole list, one screen at a time.
    std::set<ssize_t> seen(rows.asked.begin(), rows.asked.end());
    for (float s = 0; s <= table->getContainer()->getContentSize().height; s += 150) {
        table->setContentOffset({0, table->minContainerOffset().y + s});
        EXPECT_EQ(childRows(), expectedVisible(std::min(s, table->getContainer()->getContentSize().height - kViewH)));
        seen.insert(rows.asked.begin(), rows.asked.end());
    }
    EXPECT_EQ(seen.size(), 100u);  // every row was shown at some point
    EXPECT_GT(rows.reused, 50);
    // Never more cells made than one screenful plus a spare or two.
    EXPECT_LE(rows.made, firstScreen + 3);
    EXPECT_EQ(table->getContentOffset().y, table->maxContainerOffset().y);  // held at the bottom end
}

TEST_F(TableViewTest, ATapReportsTheRowUnderTheFinger) {
    // Row 2 spans world y from 500 - 120 - 40 = 340 down to 340 - 60 = 280.
    engine::testing::tap({100, 300});
    ASSERT_EQ(rows.touched.size(), 1u);
    EXPECT_EQ(rows.touched[0], 2);
    EXPECT_EQ(rows.touchedAt[0], Vec2(100, 300));
    engine::testing::tap({100, 499});
    EXPECT_EQ(rows.touched.back(), 0);
    // Outside the view nothing is reported.
    engine::testing::tap({100, 520});
    engine::testing::tap({400, 300});
    EXPECT_EQ(rows.touched.size(), 2u);
    // A drag scrolls and is not a tap.
    dragUp(100);
    EXPECT_EQ(rows.touched.size(), 2u);
    settle();
    // After scrolling, the same place is a later row: the one 200 below the view's top
    // edge, counted from the first row.
    engine::testing::tap({100, 300});
    ASSERT_EQ(rows.touched.size(), 3u);
    const float depth = scrolled() + 200;
    float top = 0;
    ssize_t expected = -1;
    for (ssize_t i = 0; i < 100 && expected < 0; ++i) {
        if (depth >= top && depth < top + rowHeight(i)) expected = i;
        top += rowHeight(i);
    }
    EXPECT_GT(expected, 2);
    EXPECT_EQ(rows.touched.back(), expected);
}

TEST_F(TableViewTest, PullingPastEitherEndSpringsBack) {
    const float top = table->minContainerOffset().y;
    dragUp(-200);  // pull the first row down from the top
    EXPECT_LT(table->getContentOffset().y, top - 50);
    settle();
    EXPECT_EQ(table->getContentOffset().y, top);

    table->setContentOffset(table->maxContainerOffset());
    dragUp(200);  // push the last row up from the bottom
    EXPECT_GT(table->getContentOffset().y, table->maxContainerOffset().y + 50);
    settle();
    EXPECT_EQ(table->getContentOffset().y, table->maxContainerOffset().y);

    table->setBounceable(false);
    dragUp(200);
    EXPECT_EQ(table->getContentOffset().y, table->maxContainerOffset().y);
}

TEST_F(TableViewTest, RowsAreClippedToTheViewRectangle) {
    table->setContentOffset({0, table->minContainerOffset().y + 70});  // rows cut at both edges
    RecordingRenderer r;
    Director::getInstance()->drawScene(r);
    ASSERT_FALSE(r.draws.empty());
    for (auto& d : r.draws) {
        ASSERT_EQ(d.clips.size(), 1u);
        EXPECT_EQ(d.clips[0], Rect(20, 100, kViewW, kViewH));
    }
    EXPECT_EQ(r.draws.size(), expectedVisible(70).size());
}

TEST_F(TableViewTest, UpdatingARowAsksForItAgainOnlyWhenItShows) {
    rows.asked.clear();
    table->updateCellAtIndex(1);
    EXPECT_EQ(rows.asked, std::vector<ssize_t>{1});
    EXPECT_EQ(childRows(), expectedVisible(0));
    table->updateCellAtIndex(80);
    table->updateCellAtIndex(-1);
    table->updateCellAtIndex(1000);
    EXPECT_EQ(rows.asked.size(), 1u);
}

TEST_F(TableViewTest, ReloadTakesNewDataAndStartsAtTheTop) {
    table->setContentOffset({0, table->minContainerOffset().y + 500});
    rows.count = 3;
    table->reloadData();
    EXPECT_EQ(childRows(), (std::vector<ssize_t>{0, 1, 2}));
    // Shorter than the view: still hangs from the top edge.
    EXPECT_FLOAT_EQ(worldTop(0), 100 + kViewH);
    dragUp(100);
    settle();
    EXPECT_FLOAT_EQ(worldTop(0), 100 + kViewH);
}

TEST_F(TableViewTest, WithoutADataSourceTheTableIsEmptyAndIgnoresTaps) {
    table->setDataSource(nullptr);
    EXPECT_EQ(table->getDataSource(), nullptr);
    EXPECT_TRUE(childRows().empty());
    engine::testing::tap({100, 300});
    dragUp(100);
    engine::testing::advance(0.5f);
    table->reloadData();
    table->updateCellAtIndex(0);
    EXPECT_TRUE(rows.touched.empty());
    EXPECT_TRUE(childRows().empty());

    Rows odd(-5);  // a count below zero is no rows
    table->setDataSource(&odd);
    EXPECT_EQ(table->getNumberOfCells(), 0);
}

TEST_F(TableViewTest, HiddenOrUntouchableTablesLetTouchesThrough) {
    // Something behind the table that takes any touch.
    auto behind = Layer::create();
    scene->addChild(behind.get(), -1);
    int behindTouches = 0;
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) { ++behindTouches; return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, behind.get());

    engine::testing::tap({100, 300});
    EXPECT_EQ(rows.touched.size(), 1u);
    EXPECT_EQ(behindTouches, 0);  // the table swallowed it

    table->setTouchEnabled(false);
    engine::testing::tap({100, 300});
    table->setTouchEnabled(true);
    table->setVisible(false);
    engine::testing::tap({100, 300});
    EXPECT_EQ(rows.touched.size(), 1u);
    EXPECT_EQ(behindTouches, 2);

    table->setVisible(true);
    engine::testing::tap({100, 300});
    EXPECT_EQ(rows.touched.size(), 2u);
}

TEST_F(TableViewTest, NonsenseHeightsCountAsZero) {
    struct Odd : Rows {
        Odd() : Rows(10) {}
        Size tableCellSizeForIndex(TableView*, ssize_t idx) override {
            if (idx == 1) return {kViewW, NAN};
            if (idx == 2) return {kViewW, -50};
            if (idx == 3) return {kViewW, INFINITY};
            return {kViewW, 50};
        }
    } odd;
    table->setDataSource(&odd);
    table->setDelegate(&odd);
    EXPECT_FLOAT_EQ(table->getContainer()->getContentSize().height, 7 * 50);
    // Row 0 spans world y 450..500; the empty rows take no room, so row 4 comes next.
    engine::testing::tap({100, 420});
    ASSERT_EQ(odd.touched.size(), 1u);
    EXPECT_EQ(odd.touched[0], 4);
}

}  // namespace
