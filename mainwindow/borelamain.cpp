#include "mainwindow/borelamain.h"

#include "dictionary/cp932.h"
#include "dictionary/text.h"
#include "mainwindow/controldesign.h"
#include "mainwindow/hourglass.h"
#include "mainwindow/listselection.h"
#include "mainwindow/messagetexts.h"
#include "mainwindow/shownline.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <map>
#include <new>

using controldesign::Kind;
using modelayout::Place;
using modelayout::toPixels;
using modelayout::toTwips;

namespace {

// The key code of Enter, as the key-press handlers receive it; 0 consumes a key.
constexpr int enterKey = 13;

void place(QWidget *control, const Place &twips)
{
    control->setGeometry(toPixels(twips.left), toPixels(twips.top), toPixels(twips.width),
                         toPixels(twips.height));
}

// The focus moving between controls of the window; not the whole window being
// deactivated or activated, and not Alt taking the focus to the menu bar.
bool movesBetweenControls(const QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::MenuBarFocusReason:
    case Qt::PopupFocusReason:
        return false;
    default:
        return true;
    }
}

QFont designFont(int pointSize)
{
    return QFont(controldesign::windowFontFamily, pointSize);
}

void installFontSubstitutes()
{
    QStringList substitutes;
    for (const char *family : controldesign::fontSubstitutes)
        substitutes << QString::fromUtf8(family);
    QFont::insertSubstitutions(controldesign::windowFontFamily, substitutes);
}

QWidget *createControl(const controldesign::Control &design, QWidget *parent)
{
    QWidget *control = nullptr;
    switch (design.kind) {
    case Kind::ListBox: {
        auto *list = new ReaderList(parent);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setUniformItemSizes(true); // thousands of hit titles are added at once
        list->setFocusPolicy(Qt::StrongFocus);
        control = list;
        break;
    }
    case Kind::LineEdit: {
        auto *field = new QLineEdit(parent);
        field->setMaxLength(std::numeric_limits<int>::max()); // Qt cuts at 32767 otherwise
        if (design.text)
            field->setText(QString::fromUtf8(design.text));
        control = field;
        break;
    }
    case Kind::TextBox: {
        auto *box = new QPlainTextEdit(parent);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // Tab and Shift+Tab move the focus on, as in any other control; they write nothing.
        box->setTabChangesFocus(true);
        if (design.text)
            box->setPlainText(QString::fromUtf8(design.text));
        control = box;
        break;
    }
    case Kind::PictureBox: {
        auto *picture = new QLabel(parent);
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        picture->setScaledContents(false);
        picture->setFocusPolicy(Qt::StrongFocus);
        if (design.text)
            picture->setPixmap(QPixmap(QString::fromUtf8(design.text)));
        control = picture;
        break;
    }
    case Kind::Label: {
        auto *label = new QLabel(parent);
        label->setAlignment(Qt::AlignCenter);
        label->setFocusPolicy(Qt::NoFocus);
        if (design.text)
            label->setText(QString::fromUtf8(design.text));
        control = label;
        break;
    }
    case Kind::ImageArea:
        control = new QWidget(parent);
        control->setFocusPolicy(Qt::NoFocus);
        break;
    }
    control->setObjectName(QString::fromUtf8(design.name));

    if (design.kind != Kind::ImageArea) {
        QPalette palette = control->palette();
        const QColor back(design.background);
        palette.setColor(QPalette::Base, back);
        palette.setColor(QPalette::Window, back);
        if (design.hasForeground) {
            const QColor fore(design.foreground);
            palette.setColor(QPalette::Text, fore);
            palette.setColor(QPalette::WindowText, fore);
        }
        control->setPalette(palette);
        control->setAutoFillBackground(true);
    }
    if (design.pointSize != 0)
        control->setFont(designFont(design.pointSize));
    if (design.toolTip)
        control->setToolTip(QString::fromUtf8(design.toolTip));
    if (const char *name = controldesign::accessibleName(design))
        control->setAccessibleName(QString::fromUtf8(name));
    if (design.cursor != controldesign::ownPointer)
        control->setCursor(design.cursor);
    place(control, {design.left, design.top, design.width, design.height});
    return control;
}

} // namespace

