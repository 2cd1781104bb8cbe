#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>

namespace viewer {

// A modal message with one OK button.
struct Message
{
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Where the viewer sends its messages; tests put a recorder here.
using MessageSeam = std::function<void(const Message &)>;

// The box that shows a message, not yet shown.
std::unique_ptr<QMessageBox> makeMessageBox(const Message &message, QWidget *parent = nullptr);

// The seam used by the program: shows the box over the active window and waits until the
// reader closes it.
void showMessageBox(const Message &message);

} // namespace viewer
