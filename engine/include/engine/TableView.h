#pragma once
// A vertical list of rows on a scroll view. Rows may differ in height; only the rows that
// show in the view exist as nodes (children of the container), and rows that scroll out
// are kept for reuse: the data source asks dequeueCell() for one before making a new one.
//
// The data source and the delegate are not owned. A table without a data source (or whose
// data source was removed with setDataSource(nullptr)) shows no rows and reports no taps.
// Row 0 is at the top with the top-down fill order (the default), at the bottom with the
// bottom-up one.
#include <sys/types.h>

#include <vector>

#include "engine/ScrollView.h"

namespace engine {

class TableView;

class TableViewCell : public Node {
public:
    static RefPtr<TableViewCell> create();
    ssize_t getIdx() const { return _idx; }
    void setIdx(ssize_t idx) { _idx = idx; }
    // Marks the cell as not showing any row.
    void reset() { _idx = -1; }
    const char* getDescription() const override { return "TableViewCell"; }

private:
    ssize_t _idx = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // The size of one row; defaults to cellSizeForTable. Only the height is used: rows are
    // as wide as the view. Heights that are negative or not finite count as 0.
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx) { return cellSizeForTable(table); }
    virtual Size cellSizeForTable(TableView* table) { return Size(); }
    // The node of a row: a cell from table->dequeueCell() filled in again, or a new one.
    virtual RefPtr<TableViewCell> tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // A tap on a row; the touch tells where in the row it landed.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell, Touch* touch) {}
};

class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TopDown, BottomUp };
    // Rows beyond this count are not shown.
    static constexpr ssize_t kMaxRows = 1000000;

    // Loads the rows at once (call reloadData again when the data changes).
    static RefPtr<TableView> create(TableViewDataSource* dataSource, const Size& viewSize);

    // Reloads the rows (a null source empties the table).
    void setDataSource(TableViewDataSource* source);
    TableViewDataSource* getDataSource() const { return _dataSource; }
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return _tableDelegate; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }

    // Asks the data source again for the count, the heights and the rows in view, and
    // scrolls to the first row.
    void reloadData();
    // Asks the data source again for one row, when it is in view.
    void updateCellAtIndex(ssize_t idx);
    // A cell that scrolled out, for the data source to fill in; null when none is spare.
    RefPtr<TableViewCell> dequeueCell();
    // The row's cell when it is in view, else null.
    TableViewCell* cellAtIndex(ssize_t idx) const;
    ssize_t getNumberOfCells() const { return ssize_t(_offsets.empty() ? 0 : _offsets.size() - 1); }
    // The row's rectangle in the container's space.
    Rect rectForCellAtIndex(ssize_t idx) const;
    // The rows that exist as nodes now, in row order.
    std::vector<TableViewCell*> getVisibleCells() const;

    const char* getDescription() const override { return "TableView"; }

protected:
    void didScroll() override;
    void onTap(Touch* touch) override;

private:
    void layoutCells();
    void recycle(TableViewCell* cell);
    ssize_t indexAtContainerY(float y) const;
    float totalHeight() const { return _offsets.empty() ? 0.f : _offsets.back(); }

    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableDelegate = nullptr;
    VerticalFillOrder _fillOrder = VerticalFillOrder::TopDown;
    // _offsets[i]: distance of row i's leading edge (top for top-down, bottom for
    // bottom-up) from the container's leading edge; the last entry is the total height.
    std::vector<float> _offsets;
    std::vector<RefPtr<TableViewCell>> _used;  // in row order
    std::vector<RefPtr<TableViewCell>> _free;
    bool _inLayout = false;
    bool _reloadAgain = false;
};

}  // namespace engine
