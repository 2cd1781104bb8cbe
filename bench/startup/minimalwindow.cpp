// The peer of the start-up benchmark: the least a Qt Widgets program does to show a main
// window with a menu bar, at the main window's size.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("最小の窓"));
    window.menuBar()->addAction(QStringLiteral("検索(&S)"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