BORELAMAIN::BORELAMAIN(MessageSink messages, QWidget *parent)
    : QMainWindow(parent), messages_(std::move(messages)), pictureViewer_(messages_, this)
{
    Q_INIT_RESOURCE(mainwindow);
    installFontSubstitutes();

    setObjectName(QString::fromUtf8(controldesign::windowName));
    setWindowTitle(controldesign::windowCaption);
    setWindowIcon(QIcon(QStringLiteral(":/mainwindow/icon.png")));
    setFont(designFont(controldesign::windowPointSize));

    createMenuCommands();
    createControls();
    connectHandlers();

    // Not shown yet, the window has no frame: it is fitted to the screen once more when the
    // window system has framed it.
    openOnScreen(QMargins());

    Form_Load();
}

BORELAMAIN::~BORELAMAIN() = default;

BORELAMAIN::State BORELAMAIN::state() const
{
    return {kensakugo, bunrui, honbunmode, jisyomei, genzai, mae, manyualmode};
}

void BORELAMAIN::createMenuCommands()
{
    for (const auto &command : controldesign::menuCommands()) {
        QAction *action = menuBar()->addAction(QString::fromUtf8(command.caption));
        action->setObjectName(QString::fromUtf8(command.name));
        connect(action, &QAction::triggered, this, menuHandler(action->objectName()));
    }
    MANYUAL = findChild<QAction *>(QStringLiteral("MANYUAL"));
    return1 = findChild<QAction *>(QStringLiteral("return1"));
}

BORELAMAIN::Handler BORELAMAIN::menuHandler(const QString &name)
{
    static const std::map<QString, Handler> handlers = {
        {QStringLiteral("SERCH"), &BORELAMAIN::SERCH_Click},
        {QStringLiteral("honbun1"), &BORELAMAIN::honbun1_Click},
        {QStringLiteral("yogoichiran"), &BORELAMAIN::yogoichiran_Click},
        {QStringLiteral("jinmei2"), &BORELAMAIN::jinmei2_Click},
        {QStringLiteral("chimei"), &BORELAMAIN::chimei_Click},
        {QStringLiteral("yogoichiran2"), &BORELAMAIN::yogoichiran2_Click},
        {QStringLiteral("kousya"), &BORELAMAIN::kousya_Click},
        {QStringLiteral("jinmei"), &BORELAMAIN::jinmei_Click},
        {QStringLiteral("kyokai"), &BORELAMAIN::kyokai_Click},
        {QStringLiteral("zenyogo"), &BORELAMAIN::zenyogo_Click},
        {QStringLiteral("MANYUAL"), &BORELAMAIN::MANYUAL_Click},
        {QStringLiteral("return1"), &BORELAMAIN::return1_Click},
        {QStringLiteral("OWARI"), &BORELAMAIN::owari_Click},
    };
    return handlers.at(name);
}

void BORELAMAIN::createControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // The black is the client area's; the menu bar keeps the system's colours.
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, QColor(controldesign::windowBackground));
    client->setPalette(palette);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    std::map<int, QWidget *> tabOrder;
    for (const auto &design : controldesign::controls()) {
        QWidget *control = createControl(design, client);
        if (control->focusPolicy() != Qt::NoFocus)
            tabOrder[design.tabIndex] = control;
    }
    QWidget *previous = nullptr;
    for (const auto &[index, control] : tabOrder) {
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }

    List1 = client->findChild<QListWidget *>(QStringLiteral("List1"));
    Text2 = client->findChild<QLineEdit *>(QStringLiteral("Text2"));
    Text1 = client->findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
    Picture2 = client->findChild<QLabel *>(QStringLiteral("Picture2"));
    Picture1 = client->findChild<QLabel *>(QStringLiteral("Picture1"));
    Label1 = client->findChild<QLabel *>(QStringLiteral("Label1"));
    List2 = client->findChild<QListWidget *>(QStringLiteral("List2"));
    List3 = client->findChild<QListWidget *>(QStringLiteral("List3"));
    Label2 = client->findChild<QLabel *>(QStringLiteral("Label2"));
    Text3 = client->findChild<QLineEdit *>(QStringLiteral("Text3"));
    Text4 = client->findChild<QLineEdit *>(QStringLiteral("Text4"));
    List4 = client->findChild<QListWidget *>(QStringLiteral("List4"));
    Image2 = client->findChild<QWidget *>(QStringLiteral("Image2"));
}

