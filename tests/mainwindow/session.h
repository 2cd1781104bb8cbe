#pragma once

// One run of the program for the window tests: a working folder of its own with a
// dictionary file, and the main window over it, shown and active. Message boxes are
// recorded instead of shown.

#include "fixtures.h"
#include "mainwindow/borelamain.h"
#include "mainwindow/modelayout.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

namespace fixtures {

// A message as the reader met it, with what stood around it.
struct Shown
{
    Message message;
    bool windowVisible; // the main window was already on the screen
    bool hourglass;     // the hourglass pointer was still up
};

const QStringList allControls = {"List1",  "Text2", "Text1", "Picture2", "Picture1",
                                 "Label1", "List2", "List3", "Label2",   "Text3",
                                 "Text4",  "List4", "Image2"};

class Session
{
public:
    explicit Session(const QByteArray &dictionary) { folder.writeDictionary(dictionary); }
    Session() = default; // no dictionary file

    // Builds the window (its startup runs) and shows it, active, as the program does.
    bool start()
    {
        window = std::make_unique<BORELAMAIN>([this](QWidget *parent, const Message &message) {
            shown.append(
                {message, parent->isVisible(), QGuiApplication::overrideCursor() != nullptr});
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
    QLabel *label(const QString &name) const { return control<QLabel>(name); }
    QAction *command(const QString &name) const { return window->findChild<QAction *>(name); }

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
    std::unique_ptr<BORELAMAIN> window;
};

// A place in twips as the pixel rectangle that the window gives a control.
inline QRect pixels(const modelayout::Place &place)
{
    return modelayout::toPixels(place);
}

} // namespace fixtures
