// The viewer's command line: --help and --version print and end without a window, a folder
// is where the program starts, anything else is a usage error with status 2.

#include "app/commandline.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    const QByteArray top = QFile::encodeName(folder.path());
    QFile file(QDir(folder.path()).filePath(QStringLiteral("a file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray dashFolder = top + "/-x";
    ASSERT_EQ(::mkdir(dashFolder.constData(), 0700), 0);
    // A folder whose name is no UTF-8, holding the dictionary.
    const QByteArray latin1Folder = top + "/caf\xe9";
    ASSERT_EQ(::mkdir(latin1Folder.constData(), 0700), 0);
    const QByteArray dictionary = latin1Folder + "/quelvora.jtn";
    ASSERT_EQ(::close(::creat(dictionary.constData(), 0600)), 0);
    const QByteArray otherFile = top + "/a file";
    const QByteArray spaced = top + "/my dictionaries";
    ASSERT_EQ(::mkdir(spaced.constData(), 0700), 0);
    // Relative names start in the folder.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));

    struct Case
    {
        QList<QByteArray> arguments;
        Action action;
        QByteArray folder;
        QList<QByteArray> qtArguments;
    };
    const Case cases[] = {
        {{}, Action::Run, {}, {}},
        {{top}, Action::Run, top, {}},
        {{dashFolder}, Action::Run, dashFolder, {}}, // a path, not an option
        {{"--", "-x"}, Action::Run, "-x", {}},
        {{"--"}, Action::Run, {}, {}},
        {{spaced}, Action::Run, spaced, {}},
        {{latin1Folder}, Action::Run, latin1Folder, {}},
        // The dictionary itself, as a file manager passes it: its folder.
        {{dictionary}, Action::Run, latin1Folder, {}},
        {{"caf\xe9/quelvora.jtn"}, Action::Run, "caf\xe9", {}},
        {{"--help"}, Action::Help, {}, {}},
        {{"-h"}, Action::Help, {}, {}},
        {{"--version"}, Action::Version, {}, {}},
        {{"-V"}, Action::Version, {}, {}},
        {{"--help", "--version"}, Action::Help, {}, {}},
        // Qt's own options pass to Qt, with their values, before or after the folder.
        {{"-platform", "offscreen"}, Action::Run, {}, {"-platform", "offscreen"}},
        {{top, "--platform", "offscreen"}, Action::Run, top, {"--platform", "offscreen"}},
        {{"-qwindowgeometry", "800x600+0+0", "-style", "fusion", top},
         Action::Run,
         top,
         {"-qwindowgeometry", "800x600+0+0", "-style", "fusion"}},
        {{"-style=fusion", "-reverse"}, Action::Run, {}, {"-style=fusion", "-reverse"}},
        {{"-platform"}, Action::Usage, {}, {}},
        {{"--verbose"}, Action::Usage, {}, {}},
        {{"-x"}, Action::Usage, {}, {}},
        {{top, top}, Action::Usage, {}, {}},
        {{otherFile}, Action::Usage, {}, {}}, // a file, but not the dictionary
        {{top + "/missing"}, Action::Usage, {}, {}},
        {{top + "/missing/quelvora.jtn"}, Action::Usage, {}, {}},
        {{""}, Action::Usage, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const commandline::Request request = commandline::parse(c.arguments);
        EXPECT_EQ(request.action, c.action);
        EXPECT_EQ(request.folder, c.folder);
        EXPECT_EQ(request.qtArguments, c.qtArguments);
        EXPECT_EQ(request.problem.isEmpty(), c.action != Action::Usage);
    }
    // What is wrong is said in the words of the viewer.
    EXPECT_EQ(commandline::parse({otherFile}).problem,
              QStringLiteral("%1 は辞書ファイル quelvora.jtn ではありません: "
                             "辞書のあるフォルダか、その quelvora.jtn を指定してください")
                  .arg(folder.path() + QStringLiteral("/a file")));
    EXPECT_EQ(commandline::parse({"caf\xe9/missing"}).problem,
              QStringLiteral("フォルダがありません: caf\uFFFD/missing"));
    QDir::setCurrent(before);
}

TEST(CommandLine, HelpAndVersionPrintAndOpenNoWindow)
{
    const ProgramRun help = runQuelvora({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(
        help.out.startsWith(QStringLiteral("使い方: quelvora [フォルダ | フォルダ/quelvora.jtn]")))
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
