#pragma once

#include <QString>
#include <QStringList>

// The program's command line: no argument, one folder to start in, --help or --version.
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
    QString folder;  // Run: the folder to start in; empty for the working directory
    QString problem; // Usage: what was wrong
};

// arguments: the command line without the program's name.
Request parse(const QStringList &arguments);

QString helpText();
QString usageText();
QString versionText();

inline constexpr int usageStatus = 2;

} // namespace commandline
