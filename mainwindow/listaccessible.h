#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QPointer>

class ReaderList;

// The accessible interface of the window's list boxes (ReaderList): the list, and one child
// for each row, which is a cell of a table of one column.
//
// An accessibility client (a screen reader) asks about a row by the number it heard in an
// earlier event: the row that took the focus, the row that was selected. By the time it
// asks, a search may have emptied or refilled the list. Qt's own interface for a list hands
// such a number straight to the model and complains on standard error when the row is not
// there; this one answers a row that the list does not hold, now, as no row at all, as it
// answers any number out of range. It keeps the interfaces of the rows it has handed out,
// each bound to its row by a persistent index: after any change to the rows (which the list
// counts, whether or not a client is told of it) they are filed again by the rows they
// stand for now, and those whose row is gone are dropped.
class ListAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit ListAccessible(ReaderList *list);
    ~ListAccessible() override;

    void *interface_cast(QAccessible::InterfaceType type) override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    QAccessibleInterface *cellAt(int row, int column) const override;
    QAccessibleInterface *caption() const override;
    QAccessibleInterface *summary() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int columnCount() const override;
    int rowCount() const override;
    int selectedCellCount() const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    ReaderList *list() const;
    // Files the interfaces handed out by the rows they stand for now, always or if the rows
    // changed since they were last filed, and drops those whose row is gone.
    void fileRows(bool always) const;

    // The interfaces handed out, by row, as filed when the list had seen filedAt_ changes.
    mutable QHash<int, QAccessible::Id> rows_;
    mutable quint64 filedAt_ = 0;
};

// One row of a list box, as a client sees it: its text, its place, whether it is selected
// and current. It is bound to its row by a persistent index; once the row is gone it is
// invalid, and answers nothing.
class ListRowAccessible : public QAccessibleInterface,
                          public QAccessibleTableCellInterface,
                          public QAccessibleActionInterface
{
public:
    ListRowAccessible(QListWidget *list, const QModelIndex &index);

    // The row this interface stands for, or -1 once that row is gone.
    int row() const;

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override;
    int rowExtent() const override;
    QAccessibleInterface *table() const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QPointer<QListWidget> list_;
    QPersistentModelIndex index_;
};

// Makes ListAccessible the accessible interface of every ReaderList. Idempotent.
void installListAccessibility();