void BORELAMAIN::connectHandlers()
{
    for (QObject *watched : {static_cast<QObject *>(Picture1), static_cast<QObject *>(List1),
                             static_cast<QObject *>(Text3), static_cast<QObject *>(Text4),
                             static_cast<QObject *>(Image2)})
        watched->installEventFilter(this);

    // Text2 holds its initial text already, so building the window runs no jump search.
    connect(Text2, &QLineEdit::textChanged, this, &BORELAMAIN::Text2_Change);

    // A list that gains the focus makes its first row current without selecting it, so the
    // handlers belong to the selection (or the click), not to the current row. A change to
    // no selection runs nothing; the lists do not let the reader take a selection away
    // (ReaderList).
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        if (selectedRow(*List1) >= 0)
            List1_Click();
    });
    connect(List2, &QListWidget::itemSelectionChanged, this, [this] {
        if (selectedRow(*List2) >= 0)
            List2_Click();
    });
    connectPictureList();
}

bool BORELAMAIN::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (watched != Text4 && watched != Text3)
            break;
        auto *key = static_cast<QKeyEvent *>(event);
        int KeyAscii = 0;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            KeyAscii = enterKey;
        else if (!key->text().isEmpty())
            KeyAscii = key->text().at(0).unicode();
        else
            break; // not a character key
        if (watched == Text4)
            Text4_KeyPress(KeyAscii);
        else
            Text3_KeyPress(KeyAscii);
        return KeyAscii == 0;
    }
    case QEvent::FocusOut:
        if (watched == Picture1 && movesBetweenControls(static_cast<QFocusEvent *>(event)))
            Picture1_LostFocus();
        break;
    case QEvent::FocusIn:
        if (watched == List1 && movesBetweenControls(static_cast<QFocusEvent *>(event)))
            List1_GotFocus();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second press of a double click comes as this
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        if (watched != Image2)
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        const int button = static_cast<int>(mouse->buttons() | mouse->button());
        const int shift = static_cast<int>(mouse->modifiers() >> 25);
        const auto X = static_cast<float>(mouse->position().x() * modelayout::twipsPerPixel);
        const auto Y = static_cast<float>(mouse->position().y() * modelayout::twipsPerPixel);
        if (event->type() == QEvent::MouseMove)
            Image2_MouseMove(button, shift, X, Y);
        else if (event->type() == QEvent::MouseButtonRelease)
            Image2_MouseUp(button, shift, X, Y);
        else
            Image2_MouseDown(button, shift, X, Y);
        return true;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void BORELAMAIN::closeEvent(QCloseEvent *event)
{
    // Closing the main window through its frame ends the program, the picture viewer with
    // it, as quitting does.
    pictureViewer_.closeViewer();
    event->accept();
    QCoreApplication::exit(0);
}

// ---- Startup ----------------------------------------------------------------------------

