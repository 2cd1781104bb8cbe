#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The program's command line: no argument, one folder to start in (or the quelvora.jtn in
// it), --help or --version, and Qt's own options, which pass to Qt.
namespace commandline {

enum class Action {
    Run,     // open the window, in folder when it is not empty
    Help,    // print help to standard output and end with status 0
    Version, // print the version to standard output and end with status 0
    Usage,   // print problem and the usage to standard error and end with status 2
};

struct Request
{
    Action action = Action::Run;
    // Run: the folder to start in, as the bytes the file system gave; empty for the working
    // directory. A name that is not valid UTF-8 is a name all the same.
    QByteArray folder;
    QString problem; // Usage: what was wrong
    // Qt's standard options that were given (-platform offscreen, -style fusion...), each
    // with its value, in their order: they go to QApplication.
    QList<QByteArray> qtArguments;
};

// arguments: the command line without the program's name, as the bytes it was given.
Request parse(const QList<QByteArray> &arguments);

// A name from the command line as a message shows it.
QString shownName(const QByteArray &name);

QString helpText();
QString usageText();
QString versionText();

inline constexpr int usageStatus = 2;

} // namespace commandline
