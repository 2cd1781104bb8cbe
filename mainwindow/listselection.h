#pragma once

class QListWidget;

// "Selected" for the window's list boxes always means the list's selection model. The
// current row is no substitute: a list that gains the focus makes its first row current
// without selecting it, and the current row moves before a mouse press has selected.

// The selected row of a single-selection list, or -1 when none is.
int selectedRow(const QListWidget &list);

// Selects row from code without running the list's selection handler.
void selectRowQuietly(QListWidget &list, int row);

// Keeps a selected row selected against the reader: Ctrl with a click or with Space would
// take the selection away, which the window's lists do not allow (the hit on display must
// stay the selected hit). Emptying the list from code still leaves no row selected.
void keepSelectedRow(QListWidget &list);
