// The viewer's command line: --help and --version print and end without a window, a folder
// is where the program starts, anything else is a usage error with status 2.

#include "app/commandline.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using commandline::Action;

namespace {

struct ProgramRun
{
    int exitCode; // -1 for a run that crashed or did not end
    QString out;
    QString err;
};

// Runs the program without any display to open a window on: a run that tried would fail.
ProgramRun runQuelvora(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral(QUELVORA), args);
    const bool ended = p.waitForFinished(30000);
    if (!ended)
        p.kill();
    return {ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

} // namespace

TEST(CommandLine, WhatItAsksFor)
{
    QTemporaryDir folder;
    QFile file(QDir(folder.path()).filePath(QStringLiteral("a file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString dashFolder = QDir(folder.path()).filePath(QStringLiteral("-x"));
    ASSERT_TRUE(QDir().mkpath(dashFolder));

    struct Case
    {
        QStringList arguments;
        Action action;
        QString folder;
    };
    const Case cases[] = {
        {{}, Action::Run, {}},
        {{folder.path()}, Action::Run, folder.path()},
        {{dashFolder}, Action::Run, dashFolder}, // a path, not an option
        {{"--help"}, Action::Help, {}},
        {{"-h"}, Action::Help, {}},
        {{"--version"}, Action::Version, {}},
        {{"--verbose"}, Action::Usage, {}},
        {{"-x"}, Action::Usage, {}},
        {{"--"}, Action::Usage, {}},
        {{"--help", "--version"}, Action::Usage, {}},
        {{folder.path(), folder.path()}, Action::Usage, {}},
        {{file.fileName()}, Action::Usage, {}},
        {{folder.filePath("missing")}, Action::Usage, {}},
        {{""}, Action::Usage, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const commandline::Request request = commandline::parse(c.arguments);
        EXPECT_EQ(request.action, c.action);
        EXPECT_EQ(request.folder, c.folder);
        EXPECT_EQ(request.problem.isEmpty(), c.action != Action::Usage);
    }
}

TEST(CommandLine, HelpAndVersionPrintAndOpenNoWindow)
{
    const ProgramRun help = runQuelvora({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("使い方: quelvora [フォルダ]")))
        << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--version")));
    EXPECT_EQ(help.err, QString());

    const ProgramRun version = runQuelvora({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("quelvora " QUELVORA_VERSION_TEXT "\n"));
    EXPECT_EQ(version.err, QString());
}

TEST(CommandLine, AnythingElseIsAUsageError)
{
    for (const QStringList &args :
         {QStringList{"--verbose"}, QStringList{"/no/such/folder"}, QStringList{"a", "b"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ProgramRun run = runQuelvora(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, QString());
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("quelvora: "))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(commandline::usageText()));
    }
}