void BORELAMAIN::Form_Load()
{
    if (!QFileInfo(dictionary::dictionaryFileName).isFile())
        showWarning(missingDictionary);

    Label1->show();
    placeCover();

    Image2->hide();
    Picture2->hide();
    for (QWidget *control : {static_cast<QWidget *>(List1), static_cast<QWidget *>(List2),
                             static_cast<QWidget *>(List4), static_cast<QWidget *>(List3),
                             static_cast<QWidget *>(Label2), static_cast<QWidget *>(Text1),
                             static_cast<QWidget *>(Text2), static_cast<QWidget *>(Text3),
                             static_cast<QWidget *>(Text4)})
        control->hide();
    return1->setEnabled(false);
    // The focus goes to Picture1, the first visible control in the tab order, when the
    // window first shows.
}

// The cover picture centred in the window and the version label under it. The window is
// not shown yet at startup and has no frame: its outer size is then its client area with the
// menu bar, at the design size wherever the screen holds it.
void BORELAMAIN::placeCover()
{
    const auto cover = modelayout::coverLayout(outerWidth(), outerHeight());
    place(Picture1, cover.Picture1);
    place(Label1, cover.Label1);
}

void BORELAMAIN::owari_Click()
{
    // No file stays open between two events, so there is nothing to close but the picture
    // viewer; then the event loop ends.
    pictureViewer_.closeViewer();
    QCoreApplication::exit(0);
}

// ---- Search modes -----------------------------------------------------------------------

// What every search screen shows and hides, with field the search field that it shows.
void BORELAMAIN::showSearchScreen(QLineEdit *field)
{
    List1->show();
    List2->show();
    List4->show();
    List3->hide();
    Text1->show();
    Text2->hide();
    Text3->setVisible(field == Text3);
    Text4->setVisible(field == Text4);
    Picture1->hide();
    MANYUAL->setEnabled(true);
}

// The bars of a search screen, and the mode layout of its variant.
void BORELAMAIN::layOutSearchScreen(modelayout::Variant variant)
{
    Picture2->hide();
    Image2->show();
    applyModeLayout(variant);
}

void BORELAMAIN::SERCH_Click()
{
    showSearchScreen(Text4);
    Label1->hide();

    Text1->clear();
    Text4->clear();
    Text4->setFocus();

    layOutSearchScreen(modelayout::Variant::Headword);

    clearList(*List1);
    clearList(*List2);
    clearList(*List4);

    tables.forgetHits();
    manyualmode = 0;
}

void BORELAMAIN::honbun1_Click()
{
    honbunmode = 1;

    showSearchScreen(Text3); // the version label is not touched

    Text1->clear();
    Text3->clear();
    Text3->setFocus();

    layOutSearchScreen(modelayout::Variant::Body);

    // The picture list keeps its rows.
    clearList(*List1);
    clearList(*List2);

    tables.forgetHits();
    manyualmode = 0;
}

void BORELAMAIN::yogoichiran_Click()
{
    bunrui = 1;
    kensaku();
}

void BORELAMAIN::yogoichiran2_Click()
{
    bunrui = 2;
    kensaku();
}

void BORELAMAIN::jinmei_Click()
{
    bunrui = 3;
    kensaku();
}

void BORELAMAIN::jinmei2_Click()
{
    bunrui = 4;
    kensaku();
}

void BORELAMAIN::kyokai_Click()
{
    bunrui = 5;
    kensaku();
}

void BORELAMAIN::kousya_Click()
{
    bunrui = 6;
    kensaku();
}

void BORELAMAIN::chimei_Click()
{
    bunrui = 7;
    kensaku();
}

void BORELAMAIN::zenyogo_Click()
{
    bunrui = 8;
    kensaku();
}

void BORELAMAIN::kensaku()
{
    honbunmode = 0;

    // The focus stays where it is, unless the screen change hides its control (the cover
    // picture, the manual list, the body-search field): then the hit list takes it.
    const QPointer<QWidget> focused = focusWidget();
    showSearchScreen(Text4); // the version label is not touched
    handFocusOnIfHidden(focused, List1);

    Text1->clear();
    Text4->clear();

    layOutSearchScreen(modelayout::Variant::Headword);

    clearList(*List1);
    tables.empty();

    dictionary::titleLookup(dictionary::dictionaryFileName, jisyomei);
    setTitleCaption();

    {
        // A listing reports no failure: it keeps the hits it completed, and they are shown.
        const Hourglass hourglass;
        dictionary::categoryListing(dictionary::dictionaryFileName, bunrui, tables);
    }
    manyualmode = 0;
    hyouji();
}

