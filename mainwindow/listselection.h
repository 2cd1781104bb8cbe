#pragma once

#include <QListWidget>

// "Selected" for the window's list boxes always means the list's selection model. The
// current row is no substitute: a list that gains the focus makes its first row current
// without selecting it, and the current row moves before a mouse press has selected.

// The selected row of a single-selection list, or -1 when none is.
int selectedRow(const QListWidget &list);

// Selects row from code without running the list's selection handler.
void selectRowQuietly(QListWidget &list, int row);

// Empties the list, or fills it with rows in place of what it held. Either runs none of
// the list's handlers and leaves no row selected.
void clearList(QListWidget &list);
void fillList(QListWidget &list, const QStringList &rows);

// The window's list box. Its selection handlers run nested inside Qt's own mouse and key
// handlers and may empty and refill this very list (a related term clicked runs a jump
// search that refills the related-term list), so nothing here holds a row, an index or an
// item across a call that may run them: what it needs is taken before, and it checks
// afterwards whether the list was refilled in between.
//
// - A selected row stays selected against the reader: Ctrl with a click or with Space, or a
//   drag off the rows, would take the selection away, which the window's lists do not allow
//   (the hit on display must stay the selected hit). Emptying the list from code still
//   leaves no row selected.
// - With no row selected, every movement key starts from the top: the first Down, Up, Home
//   or PageUp selects row 0, End the last row and PageDown the row a page below row 0. Qt
//   would make row 0 current without selecting it when the list gains the focus, so that
//   Down selected row 1; and a list refilled while it has the focus has no current row, from
//   which Qt moves End and PageDown to row 0.
// - Its accessible interface is ListAccessible, which answers a client asking about a row
//   that a refill took away as no row, where Qt's own would complain on standard error.
class ReaderList : public QListWidget
{
    Q_OBJECT

public:
    explicit ReaderList(QWidget *parent = nullptr);

    // How many times the list was emptied or refilled since it was made.
    quint64 refills() const { return refills_; }

    void reset() override;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    void keyPressEvent(QKeyEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;

private:
    quint64 refills_ = 0;
};
