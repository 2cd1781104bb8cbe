#include "mainwindow/listselection.h"

#include <QItemSelectionModel>
#include <QListWidget>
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

void keepSelectedRow(QListWidget &list)
{
    // Emptying a list resets its selection model without this signal, so what arrives here
    // with nothing left selected is a row the reader deselected.
    QObject::connect(list.selectionModel(), &QItemSelectionModel::selectionChanged, &list,
                     [&list](const QItemSelection &, const QItemSelection &deselected) {
                         if (list.selectionModel()->hasSelection() || deselected.isEmpty())
                             return;
                         const QModelIndex row = deselected.indexes().first();
                         if (row.isValid())
                             selectRowQuietly(list, row.row());
                     });
}
