/*
 * Shows a long column of rows with cells only for those in view. Reloading asks the data source
 * for the row count and heights, turns them into running offsets and sizes the container. After
 * that each scroll reaches layoutCells, which searches the offsets for the visible rows, moves
 * cells that left to a spare list and asks the data source for those that entered. The data source
 * can draw on the spares through dequeueCell. A reload requested during layout waits until that
 * layout ends.
 */
#include "engine/TableView.h"

#include <algorithm>
#include <cmath>

namespace engine {

RefPtr<TableViewCell> TableViewCell::create() {
    auto c = makeRef<TableViewCell>();
    c->init();
    return c;
}

RefPtr<TableView> TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    auto t = makeRef<TableView>();
    t->init();
    t->setViewSize(viewSize);
    // Comes after the view size, because setting the data source reloads at once and the layout
    // needs that size.
    t->setDataSource(dataSource);
    return t;
}

void TableView::setDataSource(TableViewDataSource* source) {
    _dataSource = source;
    reloadData();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    _tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (_fillOrder == order) return;
    _fillOrder = order;
    reloadData();
}

void TableView::recycle(TableViewCell* cell) {
    // Holds the cell while it leaves its parent and until the spare list owns it.
    RefPtr<TableViewCell> keep(cell);
    if (cell->getParent()) cell->removeFromParentAndCleanup(true);
    cell->reset();
    _free.push_back(keep);
}

void TableView::reloadData() {
    // Layout is walking the cell list and calling the data source; clearing the lists now would
    // pull them from under it. layoutCells runs the reload at its end.
    if (_inLayout) {
        _reloadAgain = true;
        return;
    }
    for (auto& c : _used) recycle(c.get());
    _used.clear();
    _offsets.clear();
    ssize_t n = _dataSource ? _dataSource->numberOfCellsInTableView(this) : 0;
    n = std::clamp<ssize_t>(n, 0, kMaxRows);
    // The data source may drop itself while answering.
    if (_dataSource && n > 0) {
        _offsets.reserve(size_t(n) + 1);
        _offsets.push_back(0);
        float total = 0;
        for (ssize_t i = 0; i < n && _dataSource; ++i) {
            float h = _dataSource->tableCellSizeForIndex(this, i).height;
            // Bad heights count as 0 so the offsets never decrease, which the binary searches rely
            // on. Heights 40, 60 and 50 give offsets 0, 40, 100, 150.
            if (!std::isfinite(h) || h < 0) h = 0;
            total += h;
            _offsets.push_back(total);
        }
    }
    _velocity = 0;
    _animating = false;
    setContainerSize(Size(_viewSize.width, totalHeight()));
    // The first row in view: top-down tables start at their top edge.
    const float start = _fillOrder == VerticalFillOrder::TopDown ? minContainerOffset().y : maxContainerOffset().y;
    _container->setPosition(0, clampOffsetY(start));
    didScroll();
}

Rect TableView::rectForCellAtIndex(ssize_t idx) const {
    if (idx < 0 || idx >= getNumberOfCells()) return Rect();
    const float h = _offsets[size_t(idx) + 1] - _offsets[size_t(idx)];
    // Container y runs upward, so top-down rows are mirrored: with a total of 150, row 0 of height
    // 40 sits at y = 110.
    const float y = _fillOrder == VerticalFillOrder::TopDown ? totalHeight() - _offsets[size_t(idx) + 1]
                                                             : _offsets[size_t(idx)];
    return Rect(0, y, _viewSize.width, h);
}

ssize_t TableView::indexAtContainerY(float y) const {
    const ssize_t n = getNumberOfCells();
    if (n == 0 || !std::isfinite(y) || y < 0 || y >= totalHeight()) return -1;
    const float d = _fillOrder == VerticalFillOrder::TopDown ? totalHeight() - y : y;
    // The row whose span [offsets[i], offsets[i+1]) holds d.
    auto it = std::upper_bound(_offsets.begin(), _offsets.end(), d);
    const ssize_t i = ssize_t(it - _offsets.begin()) - 1;
    // At y = 0 in a top-down table d equals the total height, which falls past the last row; the
    // clamp brings it back to that row.
    return std::clamp<ssize_t>(i, 0, n - 1);
}

// Searches only the cells in use, so a row outside the view gives null.
TableViewCell* TableView::cellAtIndex(ssize_t idx) const {
    for (auto& c : _used)
        if (c->getIdx() == idx) return c.get();
    return nullptr;
}

std::vector<TableViewCell*> TableView::getVisibleCells() const {
    std::vector<TableViewCell*> out;
    out.reserve(_used.size());
    for (auto& c : _used) out.push_back(c.get());
    return out;
}

// The cell leaves the spare list and belongs to the caller. Null means there is no spare and the
// data source has to make one.
RefPtr<TableViewCell> TableView::dequeueCell() {
    if (_free.empty()) return nullptr;
    RefPtr<TableViewCell> c = _free.back();
    _free.pop_back();
    return c;
}