// ---- Typed searches ---------------------------------------------------------------------

void BORELAMAIN::Text4_KeyPress(int &KeyAscii)
{
    if (KeyAscii != enterKey)
        return;
    if (Text4->text().isEmpty())
        return;
    honbunmode = 0;
    KeyAscii = 0;
    typedSearch(Text4, dictionary::headwordSearch);
}

void BORELAMAIN::Text3_KeyPress(int &KeyAscii)
{
    if (KeyAscii != enterKey)
        return;
    if (Text3->text().isEmpty())
        return;
    KeyAscii = 0;
    typedSearch(Text3, dictionary::bodySearch);
}

void BORELAMAIN::typedSearch(QLineEdit *field, Search search)
{
    if (dictionary::isBlank(field->text()))
        return;
    bunrui = 0;
    kensakugo = field->text();
    searchAndShow(search, kensakugo, field);
}

// The end of a headword, body or jump search: empties the hit list, runs the search under
// the hourglass, then shows the failure, the empty result or the hits. A search that finds
// nothing empties the body text box, emptiedField and the related-term list before its
// warning; the picture list and the title label stay as they were.
BORELAMAIN::Shown BORELAMAIN::searchAndShow(Search search, const QString &text,
                                            QLineEdit *emptiedField)
{
    clearList(*List1);
    dictionary::Outcome outcome;
    {
        const Hourglass hourglass;
        // The fields keep the text as the reader typed it; the file holds it as code page
        // 932 does.
        outcome = search(dictionary::dictionaryFileName, dictionary::foldToCp932(text), tables);
    }

    if (outcome == dictionary::Outcome::Failed) {
        showError(readFailed);
        return Shown::Failure;
    }
    if (tables.hitCount() == 0) {
        Text1->clear();
        emptiedField->clear();
        clearList(*List2);
        showWarning(nothingFound);
        return Shown::NothingFound;
    }
    hyouji();
    return Shown::Hits;
}

// ---- Result display and title label -----------------------------------------------------

void BORELAMAIN::hyouji()
{
    List1->raise();

    // The first hit's body is stored as its bytes and decoded here, and may need more memory
    // than is left: then the hits are listed with an empty box, and the reader gets the
    // failure message, as from a search that ran out of memory.
    QStringList titles;
    QString firstBody;
    bool decoded = true;
    try {
        titles.reserve(tables.hitCount());
        for (int hit = 0; hit < tables.hitCount(); ++hit)
            titles << shownLine(tables.titles[hit]);
    } catch (const std::bad_alloc &) {
        clearList(*List1);
        Text1->clear();
        clearList(*List2);
        clearList(*List4);
        showError(readFailed);
        return;
    }
    try {
        firstBody = shownLines(tables.bodies[0]);
    } catch (const std::bad_alloc &) {
        decoded = false;
    }
    fillList(*List1, titles);

    Text1->setPlainText(firstBody);
    fillRelatedAndPictureLists(0);

    if (!mae.isEmpty())
        return1->setEnabled(true);

    setHitListHeight(modelayout::hitListHeight(tables.hitCount(), outerHeight()));
    if (!decoded)
        showError(readFailed);
}

void BORELAMAIN::fillRelatedAndPictureLists(int hit)
{
    QStringList related;
    for (int slot = 0; slot < dictionary::ResultTables::shownRelatedRows; ++slot)
        related << shownLine(tables.relatedLine(hit, slot).value_or(QString()));
    fillList(*List2, related);

    QStringList pictures;
    for (int slot = 0; slot < dictionary::ResultTables::shownPictureRows; ++slot)
        pictures << shownLine(tables.pictureLine(hit, slot).value_or(QString()));
    fillList(*List4, pictures);
}

