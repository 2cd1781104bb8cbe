#include "viewer/message.h"

#include <QApplication>

std::unique_ptr<QMessageBox> makeMessageBox(const Message &message, QWidget *parent)
{
    // The window system would show the program's name for an empty title; a single space
    // shows as the empty title bar it is meant to be.
    const QString title = message.title.isEmpty() ? QStringLiteral(" ") : message.title;
    auto box =
        std::make_unique<QMessageBox>(message.icon, title, message.text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    return box;
}

void showModalMessage(QWidget *parent, const Message &message)
{
    makeMessageBox(message, parent ? parent : QApplication::activeWindow())->exec();
}