void TableView::didScroll() {
    // Cells are brought up to date before the base class handles the scroll.
    layoutCells();
    ScrollView::didScroll();
}

void TableView::layoutCells() {
    if (_inLayout || !_container) return;
    _inLayout = true;
    const ssize_t n = _dataSource ? getNumberOfCells() : 0;

    // The rows the view shows, as distances from the container's leading edge.
    ssize_t first = 0, last = -1;
    if (n > 0 && _viewSize.height > 0) {
        // Example, top-down: 150 of content in a view of 100 with the container at y = -50 gives
        // lo = 0 and hi = 100. With row offsets 0, 40, 100, 150 that selects rows 0 and 1; row 2
        // starts exactly at hi and stays out.
        const float oy = _container->getPositionY();
        const float H = totalHeight();
        float lo, hi;  // visible span in leading-edge distance
        if (_fillOrder == VerticalFillOrder::TopDown) {
            lo = H + oy - _viewSize.height;
            hi = H + oy;
        } else {
            lo = -oy;
            hi = -oy + _viewSize.height;
        }
        // First row whose far edge is past lo; last row whose near edge is before hi.
        first = ssize_t(std::upper_bound(_offsets.begin() + 1, _offsets.end(), lo) - (_offsets.begin() + 1));
        last = ssize_t(std::lower_bound(_offsets.begin(), _offsets.end() - 1, hi) - _offsets.begin()) - 1;
        first = std::clamp<ssize_t>(first, 0, n);
        last = std::clamp<ssize_t>(last, -1, n - 1);
    }

    // Rows that left the view go to the spare list.
    std::vector<RefPtr<TableViewCell>> kept;
    for (auto& c : _used) {
        // A cell that something else took out of the container is recycled too, so its row is
        // filled again below.
        if (c->getIdx() >= first && c->getIdx() <= last && c->getParent() == _container.get()) kept.push_back(c);
        else recycle(c.get());
    }
    _used = std::move(kept);

    // The data source is checked on every pass because it may detach itself inside
    // tableCellAtIndex.
    for (ssize_t i = first; i <= last && _dataSource; ++i) {
        if (cellAtIndex(i)) continue;
        RefPtr<TableViewCell> cell = _dataSource->tableCellAtIndex(this, i);
        if (!cell) continue;
        // A cell handed out twice moves to the row that asked last.
        auto dup = std::find_if(_used.begin(), _used.end(), [&](const RefPtr<TableViewCell>& c) { return c == cell; });
        if (dup != _used.end()) _used.erase(dup);
        // The data source may return a cell still on the spare list; left there, it could be
        // handed out again while on screen.
        _free.erase(std::remove(_free.begin(), _free.end(), cell), _free.end());
        cell->setIdx(i);
        cell->setAnchorPoint({0, 0});
        cell->setPosition(rectForCellAtIndex(i).origin);
        if (cell->getParent() != _container.get()) {
            if (cell->getParent()) cell->removeFromParentAndCleanup(false);
            _container->addChild(cell.get());
        }
        // Inserts by row index, which keeps _used sorted for this search and for getVisibleCells.
        auto at = std::lower_bound(_used.begin(), _used.end(), i,
                                   [](const RefPtr<TableViewCell>& c, ssize_t idx) { return c->getIdx() < idx; });
        _used.insert(at, cell);
    }
    // Spare cells beyond what a screenful needs are let go.
    const size_t spare = std::max<size_t>(32, _used.size());
    // Drops from the front, the cells that have waited longest, since dequeueCell takes from the
    // back.
    if (_free.size() > spare) _free.erase(_free.begin(), _free.begin() + ptrdiff_t(_free.size() - spare));
    // Must be cleared before the postponed reload, or reloadData would only postpone itself again.
    _inLayout = false;
    if (_reloadAgain) {
        _reloadAgain = false;
        reloadData();
    }
}

// Replaces the cell of a visible row. Heights are not asked for again, so a row whose height
// changed needs reloadData.
void TableView::updateCellAtIndex(ssize_t idx) {
    if (!_dataSource || idx < 0 || idx >= getNumberOfCells() || _inLayout) return;
    if (TableViewCell* old = cellAtIndex(idx)) {
        _used.erase(std::find_if(_used.begin(), _used.end(), [&](const RefPtr<TableViewCell>& c) { return c.get() == old; }));
        recycle(old);
    }
    layoutCells();
}

void TableView::onTap(Touch* touch) {
    if (!_dataSource || !_tableDelegate) return;
    const Vec2 p = _container->convertToNodeSpace(touch->getLocation());
    const ssize_t idx = indexAtContainerY(p.y);
    if (idx < 0) return;
    // The callback may reload the table or remove it from the scene; these references keep the
    // cell and the table alive until it returns.
    RefPtr<TableViewCell> cell(cellAtIndex(idx));
    if (!cell) return;
    RefPtr<Node> keep(this);
    _tableDelegate->tableCellTouched(this, cell.get(), touch);
}

}  // namespace engine
