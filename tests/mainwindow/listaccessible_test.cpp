#include "mainwindow/listaccessible.h"
#include "mainwindow/listselection.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

// A change a reader's search or Qt makes to a list's rows.
using Change = std::function<void(class ReaderList &)>;
Q_DECLARE_METATYPE(Change)

// The window's lists as an accessibility client sees them: a client asks about a row by
// the number an earlier event gave it, after the list may have been emptied or refilled.
class ListAccessibleTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowsAskedAfterAChange_data();
    void rowsAskedAfterAChange();
    void aClientSelectsButNeverDeselects();
    void rowsTellTheirTextAndState();
};

namespace {

// What Qt says of accessibility while a test runs: any complaint is a fault.
QStringList messages;

void recordMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    if (text.contains(u"accessib"_qs, Qt::CaseInsensitive) || text.contains(u"Invalid index"_qs))
        messages << text;
}

QtMessageHandler previousHandler = nullptr;

QString rowName(QAccessibleInterface *list, int row)
{
    QAccessibleInterface *cell = list->child(row);
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("(none)");
}

} // namespace

void ListAccessibleTest::init()
{
    messages.clear();
    previousHandler = qInstallMessageHandler(recordMessage);
}

void ListAccessibleTest::cleanup()
{
    qInstallMessageHandler(previousHandler);
}

void ListAccessibleTest::rowsAskedAfterAChange_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("heard");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("after");
    // The row the heard row's interface stands for after the change, -1 once it is gone.
    QTest::addColumn<int>("heardNow");

    const QStringList hits{"a", "b", "c"};
    struct Case
    {
        const char *name;
        QStringList before;
        int heard;
        Change change;
        QStringList after;
        int heardNow;
    };
    const Case cases[] = {
        {"a search with no hit empties the list",
         hits,
         0,
         [](ReaderList &list) { clearList(list); },
         {},
         -1},
        {"the last row heard, the list refilled shorter",
         hits,
         2,
         [](ReaderList &list) { fillList(list, {"x"}); },
         {"x"},
         -1},
        {"a list refilled longer",
         {"a"},
         0,
         [](ReaderList &list) {
             fillList(list, {"x", "y", "z"});
         },
         {"x", "y", "z"},
         -1},
        {"a list never filled", {}, -1, [](ReaderList &) {}, {}, -1},
        {"a row inserted above the row heard",
         hits,
         1,
         [](ReaderList &list) { list.insertItem(0, QStringLiteral("n")); },
         {"n", "a", "b", "c"},
         2},
        {"a row taken from above the row heard",
         hits,
         1,
         [](ReaderList &list) { delete list.takeItem(0); },
         {"b", "c"},
         0},
        {"the row heard taken away",
         hits,
         1,
         [](ReaderList &list) { delete list.takeItem(1); },
         {"a", "c"},
         -1},
    };
    for (const Case &c : cases)
        QTest::addRow("%s", c.name) << c.before << c.heard << c.change << c.after << c.heardNow;
}

