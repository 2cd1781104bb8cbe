#include "viewer/message.h"

#include <QApplication>

namespace viewer {

std::unique_ptr<QMessageBox> makeMessageBox(const Message &message, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(message.icon, message.title, message.text,
                                             QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    return box;
}

void showMessageBox(const Message &message)
{
    makeMessageBox(message, QApplication::activeWindow())->exec();
}

} // namespace viewer
