// Times the main window's whole Enter handler (headword search plus display) against
// jtntool's headword search for the same text, in one run, alternating them round by round.
// See bench/enter/README.md.
//
//   enterbench JTNTOOL ROUNDS NAME FILE TEXT [NAME FILE TEXT ...]

#include "dictionary/scans.h"
#include "mainwindow/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// One text searched in one dictionary, with a sample in each of the three vectors per round.
struct Case
{
    QString name;
    QString file;
    QString text;
    std::unique_ptr<QTemporaryDir> folder; // working folder with quelvora.jtn linked to file
    std::vector<double> handler, engine, tool;
    int hits = -1;
};

// Takes a copy, so sorting leaves the caller's samples in round order. An even count averages the
// middle two: 1, 2, 3, 10 gives 2.5, and the one slow round hardly counts.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double milliseconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before QApplication, which picks its platform when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    // The program's name, JTNTOOL and ROUNDS take three places and each case three more: 9
    // arguments make two cases, starting at 3 and 6.
    if (args.size() < 6 || (args.size() - 3) % 3 != 0) {
        std::fprintf(stderr,
                     "usage: enterbench JTNTOOL ROUNDS NAME FILE TEXT [NAME FILE TEXT ...]\n");
        return 2;
    }
    const QString jtntool = args[1];
    const int rounds = args[2].toInt();

    std::vector<Case> cases;
    for (int i = 3; i + 2 < args.size(); i += 3) {
        // The path is made absolute because a relative link target would be resolved from the
        // temporary folder, and the working directory changes with each case.
        Case c{args[i], QFileInfo(args[i + 1]).absoluteFilePath(), args[i + 2]};
        c.folder = std::make_unique<QTemporaryDir>();
        if (!QFile::link(c.file, c.folder->filePath("quelvora.jtn"))) {
            std::fprintf(stderr, "enterbench: cannot link %s\n", qPrintable(c.file));
            return 1;
        }
        cases.push_back(std::move(c));
    }

    // The window reads its files relative to the working directory, so a dictionary has to be
    // there before it is built.
    QDir::setCurrent(cases.front().folder->path());
    int messages = 0;
    MainWindow window([&](QWidget *, const Message &) { ++messages; });
    window.show();
    QApplication::processEvents();
    window.findChild<QAction *>("SERCH")->trigger();
    auto *field = window.findChild<QLineEdit *>("Text4");
    auto *hitList = window.findChild<QListWidget *>("List1");
    dictionary::ResultTables tables;

    for (int round = 0; round < rounds; ++round) {
        for (Case &c : cases) {
            QDir::setCurrent(c.folder->path());

            // The reader's Enter in the headword-search field, and the window catching up
            // with what the display changed.
            field->setText(c.text);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
            QElapsedTimer timer;
            timer.start();
            // sendEvent returns only when the handler has run; processEvents then handles the
            // events it left pending, so both fall within the measured time.
            QApplication::sendEvent(field, &press);
            QApplication::processEvents();
            c.handler.push_back(milliseconds(timer));
            // A timing counts only if the list shows every hit and no message came up. messages is
            // never reset, so a message raised during startup fails the first check as well.
            if (hitList->count() != window.resultTables().hitCount() || messages != 0) {
                std::fprintf(stderr, "enterbench: %s: the handler showed %d rows and %d messages\n",
                             qPrintable(c.name), hitList->count(), messages);
                return 1;
            }
            // The in-process search below must find this same number, which shows that both
            // timings cover equal work.
            c.hits = window.resultTables().hitCount();

            timer.start();
            const auto outcome =
                dictionary::headwordSearch(dictionary::dictionaryFileName, c.text, tables);
            c.engine.push_back(milliseconds(timer));
            if (outcome != dictionary::Outcome::Completed || tables.hitCount() != c.hits) {
                std::fprintf(stderr, "enterbench: %s: the engine found %d hits\n",
                             qPrintable(c.name), int(tables.hitCount()));
                return 1;
            }

            QProcess tool;
            // The output is discarded, so no time goes into passing it through a pipe to this
            // program.
            tool.setStandardOutputFile(QProcess::nullDevice());
            // This sample includes starting the process and waiting for its end, which the two
            // in-process samples do not have.
            timer.start();
            tool.start(jtntool, {"search", c.file, c.text});
            tool.waitForFinished(-1);
            c.tool.push_back(milliseconds(timer));
            if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
                std::fprintf(stderr, "enterbench: %s: jtntool failed\n", qPrintable(c.name));
                return 1;
            }
        }
    }

    // name, hits, medians in ms: handler, engine in-process, jtntool; handler / jtntool;
    // handler - engine, which is what the display adds to the search.
    std::printf("case\thits\thandler_ms\tengine_ms\tjtntool_ms\thandler/jtntool\tdisplay_ms\n");
    for (const Case &c : cases) {
        const double handler = median(c.handler);
        const double engine = median(c.engine);
        const double tool = median(c.tool);
        // Both derived columns come from the medians, not from single rounds: 12 ms for the
        // handler, 9 for the engine and 10 for jtntool print a ratio of 1.20 and 3.0 ms of
        // display.
        std::printf("%s\t%d\t%.1f\t%.1f\t%.1f\t%.2f\t%.1f\n", qPrintable(c.name), c.hits, handler,
                    engine, tool, handler / tool, handler - engine);
    }
    // Steps out of the last case's folder before the QTemporaryDir objects delete their folders on
    // return.
    QDir::setCurrent(QDir::tempPath());
    return 0;
}