void ListAccessibleTest::rowsAskedAfterAChange()
{
    QFETCH(QStringList, before);
    QFETCH(int, heard);
    QFETCH(Change, change);
    QFETCH(QStringList, after);
    QFETCH(int, heardNow);

    ReaderList list;
    list.resize(200, 300);
    list.show();
    fillList(list, before);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&list);
    QVERIFY(accessible);
    QAccessibleTableInterface *table = accessible->tableInterface();
    QVERIFY(table);
    QAccessibleInterface *heardRow = heard >= 0 ? accessible->child(heard) : nullptr;
    const QAccessible::Id heardId = heardRow ? QAccessible::uniqueId(heardRow) : 0;
    if (heard >= 0)
        QCOMPARE(rowName(accessible, heard), before.at(heard));

    change(list);

    // What a client asks: the row it heard of, every row by number, one past the end and
    // one before the start, each as a child and as a cell.
    QCOMPARE(accessible->childCount(), after.size());
    QCOMPARE(table->rowCount(), after.size());
    for (int row = 0; row < after.size(); ++row) {
        QCOMPARE(rowName(accessible, row), after.at(row));
        QCOMPARE(accessible->indexOfChild(accessible->child(row)), row);
        QCOMPARE(table->cellAt(row, 0), accessible->child(row));
        QCOMPARE(table->cellAt(row, 1), nullptr);
    }
    for (const int outside : {-1, int(after.size()), int(after.size()) + 1, heard}) {
        if (outside >= 0 && outside < after.size())
            continue;
        QCOMPARE(accessible->child(outside), nullptr);
        QCOMPARE(table->cellAt(outside, 0), nullptr);
    }
    QCOMPARE(accessible->focusChild(),
             list.currentIndex().isValid() ? accessible->child(list.currentRow()) : nullptr);
    QCOMPARE(table->selectedCells().size(), list.selectedItems().size());

    if (heardId) {
        // The interface of the row heard of is the same while its row stays, and is gone
        // with it.
        QAccessibleInterface *same = QAccessible::accessibleInterface(heardId);
        if (heardNow >= 0) {
            QVERIFY(same);
            QVERIFY(same->isValid());
            QCOMPARE(accessible->child(heardNow), same);
            QCOMPARE(accessible->indexOfChild(same), heardNow);
            QCOMPARE(same->tableCellInterface()->rowIndex(), heardNow);
        } else {
            QVERIFY(!same || !same->isValid());
        }
    }
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
}

// A client may select a row, as the reader's click does, but not take the selection away:
// the hit on display stays the selected hit.
void ListAccessibleTest::aClientSelectsButNeverDeselects()
{
    ReaderList list;
    list.show();
    fillList(list, {"a", "b", "c"});
    QSignalSpy selections(&list, &QListWidget::itemSelectionChanged);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&list);
    QAccessibleTableInterface *table = accessible->tableInterface();

    QVERIFY(table->selectRow(1));
    QCOMPARE(selectedRow(list), 1);
    QCOMPARE(selections.size(), 1);
    QVERIFY(!table->unselectRow(1));
    QCOMPARE(selectedRow(list), 1);
    QVERIFY(!table->selectRow(3));
    QCOMPARE(selectedRow(list), 1);

    QAccessibleActionInterface *action = accessible->child(2)->actionInterface();
    QVERIFY(action);
    action->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(selectedRow(list), 2);
    action->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(selectedRow(list), 2);
    QCOMPARE(table->selectedRows(), QList<int>{2});
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
}

void ListAccessibleTest::rowsTellTheirTextAndState()
{
    ReaderList list;
    list.setAccessibleName(QStringLiteral("見出し一覧"));
    list.resize(200, 60);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QStringList rows;
    for (int i = 0; i < 40; ++i)
        rows << QStringLiteral("見出し%1").arg(i);
    fillList(list, rows);
    selectRowQuietly(list, 1);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&list);
    QCOMPARE(accessible->role(), QAccessible::List);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("見出し一覧"));

    QAccessibleInterface *first = accessible->child(0);
    QCOMPARE(first->role(), QAccessible::ListItem);
    QCOMPARE(first->parent(), accessible);
    QCOMPARE(first->text(QAccessible::Name), QStringLiteral("見出し0"));
    QVERIFY(!first->state().selected);
    QVERIFY(first->state().selectable);
    QVERIFY(!first->state().offscreen);
    QVERIFY(accessible->child(1)->state().selected);
    QVERIFY(accessible->child(1)->state().focused);
    QCOMPARE(accessible->focusChild(), accessible->child(1));
    // The last of forty rows lies below the 60-pixel list.
    QVERIFY(accessible->child(39)->state().offscreen);
    // A row's place on the screen is where the list draws it, and it is found there.
    const QRect place = first->rect();
    QVERIFY(!place.isEmpty());
    QCOMPARE(place.topLeft(),
             list.viewport()->mapToGlobal(list.visualItemRect(list.item(0)).topLeft()));
    QCOMPARE(accessible->childAt(place.center().x(), place.center().y()), first);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
}

QTEST_MAIN(ListAccessibleTest)
#include "listaccessible_test.moc"
