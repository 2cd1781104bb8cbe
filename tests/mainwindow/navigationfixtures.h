#pragma once

// A run of the program for the navigation and picture tests: the dictionaries they read,
// the pictures their entries name, and the main window driven as a reader drives it.

#include "fixtures.h"
#include "mainwindow/borelamain.h"
#include "viewer/module1.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

namespace navigationfixtures {

// "→" in code page 932: it marks a cross-reference line.
#define ARROW "\x81\xa8"

// Five entries that refer to each other. "old lighthouse" stands before "lighthouse", so a
// jump to lighthouse finds both and shows the old one first.
// clang-format off
inline const QByteArray harborDictionary = fixtures::titleLine + fixtures::crlfLines({
    "Y",
    "harbor",
    "minato",
    "The harbor lies on the lake.",
    ARROW "lighthouse",
    ARROW "mill",
    "pic=pics/harbor.png",
    "pic=pics/boats.png",
    "Boats leave at dawn.",
    "/",
    "H",
    "old lighthouse",
    "furui toudai",
    "The lighthouse that stood before the present one.",
    ARROW "lighthouse",
    ARROW,
    "/",
    "H",
    "lighthouse",
    "toudai",
    "The lighthouse stands on the cape.",
    ARROW "harbor",
    ARROW "keeper",
    ARROW "nowhere",
    "pic=pics/lamp.png",
    "pic=",
    "pic= pics/lamp.png",
    "pic=pics/missing.png",
    "/",
    "P",
    "keeper",
    "moribito",
    "The keeper of the lamp.",
    ARROW "lighthouse",
    "/",
    "Y",
    "mill",
    "mizuguruma",
    "The mill by the river.",
    ARROW "harbor",
    "pic=pics/mill.png",
    "/",
    "*end",
});

// Two entries for the body search. The mill's body has several line breaks before its
// later lines; "river.The" stands in the ferry's text and runs across two of the mill's
// lines.
inline const QByteArray millDictionary = fixtures::titleLine + fixtures::crlfLines({
    "Y",
    "ferry",
    "watashi",
    "Boats cross the river.They carry grain.",
    ARROW "mill",
    "pic=pics/ferry.png",
    "/",
    "Y",
    "mill",
    "mizuguruma",
    "The mill turns.",
    "",
    ARROW "ferry",
    "pic=pics/mill.png",
    "Grain comes down the river.",
    "The miller grinds it to flour and sells it.",
    "/",
    "*end",
});
// clang-format on

#undef ARROW

// The pictures those entries name, at their own sizes in pixels. pics/missing.png is
// missing on purpose.
inline const QList<QPair<QString, QSize>> pictures = {
    {"pics/harbor.png", {300, 200}}, {"pics/boats.png", {60, 40}}, {"pics/lamp.png", {30, 50}},
    {" pics/lamp.png", {70, 20}},    {"pics/mill.png", {90, 60}},  {"pics/ferry.png", {40, 40}},
};

// A file of the sample encyclopedia that comes with the program.
inline QByteArray sampleFile(const QString &name)
{
    QFile file(QStringLiteral(SAMPLE_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline const QString nothingFound = QStringLiteral("該当するものがありません");
inline const QString readFailed = QStringLiteral("辞書読み込みに失敗しました");
inline const QString pictureFailed = QStringLiteral("画像データーが無いか、読み込みに失敗しました");

// A message as the reader met it, with what stood around it.
struct Shown
{
    Message message;
    bool hourglass; // the hourglass pointer was still up
    QString text1;
    QString text2;
    QString text4;
    int related; // rows of the related-term list
};

// One run of the program in a folder of its own, with a dictionary and the pictures.
class Session
{
public:
    explicit Session(const QByteArray &dictionary)
    {
        folder.writeDictionary(dictionary);
        for (const auto &[path, size] : pictures) {
            QDir(folder.path()).mkpath(QFileInfo(path).path());
            QImage picture(size, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            picture.save(QDir(folder.path()).filePath(path), "PNG");
        }
        Module1::gazoumei.clear(); // empty at the program's start
    }

    // Builds the window and shows it, active, as the program does.
    bool start()
    {
        window = std::make_unique<BORELAMAIN>([this](QWidget *, const Message &message) {
            shown.append({message, QGuiApplication::overrideCursor() != nullptr,
                          Text1()->toPlainText(), field("Text2")->text(), field("Text4")->text(),
                          list("List2")->count()});
        });
        window->show();
        return QTest::qWaitForWindowActive(window.get());
    }

    template <typename T = QWidget> T *control(const QString &name) const
    {
        return window->findChild<T *>(name);
    }
    QListWidget *list(const QString &name) const { return control<QListWidget>(name); }
    QLineEdit *field(const QString &name) const { return control<QLineEdit>(name); }
    QPlainTextEdit *Text1() const { return control<QPlainTextEdit>("Text1"); }
    QAction *command(const QString &name) const { return window->findChild<QAction *>(name); }
    bool visible(const QString &name) const { return control(name)->isVisible(); }

    void choose(const QString &name) const { command(name)->trigger(); }

    // Types text into a search field and presses Enter: ASCII by keys, Japanese as an input
    // method commits it.
    void search(const QString &name, const QString &text) const
    {
        QLineEdit *target = field(name);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier); // what is typed replaces it
        for (const QChar character : text) {
            if (character.unicode() < 0x80) {
                QTest::keyClicks(target, QString(character));
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(character));
                QApplication::sendEvent(target, &commit);
            }
        }
        QTest::keyClick(target, Qt::Key_Return);
    }

    // Scrolls a row into view and clicks it.
    void click(const QString &name, int row, Qt::KeyboardModifiers modifiers = {}) const
    {
        QListWidget *target = list(name);
        QListWidgetItem *item = target->item(row);
        QVERIFY2(item, qPrintable(QStringLiteral("%1 has no row %2").arg(name).arg(row)));
        target->scrollToItem(item);
        QTest::mouseClick(target->viewport(), Qt::LeftButton, modifiers,
                          target->visualItemRect(item).center());
    }

    // The selected row, or -1.
    int selected(const QString &name) const
    {
        const QList<QListWidgetItem *> items = list(name)->selectedItems();
        return items.isEmpty() ? -1 : list(name)->row(items.first());
    }

    QStringList rows(const QString &name) const
    {
        QStringList texts;
        for (int row = 0; row < list(name)->count(); ++row)
            texts << list(name)->item(row)->text();
        return texts;
    }

    // The 20 related-term rows that a hit of the last search shows.
    QStringList expectedRelated(int hit) const
    {
        QStringList lines;
        for (int slot = 0; slot < 20; ++slot)
            lines << window->tables.related(hit, slot).value_or(QString());
        return lines;
    }

    // The picture viewer on the screen, or null.
    static QWidget *openViewer()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("syasin") && widget->isVisible())
                return widget;
        }
        return nullptr;
    }
    // Viewer windows that exist, shown or not.
    static int viewerWindows()
    {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            count += widget->objectName() == QLatin1String("syasin");
        return count;
    }

    fixtures::Folder folder;
    QList<Shown> shown;
    std::unique_ptr<BORELAMAIN> window;
};

} // namespace navigationfixtures