void BORELAMAIN::setHitListHeight(double twips)
{
    List1->resize(List1->width(), toPixels(twips));

    const double L = toTwips(List1->height());
    const auto under = modelayout::underHitList(L, outerHeight(), modelayout::wholePixels);
    Text1->setGeometry(Text1->x(), toPixels(under.text1Top), Text1->width(),
                       toPixels(under.text1Height));
    Image2->setGeometry(Image2->x(), toPixels(under.image2Top), Image2->width(),
                        toPixels(under.image2Height));
    Picture2->move(Picture2->x(), toPixels(under.picture2Top));
}

void BORELAMAIN::Picture1_LostFocus()
{
    showTitleLine();
}

void BORELAMAIN::List1_GotFocus()
{
    showTitleLine();
}

void BORELAMAIN::showTitleLine()
{
    Label2->show();
    dictionary::titleLookup(dictionary::dictionaryFileName, jisyomei);
    setTitleCaption();
}

// A title line longer than any screen can show (a file whose lines end with LF alone is one
// line, title and all) is cut where no screen could show more: laying out a label of
// millions of characters would hold the window up for seconds at every focus change.
void BORELAMAIN::setTitleCaption()
{
    Label2->setText(shownLine(jisyomei));
    // A label sized to an empty caption would still be a block of its colour, as high as a
    // line: without a title there is nothing to show.
    if (Label2->text().isEmpty()) {
        Label2->resize(0, 0);
        return;
    }
    Label2->adjustSize();
    // The label stands where it was designed, right of the search fields; in a window that
    // a small screen made narrower, a caption longer than the room left there is cut at the
    // client area's right edge, its start kept.
    const int room = std::max(0, centralWidget()->width() - Label2->x());
    Label2->setAlignment(Label2->width() > room ? Qt::AlignLeft | Qt::AlignVCenter
                                                : Qt::AlignCenter);
    Label2->resize(std::min(Label2->width(), room), Label2->height());
}

// ---- Elsewhere: hit selection and navigation in navigation.cpp, the picture-row click in
// picturelist.cpp, the splitter's handlers in splitter.cpp, the manual view's in
// manualview.cpp.

// ---- Layout and messages ----------------------------------------------------------------

void BORELAMAIN::applyModeLayout(modelayout::Variant variant)
{
    const auto layout =
        modelayout::modeLayout(outerWidth(), outerHeight(), variant, modelayout::wholePixels);
    place(List1, layout.List1);
    place(Text1, layout.Text1);
    place(List2, layout.List2);
    place(List4, layout.List4);
    place(Image2, layout.Image2);
    place(Picture2, layout.Picture2);
}

// W and H: the window's outer size, frame and menu bar included. Without a window manager
// (or before the first show) there is no frame and the outer size is the window itself.
double BORELAMAIN::outerWidth() const
{
    return toTwips(frameGeometry().width());
}

double BORELAMAIN::outerHeight() const
{
    return toTwips(frameGeometry().height());
}

double BORELAMAIN::menuBarHeight() const
{
    return toTwips(menuBar()->heightForWidth(toPixels(modelayout::designClientWidth)));
}

// Hiding the control that has the focus leaves the focus on it, hidden, or lets Qt pass it
// along the tab order to whatever is visible at that moment: so a step that hides controls
// hands the focus on itself, to a control it shows.
void BORELAMAIN::handFocusOnIfHidden(const QPointer<QWidget> &focused, QWidget *to)
{
    if (!focused || !focused->isVisible())
        to->setFocus(Qt::OtherFocusReason);
}

void BORELAMAIN::showWarning(const QString &text)
{
    messages_(this, warningMessage(text));
}

void BORELAMAIN::showError(const QString &text)
{
    messages_(this, errorMessage(text));
}
