#include "mainwindow/mainwindow.h"

#include "dictionary/cp932.h"
#include "dictionary/text.h"
#include "mainwindow/controldesign.h"
#include "mainwindow/hourglass.h"
#include "mainwindow/listselection.h"
#include "mainwindow/paintthreads.h"
#include "mainwindow/shownline.h"
#include "viewer/readertexts.h"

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

MainWindow::MainWindow(MessageSink messages, QWidget *parent)
    : QMainWindow(parent), messages_(std::move(messages)), pictureViewer_(messages_, this)
{
    Q_INIT_RESOURCE(mainwindow);
    installFontSubstitutes();
    startPaintThreads();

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

    startUp();
}

MainWindow::~MainWindow() = default;

MainWindow::State MainWindow::state() const
{
    return {searchText,  listedCategory, bodySearchMode, dictionaryTitle,
            currentTerm, previousTerm,   manualShown,    picturePath};
}

void MainWindow::createMenuCommands()
{
    using controldesign::Command;
    for (const auto &command : controldesign::menuCommands()) {
        QAction *action = menuBar()->addAction(controldesign::menuCaption(command));
        action->setObjectName(QString::fromUtf8(command.name));
        switch (command.command) {
        case Command::HeadwordMode:
            connect(action, &QAction::triggered, this, &MainWindow::enterHeadwordMode);
            break;
        case Command::BodySearchMode:
            connect(action, &QAction::triggered, this, &MainWindow::enterBodySearchMode);
            break;
        case Command::Listing:
            connect(action, &QAction::triggered, this,
                    [this, code = command.categoryCode] { listCategory(code); });
            break;
        case Command::Manual:
            manualAction = action;
            connect(action, &QAction::triggered, this, &MainWindow::toggleManual);
            break;
        case Command::Back:
            backAction = action;
            connect(action, &QAction::triggered, this, &MainWindow::goBack);
            break;
        case Command::Quit:
            connect(action, &QAction::triggered, this, &MainWindow::quit);
            break;
        }
    }
}

void MainWindow::createControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // The black is the client area's; the menu bar keeps the system's colours.
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, QColor(controldesign::windowBackground));
    client->setPalette(palette);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    using controldesign::Role;
    std::map<int, QWidget *> tabOrder;
    for (const auto &design : controldesign::controls()) {
        QWidget *control = createControl(design, client);
        if (control->focusPolicy() != Qt::NoFocus)
            tabOrder[design.tabIndex] = control;
        switch (design.role) {
        case Role::versionLabel:
            versionLabel = static_cast<QLabel *>(control);
            break;
        case Role::titleLabel:
            titleLabel = static_cast<QLabel *>(control);
            break;
        case Role::splitterBar:
            splitterBar = control;
            break;
        case Role::hitList:
            hitList = static_cast<QListWidget *>(control);
            break;
        case Role::bodyView:
            bodyView = static_cast<QPlainTextEdit *>(control);
            break;
        case Role::trackingBar:
            trackingBar = static_cast<QLabel *>(control);
            break;
        case Role::coverPicture:
            coverPicture = static_cast<QLabel *>(control);
            break;
        case Role::jumpField:
            jumpField = static_cast<QLineEdit *>(control);
            break;
        case Role::relatedList:
            relatedList = static_cast<QListWidget *>(control);
            break;
        case Role::manualList:
            manualList = static_cast<QListWidget *>(control);
            break;
        case Role::bodySearchField:
            bodySearchField = static_cast<QLineEdit *>(control);
            break;
        case Role::headwordField:
            headwordField = static_cast<QLineEdit *>(control);
            break;
        case Role::pictureList:
            pictureList = static_cast<QListWidget *>(control);
            break;
        }
    }
    QWidget *previous = nullptr;
    for (const auto &[index, control] : tabOrder) {
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
}

