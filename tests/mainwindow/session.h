#pragma once

// One run of the program for the window tests: a working folder of its own with a
// dictionary file (and pictures where asked), and the main window over it, shown and
// active, driven as a reader drives it. Message boxes are recorded instead of shown.

#include "fixtures.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/modelayout.h"
#include "viewer/message.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

namespace fixtures {

// What the program says, as the reader must read it.
inline const Message missingDictionary{QMessageBox::Warning, QString(),
                                       QStringLiteral("辞書ファイル(quelvora.jtn)がありません")};
inline const Message noHits{QMessageBox::Warning, QString(),
                            QStringLiteral("該当するものがありません")};
inline const Message readFailure{QMessageBox::NoIcon, QStringLiteral("エラー"),
                                 QStringLiteral("辞書読み込みに失敗しました")};
inline const Message manualMissing{QMessageBox::NoIcon, QStringLiteral("エラー"),
                                   QStringLiteral("quelvorajiten.txt が見つかりません")};
inline const Message pictureFailure{QMessageBox::NoIcon, QStringLiteral("エラー"),
                                    QStringLiteral("画像データーが無いか、読み込みに失敗しました")};

// A message as the reader met it, with what stood around it.
struct Shown
{
    Message message;
    bool windowVisible; // the main window was already on the screen
    bool hourglass;     // the hourglass pointer was still up
    QString text1;
    QString text2;
    QString text4;
    int related; // rows of the related-term list
};

// Picture files to write into a session's folder: a path relative to it and a size in
// pixels.
using Pictures = QList<QPair<QString, QSize>>;

const QStringList allControls = {"List1",  "Text2", "Text1", "Picture2", "Picture1",
                                 "Label1", "List2", "List3", "Label2",   "Text3",
                                 "Text4",  "List4", "Image2"};

class Session
{
public:
    explicit Session(const QByteArray &dictionary, const Pictures &pictures = {})
    {
        folder.writeDictionary(dictionary);
        for (const auto &[path, size] : pictures) {
            QDir(folder.path()).mkpath(QFileInfo(path).path());
            QImage picture(size, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            picture.save(QDir(folder.path()).filePath(path), "PNG");
        }
    }
    Session() = default; // no dictionary file

    // Builds the window (its startup runs) and shows it, active, as the program does.
    bool start()
    {
        // The window may still be building itself (the startup's warning): its controls
        // are found through the message's parent, the window.
        window = std::make_unique<MainWindow>([this](QWidget *parent, const Message &message) {
            const auto text = [parent](const char *name) {
                return parent->findChild<QLineEdit *>(name)->text();
            };
            shown.append(
                {message, parent->isVisible(), QGuiApplication::overrideCursor() != nullptr,
                 parent->findChild<QPlainTextEdit *>("Text1")->toPlainText(), text("Text2"),
                 text("Text4"), parent->findChild<QListWidget *>("List2")->count()});
        });
        window->show();
        return QTest::qWaitForWindowActive(window.get(), 60'000);
    }

    template <typename T = QWidget> T *control(const QString &name) const
    {
        return window->findChild<T *>(name);
    }
    QListWidget *list(const QString &name) const { return control<QListWidget>(name); }
    QLineEdit *field(const QString &name) const { return control<QLineEdit>(name); }
    QPlainTextEdit *bodyView() const { return control<QPlainTextEdit>("Text1"); }
    QLabel *label(const QString &name) const { return control<QLabel>(name); }
    QAction *command(const QString &name) const { return window->findChild<QAction *>(name); }
    bool visible(const QString &name) const { return control(name)->isVisible(); }
    // The window's state, read only.
    MainWindow::State state() const { return window->state(); }
    const dictionary::ResultTables &tables() const { return window->resultTables(); }

    // The reader picks a command on the menu bar.
    void choose(const QString &name) const { command(name)->trigger(); }
    // The reader holds Alt and presses a letter.
    void altKey(Qt::Key letter) const { QTest::keyClick(focus(), letter, Qt::AltModifier); }
    QWidget *focus() const
    {
        QWidget *widget = QApplication::focusWidget();
        return widget ? widget : window.get();
    }

    // Types text into a search field: ASCII by keys, Japanese as an input method commits
    // it, run by run.
    void typeInto(const QString &name, const QString &text) const
    {
        QLineEdit *target = field(name);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier); // what is typed replaces it
        qsizetype start = 0;
        while (start < text.size()) {
            const bool ascii = text[start].unicode() < 0x80;
            qsizetype end = start;
            while (end < text.size() && (text[end].unicode() < 0x80) == ascii)
                ++end;
            const QString run = text.mid(start, end - start);
            if (ascii) {
                QTest::keyClicks(target, run);
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(run);
                QApplication::sendEvent(target, &commit);
            }
            start = end;
        }
    }
    void press(const QString &name, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const
    {
        QTest::keyClick(field(name), key, modifiers);
    }
    void search(const QString &name, const QString &text) const
    {
        typeInto(name, text);
        press(name, Qt::Key_Return);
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

    // Gives the window a previous term as a reader does: lists every entry and clicks the
    // first two hits; the second click makes the first one's headword the previous term.
    // The dictionary needs two entries; the screen is then the listing's.
    void makePreviousTerm() const
    {
        choose("zenyogo");
        click("List1", 0);
        click("List1", 1);
        QVERIFY(!state().previousTerm.isEmpty());
    }

    // The selected row, or -1.
    int selected(const QString &name) const
    {
        const QList<QListWidgetItem *> items = list(name)->selectedItems();
        return items.isEmpty() ? -1 : list(name)->row(items.first());
    }

    // The 20 related-term rows that a hit of the last search shows.
    QStringList expectedRelated(int hit) const
    {
        QStringList lines;
        for (int slot = 0; slot < 20; ++slot)
            lines << tables().relatedLine(hit, slot).value_or(QString());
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

    QStringList rows(const QString &name) const
    {
        QStringList texts;
        for (int row = 0; row < list(name)->count(); ++row)
            texts << list(name)->item(row)->text();
        return texts;
    }
    QStringList visibleControls() const
    {
        QStringList names;
        for (const QString &name : allControls)
            if (control(name)->isVisible())
                names << name;
        return names;
    }
    // The control in front of all others where they overlap.
    QString frontControl() const
    {
        QString front;
        for (QObject *child : control("client")->children())
            if (allControls.contains(child->objectName()))
                front = child->objectName();
        return front;
    }

    // The window's outer size in twips, as the layouts read it.
    double W() const { return modelayout::toTwips(window->frameGeometry().width()); }
    double H() const { return modelayout::toTwips(window->frameGeometry().height()); }
    // Gives the window the outer size W x H in twips, as a reader dragging its frame would.
    void resizeOuter(double W, double H) const
    {
        const QSize frame = window->frameGeometry().size() - window->size();
        window->resize(modelayout::toPixels(W) - frame.width(),
                       modelayout::toPixels(H) - frame.height());
        QCoreApplication::processEvents();
    }

    Folder folder;
    QList<Shown> shown;
    std::unique_ptr<MainWindow> window;
};

// A place in twips as the pixel rectangle that the window gives a control.
inline QRect pixels(const modelayout::Place &place)
{
    return modelayout::toPixels(place);
}

} // namespace fixtures
