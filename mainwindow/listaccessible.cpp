/*
 * Presents a ReaderList to accessibility clients as a one-column table whose rows are its
 * children. Every request that yields a row goes through ListAccessible::child(), which refuses
 * numbers out of range, refiles the held interfaces if the list's refill counter has moved, and
 * then reuses or registers a ListRowAccessible. The list's interface keeps ids into Qt's
 * accessibility cache rather than pointers, and deletes those entries when their row goes or when
 * it is destroyed itself. Selection requests go back through setCurrentRow, whose handlers may
 * refill the list.
 */
#include "mainwindow/listaccessible.h"

#include "mainwindow/listselection.h"

#include <QItemSelectionModel>
#include <QModelIndex>
#include <QWidget>
#include <QWindow>

namespace {

// Null leaves the object to other factories. Qt asks by class name up the inheritance chain, so a
// class derived from ReaderList is also asked about under this name.
QAccessibleInterface *listAccessibleFactory(const QString &className, QObject *object)
{
    if (className != u"ReaderList")
        return nullptr;
    if (auto *list = qobject_cast<ReaderList *>(object))
        return new ListAccessible(list);
    return nullptr;
}

// Null when the cache no longer knows the id or it belongs to another type of interface, so
// callers must test the result.
ListRowAccessible *rowInterface(QAccessible::Id id)
{
    return dynamic_cast<ListRowAccessible *>(QAccessible::accessibleInterface(id));
}

} // namespace

void installListAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(listAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// ---- The list ---------------------------------------------------------------------------

ListAccessible::ListAccessible(ReaderList *list)
    : QAccessibleWidget(list, QAccessible::List), filedAt_(list->refills())
{
}

ListAccessible::~ListAccessible()
{
    // The row interfaces have no QObject whose destruction could remove them from Qt's cache, so
    // they must be deleted here or they would outlive the list's interface.
    for (const QAccessible::Id id : std::as_const(rows_))
        QAccessible::deleteAccessibleInterface(id);
}

ReaderList *ListAccessible::list() const
{
    return static_cast<ReaderList *>(widget());
}

void *ListAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast selects the table base's own address within this object before the pointer becomes
    // void *; with several bases, a plain this could point at the wrong one.
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

void ListAccessible::fileRows(bool always) const
{
    if (!always && filedAt_ == list()->refills())
        return;
    filedAt_ = list()->refills();
    // With rows 0, 1 and 2 handed out and row 0 removed, the first interface reports -1 and is
    // deleted, and the other two are filed again under 0 and 1. A new hash is built so that rows_
    // does not change while it is being walked.
    QHash<int, QAccessible::Id> filed;
    for (const QAccessible::Id id : std::as_const(rows_)) {
        const ListRowAccessible *row = rowInterface(id);
        const int now = row ? row->row() : -1;
        // A row that is gone, or a second interface for a row that has one, goes.
        if (now < 0 || filed.contains(now))
            QAccessible::deleteAccessibleInterface(id);
        else
            filed.insert(now, id);
    }
    rows_.swap(filed);
}

int ListAccessible::childCount() const
{
    return list()->count();
}

QAccessibleInterface *ListAccessible::child(int index) const
{
    // A number out of range is a row the list does not hold now (any more): no child.
    if (index < 0 || index >= list()->count())
        return nullptr;
    fileRows(false);
    auto held = rows_.constFind(index);
    if (held != rows_.cend()) {
        // The number under which a row is filed is checked against its persistent index. If rows 0
        // to 2 were filed just before row 0 went, the entry under 1 now reports 0, so child(1)
        // must refile to find the right one.
        if (ListRowAccessible *row = rowInterface(held.value()); row && row->row() == index)
            return row;
        // The list counts a removal before the rows go: filed in between, the rows moved
        // after.
        fileRows(true);
        // Refiling replaced the hash's contents, so the earlier iterator cannot be used any more.
        held = rows_.constFind(index);
        if (held != rows_.cend())
            return QAccessible::accessibleInterface(held.value());
    }
    auto *row =
        new ListRowAccessible(list(), list()->model()->index(index, 0, list()->rootIndex()));
    // Registering hands the interface to Qt's cache, which owns it from here on; rows_ keeps the
    // id by which it is deleted later.
    rows_.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int ListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *row = dynamic_cast<const ListRowAccessible *>(child);
    // A row of another list has a different table and is no child of this one. The comparison
    // works because Qt returns the same cached interface for the same list.
    if (!row || row->table() != this)
        return -1;
    return row->row();
}

QAccessibleInterface *ListAccessible::childAt(int x, int y) const
{
    const QWidget *viewport = list()->viewport();
    // The client gives screen coordinates, while indexAt() expects viewport ones. A point on the
    // frame or a scroll bar is outside the viewport and has no row.
    const QPoint point = viewport->mapFromGlobal(QPoint(x, y));
    if (!viewport->rect().contains(point))
        return nullptr;
    const QModelIndex index = list()->indexAt(point);
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface *ListAccessible::focusChild() const
{
    // This is the current row, which need not be selected; a list without a current row gives
    // null.
    const QModelIndex current = list()->currentIndex();
    return current.isValid() ? child(current.row()) : nullptr;
}

QAccessibleInterface *ListAccessible::cellAt(int row, int column) const
{
    return column == 0 ? child(row) : nullptr;
}

QAccessibleInterface *ListAccessible::caption() const
{
    return nullptr;
}

QAccessibleInterface *ListAccessible::summary() const
{
    return nullptr;
}

QString ListAccessible::columnDescription(int) const
{
    return {};
}

QString ListAccessible::rowDescription(int) const
{
    return {};
}

int ListAccessible::columnCount() const
{
    return 1;
}

int ListAccessible::rowCount() const
{
    return list()->count();
}

int ListAccessible::selectedCellCount() const
{
    // With one column, selected cells and selected rows are the same number. Columns are never
    // reported as selected, even if the only row is.
    return selectedRowCount();
}

int ListAccessible::selectedColumnCount() const
{
    return 0;
}

int ListAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

QList<QAccessibleInterface *> ListAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    for (const int row : selectedRows()) {
        if (QAccessibleInterface *cell = child(row))
            cells << cell;
    }
    return cells;
}

QList<int> ListAccessible::selectedColumns() const
{
    return {};
}

QList<int> ListAccessible::selectedRows() const
{
    QList<int> rows;
    if (const QItemSelectionModel *selection = list()->selectionModel()) {
        for (const QModelIndex &index : selection->selectedIndexes())
            rows << index.row();
    }
    return rows;
}

bool ListAccessible::isColumnSelected(int) const
{
    return false;
}

bool ListAccessible::isRowSelected(int row) const
{
    return selectedRows().contains(row);
}

// True means that the number was in range and the selection was requested, not that the row is
// still selected on return.
bool ListAccessible::selectRow(int row)
{
    if (row < 0 || row >= list()->count())
        return false;
    // Selecting runs the list's selection handlers as a reader's click does; they may refill
    // the list, so nothing of it is used afterwards.
    list()->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    return true;
}

bool ListAccessible::selectColumn(int)
{
    return false;
}

// Deliberate: a selected row stays selected, as against the reader's keys and clicks
// (ReaderList): the hit on display is the selected hit.
bool ListAccessible::unselectRow(int)
{
    return false;
}

bool ListAccessible::unselectColumn(int)
{
    return false;
}

void ListAccessible::modelChange(QAccessibleTableModelChangeEvent *)
{
    // Forced, because the counter may already match although rows have moved since: a removal is
    // counted before it happens.
    fileRows(true);
}

// ---- A row ------------------------------------------------------------------------------

ListRowAccessible::ListRowAccessible(QListWidget *list, const QModelIndex &index)
    : list_(list), index_(index)
{
}

int ListRowAccessible::row() const
{
    return isValid() ? index_.row() : -1;
}

bool ListRowAccessible::isValid() const
{
    // The pointer turns null when the list is destroyed, and the index turns invalid when its row
    // is removed or the model is reset. Other methods check this before they use either.
    return list_ && index_.isValid();
}

QObject *ListRowAccessible::object() const
{
    return nullptr;
}

QWindow *ListRowAccessible::window() const
{
    return list_ ? list_->window()->windowHandle() : nullptr;
}

QAccessibleInterface *ListRowAccessible::parent() const
{
    // For a ReaderList this is its ListAccessible, the pointer that indexOfChild() compares
    // against.
    return list_ ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
}

QAccessibleInterface *ListRowAccessible::child(int) const
{
    return nullptr;
}

int ListRowAccessible::childCount() const
{
    return 0;
}

int ListRowAccessible::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QAccessibleInterface *ListRowAccessible::childAt(int, int) const
{
    return nullptr;
}

QString ListRowAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    switch (t) {
    case QAccessible::Name:
        return index_.data(Qt::DisplayRole).toString();
    case QAccessible::Description:
        return index_.data(Qt::ToolTipRole).toString();
    default:
        return {};
    }
}

