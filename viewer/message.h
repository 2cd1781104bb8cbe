#pragma once

#include "viewer/readertexts.h"

#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

// How the program tells the reader something: a modal box with one OK button. The main
// window and the picture viewer share this one type; it lives with the viewer, the library
// the window builds on.

struct Message
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;

    bool operator==(const Message &) const = default;
};

inline Message warningMessage(const QString &text)
{
    return {QMessageBox::Warning, QString(), text};
}

inline Message errorMessage(const QString &text)
{
    return {QMessageBox::NoIcon, readertexts::errorTitle, text};
}

// Where the window and the viewer send their messages, with the window the box belongs
// to (null: the active window). The program shows real modal boxes (showModalMessage); a
// test passes a sink that records them instead of blocking.
using MessageSink = std::function<void(QWidget *parent, const Message &)>;

// The box that shows a message, not yet shown. The text is plain text, whatever it holds.
// An empty title shows as an empty title bar (Qt would put the program's name there).
std::unique_ptr<QMessageBox> makeMessageBox(const Message &message, QWidget *parent = nullptr);

// Shows the message as a modal box over parent, or over the active window when parent is
// null, and returns when the reader has closed it.
void showModalMessage(QWidget *parent, const Message &message);
