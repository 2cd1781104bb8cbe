#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

// A message for the reader: a modal box with one OK button.
struct Message
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;

    bool operator==(const Message &) const = default;
};

// Where the main window sends its messages. The program shows real modal boxes
// (showModalMessage); a test passes a sink that records them instead of blocking.
using MessageSink = std::function<void(QWidget *parent, const Message &)>;

// Shows the message as a modal box and returns when the reader has closed it. An empty
// title shows as an empty title bar (Qt would put the program's name there).
void showModalMessage(QWidget *parent, const Message &message);