void ListRowAccessible::setText(QAccessible::Text, const QString &) {}

QRect ListRowAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect place = list_->visualRect(index_);
    // Without this check, a row that has no place would be reported as an empty rectangle at the
    // viewport's corner.
    if (place.isNull())
        return {};
    // visualRect() is relative to the viewport: with the viewport at (100, 200) on the screen, a
    // row at (0, 40) is reported at (100, 240), its size unchanged.
    return QRect(list_->viewport()->mapToGlobal(place.topLeft()), place.size());
}

QAccessible::Role ListRowAccessible::role() const
{
    return QAccessible::ListItem;
}

QAccessible::State ListRowAccessible::state() const
{
    QAccessible::State state;
    // Must come first, as everything below uses list_, which may be null.
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.selected = isSelected();
    // Focused here means current in the list, whether or not the list itself has the keyboard
    // focus.
    state.focused = list_->currentIndex() == index_;
    // A row of a hidden list is invisible; one merely scrolled out of the viewport is offscreen.
    if (!list_->isVisible())
        state.invisible = true;
    else if (!list_->viewport()->rect().intersects(list_->visualRect(index_)))
        state.offscreen = true;
    return state;
}

void *ListRowAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

bool ListRowAccessible::isSelected() const
{
    return isValid() && list_->selectionModel()->isSelected(index_);
}

QList<QAccessibleInterface *> ListRowAccessible::columnHeaderCells() const
{
    return {};
}

QList<QAccessibleInterface *> ListRowAccessible::rowHeaderCells() const
{
    return {};
}

int ListRowAccessible::columnIndex() const
{
    return isValid() ? 0 : -1;
}

int ListRowAccessible::rowIndex() const
{
    return row();
}

int ListRowAccessible::columnExtent() const
{
    return 1;
}

int ListRowAccessible::rowExtent() const
{
    return 1;
}

QAccessibleInterface *ListRowAccessible::table() const
{
    return parent();
}

QStringList ListRowAccessible::actionNames() const
{
    // The same name is the only one doAction() accepts; on a row already selected it does nothing.
    return {toggleAction()};
}

void ListRowAccessible::doAction(const QString &actionName)
{
    // Toggling selects the row; it never takes the selection away (ListAccessible::unselectRow).
    if (actionName != toggleAction() || !isValid() || isSelected())
        return;
    // The selection handlers may refill the list: nothing of this row is used afterwards.
    list_->setCurrentRow(index_.row(), QItemSelectionModel::ClearAndSelect);
}

QStringList ListRowAccessible::keyBindingsForAction(const QString &) const
{
    return {};
}
