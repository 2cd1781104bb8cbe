#pragma once

// jtntool run as an author runs it, as a process of its own, with what it gave back.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

struct ToolRun
{
    int exitCode; // -1 for a run that crashed
    QByteArray out;
    QByteArray err;
};

// Runs jtntool with args in workingDirectory, or in this process's folder if none is given.
inline ToolRun runJtntool(const QStringList &args, const QString &workingDirectory = {})
{
    QProcess p;
    p.setWorkingDirectory(workingDirectory);
    p.start(JTNTOOL, args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}
