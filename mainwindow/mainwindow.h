#pragma once

#include "dictionary/resulttables.h"
#include "dictionary/scans.h"
#include "mainwindow/modelayout.h"
#include "viewer/message.h"
#include "viewer/viewerhost.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QKeyEvent;
class QMouseEvent;
class QPlainTextEdit;

// The main window: the menu bar through which every function is reached, the controls of
// the cover screen and of the three search screens, and the state of the current search.
// Building it runs startUp, which warns when the dictionary file is missing and sets up
// the cover screen; the warning goes out before the window is first shown.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(MessageSink messages = showModalMessage, QWidget *parent = nullptr);
    ~MainWindow() override;

    // What the window holds of the last search and of the reader's way through the entries,
    // as a copy: the window's state is its own, and only its handlers change it.
    struct State
    {
        QString searchText;
        int listedCategory = 0;
        bool bodySearchMode = false;
        QString dictionaryTitle;
        QString currentTerm;
        QString previousTerm;
        bool manualShown = false;
        QString picturePath; // of the picture row clicked last, also when it was empty
    };
    State state() const;
    // The result tables of the last search, read only.
    const dictionary::ResultTables &resultTables() const { return tables; }

    // Where the window's frame stands once it has been fitted to its screen, given that frame
    // and the screen's available area: the program moves a second window aside this way. The
    // place is kept when the window is fitted again with the frame the window system gave.
    using PlaceAdjuster = std::function<QPoint(const QRect &frame, const QRect &available)>;
    void setPlaceAdjuster(PlaceAdjuster adjuster);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    using Search = dictionary::Outcome (*)(const QString &path, const QString &text,
                                           dictionary::ResultTables &tables);

    // ---- mainwindow.cpp ----
    // Building the window, startup, quitting.
    void createControls();
    void createMenuCommands();
    void connectHandlers();
    void startUp();
    void placeCover();
    void quit();

    // ---- windowplace.cpp: where the window opens and how large; the cover's density ----
    // Places the window at its design place and size, or as much of them as the available
    // area of its screen holds, for a frame of the given margins (zero before it is shown).
    void openOnScreen(const QMargins &frameMargins);
    void fitOnceFramed();
    void showCoverForDensity();

    // The search modes and the category listings.
    void enterHeadwordMode();
    void enterBodySearchMode();
    void listCategory(int code);
    void showSearchScreen(QLineEdit *field);
    void layOutSearchScreen(modelayout::Variant variant);

    // The typed searches, and the end of every search but the listing; what searchAndShow
    // showed the reader.
    enum class Shown { Failure, NothingFound, Hits };
    bool searchOnEnter(QObject *field, const QKeyEvent &key);
    void typedSearch(QLineEdit *field, Search search);
    Shown searchAndShow(Search search, const QString &text, QLineEdit *emptiedField);

    // The result display and the title label.
    void showHits();
    void fillRelatedAndPictureLists(int hit);
    void setHitListHeight(double twips);
    void showTitleLine();
    void setTitleCaption();

    // Layout and messages.
    void applyModeLayout(modelayout::Variant variant);
    double outerWidth() const;
    double outerHeight() const;
    double menuBarHeight() const;
    void handFocusOnIfHidden(const QPointer<QWidget> &focused, QWidget *to);
    void showWarning(const QString &text);
    void showError(const QString &text);

    // ---- navigation.cpp: hit selection, related-term selection, the jump field, Back ----
    void showSelectedHit();
    void followRelatedTerm();
    void jumpToTypedTerm();
    void goBack();

    // ---- picturelist.cpp: the picture-row click that opens the picture viewer ----
    void connectPictureList();
    void openSelectedPicture();

    // ---- splitter.cpp: the splitter bar ----
    void startSplitterDrag();
    void followSplitterDrag(const QMouseEvent &mouse);
    void endSplitterDrag();

    // ---- manualview.cpp: the manual command and its two halves ----
    void toggleManual();
    void showManual();
    void hideManual();

    // Window state, alive as long as the window: the result tables of the last search, and
    // the reader's way through the entries.
    dictionary::ResultTables tables;
    QString searchText;          // search text of the last typed or jump search, untrimmed
    int listedCategory = 0;      // category code of the last listing; 0 for typed and jump searches
    bool bodySearchMode = false; // body-search mode was entered last
    QString dictionaryTitle;     // title line of the dictionary file
    QString currentTerm;         // headword of the hit read last, or the term jumped to
    QString previousTerm;        // previous term, the target of Back
    bool manualShown = false;    // the manual is shown
    QString picturePath;         // of the picture row clicked last, also when it was empty
    bool dragging = false;       // the splitter bar is being dragged
    double dragTop = 0;          // last top of the tracking bar during a drag, in twips

    // The window on its screen (windowplace.cpp).
    bool framedFit_ = false;      // fitted to the screen with the frame the window system gave
    bool screenWatched_ = false;  // the cover follows the window to screens of other density
    bool denseCover_ = false;     // the cover shown is the one drawn at twice its size
    PlaceAdjuster placeAdjuster_; // moves the fitted frame aside; none: the fitted place

    MessageSink messages_;
    viewer::ViewerHost pictureViewer_; // at most one viewer window, closed on quitting

    // The controls, each named by its role; controldesign.cpp gives each one's design and
    // its objectName, the name that tests and screen readers know it by.
    QListWidget *hitList = nullptr;
    QLineEdit *jumpField = nullptr; // never shown: a change of its text runs the jump search
    QPlainTextEdit *bodyView = nullptr;
    QLabel *trackingBar = nullptr; // follows the pointer while the splitter bar is dragged
    QLabel *coverPicture = nullptr;
    QLabel *versionLabel = nullptr;
    QListWidget *relatedList = nullptr;
    QListWidget *manualList = nullptr;
    QLabel *titleLabel = nullptr;
    QLineEdit *bodySearchField = nullptr;
    QLineEdit *headwordField = nullptr;
    QListWidget *pictureList = nullptr;
    QWidget *splitterBar = nullptr;

    QAction *manualAction = nullptr;
    QAction *backAction = nullptr;
};
