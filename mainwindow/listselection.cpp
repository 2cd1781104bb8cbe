#include "mainwindow/listselection.h"

#include "mainwindow/listaccessible.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QSignalBlocker>

int selectedRow(const QListWidget &list)
{
    const QModelIndexList rows = list.selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void selectRowQuietly(QListWidget &list, int row)
{
    const QSignalBlocker blocker(list);
    list.setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void clearList(QListWidget &list)
{
    const QSignalBlocker blocker(list);
    list.clear();
}

void fillList(QListWidget &list, const QStringList &rows)
{
    const QSignalBlocker blocker(list);
    list.clear();
    list.addItems(rows);
}

ReaderList::ReaderList(QWidget *parent) : QListWidget(parent)
{
    installListAccessibility();
}

// clear() resets the model; addItems() inserts rows. Either makes every row number and
// index taken before it stale.
void ReaderList::reset()
{
    ++refills_;
    QListWidget::reset();
}

void ReaderList::rowsInserted(const QModelIndex &parent, int start, int end)
{
    ++refills_;
    QListWidget::rowsInserted(parent, start, end);
}

void ReaderList::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    ++refills_;
    QListWidget::rowsAboutToBeRemoved(parent, start, end);
}

QItemSelectionModel::SelectionFlags ReaderList::selectionCommand(const QModelIndex &index,
                                                                 const QEvent *event) const
{
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    // Ctrl with a click or Space on the selected row would deselect it.
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::NoUpdate;
    return command;
}

void ReaderList::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    // A drag that leaves the rows selects nothing and would clear the selection. Everything
    // needed to put it back is taken first; the selection handlers may run inside the call.
    const int kept = selectedRow(*this);
    const quint64 before = refills_;
    QListWidget::setSelection(rect, command);
    if (kept < 0 || refills_ != before || selectionModel()->hasSelection())
        return;
    selectRowQuietly(*this, kept);
}

void ReaderList::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool moves = key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Home ||
                       key == Qt::Key_PageUp || key == Qt::Key_End || key == Qt::Key_PageDown;
    if (!moves || count() == 0 || selectionModel()->hasSelection() ||
        (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QListWidget::keyPressEvent(event);
        return;
    }
    // From no selected row the reader starts at the top: the row moved to is the one the
    // key reaches from row 0, and Down, Up, Home and PageUp stay on row 0 itself. A list
    // refilled while it has the focus has no current row at all, from which Qt would move
    // End and PageDown to row 0.
    if (key == Qt::Key_End || key == Qt::Key_PageDown) {
        selectionModel()->setCurrentIndex(model()->index(0, 0, rootIndex()),
                                          QItemSelectionModel::NoUpdate);
        QListWidget::keyPressEvent(event);
        return;
    }
    // Selecting runs the selection handlers, which may refill the list: nothing of the list
    // is used after it.
    event->accept();
    setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
}
