#include "mainwindow/borelamain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Building the main window runs its startup, which may warn before the window shows.
    BORELAMAIN window;
    window.show();
    return application.exec();
}