void MainWindow::connectHandlers()
{
    for (QObject *watched :
         {static_cast<QObject *>(coverPicture), static_cast<QObject *>(hitList),
          static_cast<QObject *>(bodySearchField), static_cast<QObject *>(headwordField),
          static_cast<QObject *>(splitterBar)})
        watched->installEventFilter(this);

    // The jump field holds its initial text already, so building the window runs no jump
    // search.
    connect(jumpField, &QLineEdit::textChanged, this, &MainWindow::jumpToTypedTerm);

    // A list that gains the focus makes its first row current without selecting it, so the
    // handlers belong to the selection (or the click), not to the current row. A change to
    // no selection runs nothing; the lists do not let the reader take a selection away
    // (ReaderList).
    connect(hitList, &QListWidget::itemSelectionChanged, this, [this] {
        if (selectedRow(*hitList) >= 0)
            showSelectedHit();
    });
    connect(relatedList, &QListWidget::itemSelectionChanged, this, [this] {
        if (selectedRow(*relatedList) >= 0)
            followRelatedTerm();
    });
    connectPictureList();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (searchOnEnter(watched, *static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::FocusOut:
        // The focus leaving the cover picture, or coming to the hit list, shows the title.
        if (watched == coverPicture && movesBetweenControls(static_cast<QFocusEvent *>(event)))
            showTitleLine();
        break;
    case QEvent::FocusIn:
        if (watched == hitList && movesBetweenControls(static_cast<QFocusEvent *>(event)))
            showTitleLine();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second press of a double click comes as this
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        if (watched != splitterBar)
            break;
        if (event->type() == QEvent::MouseMove)
            followSplitterDrag(*static_cast<QMouseEvent *>(event));
        else if (event->type() == QEvent::MouseButtonRelease)
            endSplitterDrag();
        else
            startSplitterDrag();
        return true;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Closing the main window through its frame ends the program, the picture viewer with
    // it, as quitting does.
    pictureViewer_.closeViewer();
    event->accept();
    QCoreApplication::exit(0);
}

// ---- Startup ----------------------------------------------------------------------------

void MainWindow::startUp()
{
    if (!QFileInfo(dictionary::dictionaryFileName).isFile())
        showWarning(readertexts::missingDictionary);

    versionLabel->show();
    placeCover();

    splitterBar->hide();
    trackingBar->hide();
    for (QWidget *control :
         {static_cast<QWidget *>(hitList), static_cast<QWidget *>(relatedList),
          static_cast<QWidget *>(pictureList), static_cast<QWidget *>(manualList),
          static_cast<QWidget *>(titleLabel), static_cast<QWidget *>(bodyView),
          static_cast<QWidget *>(jumpField), static_cast<QWidget *>(bodySearchField),
          static_cast<QWidget *>(headwordField)})
        control->hide();
    backAction->setEnabled(false);
    // The focus goes to coverPicture, the first visible control in the tab order, when the
    // window first shows.
}

// The cover picture centred in the window and the version label under it. The window is
// not shown yet at startup and has no frame: its outer size is then its client area with the
// menu bar, at the design size wherever the screen holds it.
void MainWindow::placeCover()
{
    const auto cover = modelayout::coverLayout(outerWidth(), outerHeight());
    place(coverPicture, cover.coverPicture);
    place(versionLabel, cover.versionLabel);
}

void MainWindow::quit()
{
    // No file stays open between two events, so there is nothing to close but the picture
    // viewer; then the event loop ends.
    pictureViewer_.closeViewer();
    QCoreApplication::exit(0);
}

// ---- Search modes -----------------------------------------------------------------------

// What every search screen shows and hides, with field the search field that it shows.
void MainWindow::showSearchScreen(QLineEdit *field)
{
    hitList->show();
    relatedList->show();
    pictureList->show();
    manualList->hide();
    bodyView->show();
    jumpField->hide();
    bodySearchField->setVisible(field == bodySearchField);
    headwordField->setVisible(field == headwordField);
    coverPicture->hide();
    manualAction->setEnabled(true);
}

// The bars of a search screen, and the mode layout of its variant.
void MainWindow::layOutSearchScreen(modelayout::Variant variant)
{
    trackingBar->hide();
    splitterBar->show();
    applyModeLayout(variant);
}

void MainWindow::enterHeadwordMode()
{
    showSearchScreen(headwordField);
    versionLabel->hide();

    bodyView->clear();
    headwordField->clear();
    headwordField->setFocus();

    layOutSearchScreen(modelayout::Variant::Headword);

    clearList(*hitList);
    clearList(*relatedList);
    clearList(*pictureList);

    tables.forgetHits();
    manualShown = false;
}

void MainWindow::enterBodySearchMode()
{
    bodySearchMode = true;

    showSearchScreen(bodySearchField); // Deliberate: the version label stays

    bodyView->clear();
    bodySearchField->clear();
    bodySearchField->setFocus();

    layOutSearchScreen(modelayout::Variant::Body);

    // Deliberate: the picture list keeps its rows.
    clearList(*hitList);
    clearList(*relatedList);

    tables.forgetHits();
    manualShown = false;
}

void MainWindow::listCategory(int code)
{
    listedCategory = code;
    bodySearchMode = false;

    // The focus stays where it is, unless the screen change hides its control (the cover
    // picture, the manual list, the body-search field): then the hit list takes it.
    const QPointer<QWidget> focused = focusWidget();
    showSearchScreen(headwordField); // Deliberate: the version label stays
    handFocusOnIfHidden(focused, hitList);

    bodyView->clear();
    headwordField->clear();

    layOutSearchScreen(modelayout::Variant::Headword);

    clearList(*hitList);
    tables.empty();

    dictionary::titleLookup(dictionary::dictionaryFileName, dictionaryTitle);
    setTitleCaption();

    {
        // A listing reports no failure: it keeps the hits it completed, and they are shown.
        const Hourglass hourglass;
        dictionary::categoryListing(dictionary::dictionaryFileName, listedCategory, tables);
    }
    manualShown = false;
    showHits();
}

// ---- Typed searches ---------------------------------------------------------------------

// Enter in a search field with text in it runs its search and is consumed; any other key,
// and Enter in an empty field, goes on to the field.
bool MainWindow::searchOnEnter(QObject *field, const QKeyEvent &key)
{
    if (field != headwordField && field != bodySearchField)
        return false;
    // Deliberate: a key whose text is a carriage return (Ctrl+M) counts as Enter too, as
    // the key code 13 it gives always has.
    const bool enter =
        key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.text().startsWith(u'\r');
    if (!enter)
        return false;
    auto *searchField = static_cast<QLineEdit *>(field);
    if (searchField->text().isEmpty())
        return false;
    if (searchField == headwordField) {
        bodySearchMode = false;
        typedSearch(headwordField, dictionary::headwordSearch);
    } else {
        typedSearch(bodySearchField, dictionary::bodySearch);
    }
    return true;
}

void MainWindow::typedSearch(QLineEdit *field, Search search)
{
    if (dictionary::isBlank(field->text()))
        return;
    listedCategory = 0;
    searchText = field->text();
    searchAndShow(search, searchText, field);
}

// The end of a headword, body or jump search: empties the hit list, runs the search under
// the hourglass, then shows the failure, the empty result or the hits. A search that finds
// nothing empties the body text box, emptiedField and the related-term list before its
// warning; the picture list and the title label stay as they were.
MainWindow::Shown MainWindow::searchAndShow(Search search, const QString &text,
                                            QLineEdit *emptiedField)
{
    clearList(*hitList);
    dictionary::Outcome outcome;
    {
        const Hourglass hourglass;
        // The fields keep the text as the reader typed it; the file holds it as code page
        // 932 does.
        outcome = search(dictionary::dictionaryFileName, dictionary::foldToCp932(text), tables);
    }

    if (outcome == dictionary::Outcome::Failed) {
        showError(readertexts::readFailed);
        return Shown::Failure;
    }
    if (tables.hitCount() == 0) {
        bodyView->clear();
        emptiedField->clear();
        clearList(*relatedList);
        showWarning(readertexts::nothingFound);
        return Shown::NothingFound;
    }
    showHits();
    return Shown::Hits;
}

// ---- Result display and title label -----------------------------------------------------

void MainWindow::showHits()
{
    hitList->raise();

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
        clearList(*hitList);
        bodyView->clear();
        clearList(*relatedList);
        clearList(*pictureList);
        showError(readertexts::readFailed);
        return;
    }
    try {
        firstBody = shownLines(tables.bodies[0]);
    } catch (const std::bad_alloc &) {
        decoded = false;
    }
    fillList(*hitList, titles);

    bodyView->setPlainText(firstBody);
    fillRelatedAndPictureLists(0);

    if (!previousTerm.isEmpty())
        backAction->setEnabled(true);

    setHitListHeight(modelayout::hitListHeight(tables.hitCount(), outerHeight()));
    if (!decoded)
        showError(readertexts::readFailed);
}

void MainWindow::fillRelatedAndPictureLists(int hit)
{
    QStringList related;
    for (int slot = 0; slot < dictionary::ResultTables::shownRelatedRows; ++slot)
        related << shownLine(tables.relatedLine(hit, slot).value_or(QString()));
    fillList(*relatedList, related);

    QStringList pictures;
    for (int slot = 0; slot < dictionary::ResultTables::shownPictureRows; ++slot)
        pictures << shownLine(tables.pictureLine(hit, slot).value_or(QString()));
    fillList(*pictureList, pictures);
}

void MainWindow::setHitListHeight(double twips)
{
    hitList->resize(hitList->width(), toPixels(twips));

    const double L = toTwips(hitList->height());
    const auto under = modelayout::underHitList(L, outerHeight(), modelayout::wholePixels);
    bodyView->setGeometry(bodyView->x(), toPixels(under.bodyViewTop), bodyView->width(),
                          toPixels(under.bodyViewHeight));
    splitterBar->setGeometry(splitterBar->x(), toPixels(under.splitterBarTop), splitterBar->width(),
                             toPixels(under.splitterBarHeight));
    trackingBar->move(trackingBar->x(), toPixels(under.trackingBarTop));
}

void MainWindow::showTitleLine()
{
    titleLabel->show();
    dictionary::titleLookup(dictionary::dictionaryFileName, dictionaryTitle);
    setTitleCaption();
}

// A title line longer than any screen can show (a file whose lines end with LF alone is one
// line, title and all) is cut where no screen could show more: laying out a label of
// millions of characters would hold the window up for seconds at every focus change.
void MainWindow::setTitleCaption()
{
    titleLabel->setText(shownLine(dictionaryTitle));
    // A label sized to an empty caption would still be a block of its colour, as high as a
    // line: without a title there is nothing to show.
    if (titleLabel->text().isEmpty()) {
        titleLabel->resize(0, 0);
        return;
    }
    titleLabel->adjustSize();
    // The label stands where it was designed, right of the search fields; in a window that
    // a small screen made narrower, a caption longer than the room left there is cut at the
    // client area's right edge, its start kept.
    const int room = std::max(0, centralWidget()->width() - titleLabel->x());
    titleLabel->setAlignment(titleLabel->width() > room ? Qt::AlignLeft | Qt::AlignVCenter
                                                        : Qt::AlignCenter);
    titleLabel->resize(std::min(titleLabel->width(), room), titleLabel->height());
}

// ---- Elsewhere: hit selection and navigation in navigation.cpp, the picture-row click in
// picturelist.cpp, the splitter's handlers in splitter.cpp, the manual view's in
// manualview.cpp.

// ---- Layout and messages ----------------------------------------------------------------

void MainWindow::applyModeLayout(modelayout::Variant variant)
{
    const auto layout =
        modelayout::modeLayout(outerWidth(), outerHeight(), variant, modelayout::wholePixels);
    place(hitList, layout.hitList);
    place(bodyView, layout.bodyView);
    place(relatedList, layout.relatedList);
    place(pictureList, layout.pictureList);
    place(splitterBar, layout.splitterBar);
    place(trackingBar, layout.trackingBar);
}

// W and H: the window's outer size, frame and menu bar included. Without a window manager
// (or before the first show) there is no frame and the outer size is the window itself.
double MainWindow::outerWidth() const
{
    return toTwips(frameGeometry().width());
}

double MainWindow::outerHeight() const
{
    return toTwips(frameGeometry().height());
}

double MainWindow::menuBarHeight() const
{
    return toTwips(menuBar()->heightForWidth(toPixels(modelayout::designClientWidth)));
}

// Hiding the control that has the focus leaves the focus on it, hidden, or lets Qt pass it
// along the tab order to whatever is visible at that moment: so a step that hides controls
// hands the focus on itself, to a control it shows.
void MainWindow::handFocusOnIfHidden(const QPointer<QWidget> &focused, QWidget *to)
{
    if (!focused || !focused->isVisible())
        to->setFocus(Qt::OtherFocusReason);
}

void MainWindow::showWarning(const QString &text)
{
    messages_(this, warningMessage(text));
}

void MainWindow::showError(const QString &text)
{
    messages_(this, errorMessage(text));
}
