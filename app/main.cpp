#include "app/cascade.h"
#include "app/commandline.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/translations.h"

#include <QApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace {

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

int main(int argc, char *argv[])
{
    // The command line is read before Qt takes its own options from it, and before any
    // window system is needed: --help and --version open nothing. Names stay the bytes
    // they were given: a folder is named as the file system names it.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    const commandline::Request request = commandline::parse(arguments);
    switch (request.action) {
    case commandline::Action::Help:
        print(stdout, commandline::helpText());
        return 0;
    case commandline::Action::Version:
        print(stdout, commandline::versionText());
        return 0;
    case commandline::Action::Usage:
        print(stderr,
              QStringLiteral("quelvora: %1\n").arg(request.problem) + commandline::usageText());
        return commandline::usageStatus;
    case commandline::Action::Run:
        break;
    }
    // Every file the program reads is named relative to the working directory.
    if (!request.folder.isEmpty() && ::chdir(request.folder.constData()) != 0) {
        print(stderr, QStringLiteral("quelvora: フォルダに移れません: %1: %2\n")
                          .arg(commandline::shownName(request.folder),
                               QString::fromLocal8Bit(std::strerror(errno))));
        return commandline::usageStatus;
    }

    // Qt sees its own options only: the program's name and what the command line gave it.
    std::vector<char *> qtArgv{argv[0]};
    QList<QByteArray> qtArguments = request.qtArguments;
    for (QByteArray &argument : qtArguments)
        qtArgv.push_back(argument.data());
    qtArgv.push_back(nullptr);
    int qtArgc = int(qtArgv.size()) - 1;
    QApplication application(qtArgc, qtArgv.data());
    installQtTranslations();
    // Building the main window runs its startup, which may warn before the window shows.
    MainWindow window;
    // Another running program's window may stand at the design place: this one opens a step
    // lower and further right, and keeps its place number while it runs.
    const cascade::Place place(
        cascade::Place::inRuntimeFolder(),
        cascade::Place::displayName(QGuiApplication::platformName(), request.qtArguments));
    if (place.number() > 0) {
        const int number = place.number();
        window.setPlaceAdjuster([number](const QRect &frame, const QRect &available) {
            return cascade::placeFor(frame.topLeft(), number, frame.size(), available);
        });
    }
    window.show();
    return application.exec();
}
