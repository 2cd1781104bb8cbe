#include "mainwindow/messages.h"

void showModalMessage(QWidget *parent, const Message &message)
{
    // The window system would show the program's name for an empty title; a single space
    // shows as the empty title bar it is meant to be.
    const QString title = message.title.isEmpty() ? QStringLiteral(" ") : message.title;
    QMessageBox box(message.icon, title, message.text, QMessageBox::Ok, parent);
    box.exec();
}
