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
class QPlainTextEdit;

// The main window: the menu bar through which every function is reached, the controls of
// the cover screen and of the three search screens, and the state of the current search.
// Building it runs Form_Load, which warns when the dictionary file is missing and sets up
// the cover screen; the warning goes out before the window is first shown.
class BORELAMAIN : public QMainWindow
{
    Q_OBJECT

public:
    explicit BORELAMAIN(MessageSink messages = showModalMessage, QWidget *parent = nullptr);
    ~BORELAMAIN() override;

    // What the window holds of the last search and of the reader's way through the entries,
    // as a copy: the window's state is its own, and only its handlers change it.
    struct State
    {
        QString kensakugo;
        qint16 bunrui = 0;
        qint16 honbunmode = 0;
        QString jisyomei;
        QString genzai;
        QString mae;
        int manyualmode = 0;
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
    using Handler = void (BORELAMAIN::*)();

    // ---- borelamain.cpp ----
    // Building the window, startup, quitting.
    static Handler menuHandler(const QString &name);
    void createControls();
    void createMenuCommands();
    void connectHandlers();
    void Form_Load();
    void placeCover();
    void owari_Click();

    // ---- windowplace.cpp: where the window opens and how large; the cover's density ----
    // Places the window at its design place and size, or as much of them as the available
    // area of its screen holds, for a frame of the given margins (zero before it is shown).
    void openOnScreen(const QMargins &frameMargins);
    void fitOnceFramed();
    void showCoverForDensity();

    // The search modes and the category listings.
    void SERCH_Click();
    void honbun1_Click();
    void yogoichiran_Click();
    void jinmei2_Click();
    void chimei_Click();
    void yogoichiran2_Click();
    void kousya_Click();
    void jinmei_Click();
    void kyokai_Click();
    void zenyogo_Click();
    void kensaku();
    void showSearchScreen(QLineEdit *field);
    void layOutSearchScreen(modelayout::Variant variant);

    // The typed searches, and the end of every search but the listing; what searchAndShow
    // showed the reader.
    enum class Shown { Failure, NothingFound, Hits };
    void Text4_KeyPress(int &KeyAscii);
    void Text3_KeyPress(int &KeyAscii);
    void typedSearch(QLineEdit *field, Search search);
    Shown searchAndShow(Search search, const QString &text, QLineEdit *emptiedField);

    // The result display and the title label.
    void hyouji();
    void fillRelatedAndPictureLists(int hit);
    void setHitListHeight(double twips);
    void Picture1_LostFocus();
    void List1_GotFocus();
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
    void List1_Click();
    void List2_Click();
    void Text2_Change();
    void return1_Click();

    // ---- picturelist.cpp: the picture-row click that opens the picture viewer ----
    void connectPictureList();
    void List4_Click();

    // ---- splitter.cpp: the splitter bar ----
    // X and Y are twips from the bar's top-left corner.
    void Image2_MouseDown(int Button, int Shift, float X, float Y);
    void Image2_MouseMove(int Button, int Shift, float X, float Y);
    void Image2_MouseUp(int Button, int Shift, float X, float Y);

    // ---- manualview.cpp: the manual command and its two halves ----
    void MANYUAL_Click();
    void showManual();
    void hideManual();

    // Window state, alive as long as the window. The result tables hold midasi, naiyou,
    // kanren, gazou, kanren1, gazou1 and kensu of the last search.
    dictionary::ResultTables tables;
    QString kensakugo;     // search text of the last typed or jump search, untrimmed
    qint16 bunrui = 0;     // category code of the last listing; 0 for typed and jump searches
    qint16 honbunmode = 0; // 1 after body-search mode was entered
    QString jisyomei;      // title line of the dictionary file
    QString genzai;        // current term
    QString mae;           // previous term, the target of Back
    int manyualmode = 0;   // 1 while the manual is shown
    int idou = 0;          // 1 while the splitter bar is dragged
    float idoutop = 0;     // last top of the tracking bar during a drag, in twips

    // The window on its screen (windowplace.cpp).
    bool framedFit_ = false;      // fitted to the screen with the frame the window system gave
    bool screenWatched_ = false;  // the cover follows the window to screens of other density
    bool denseCover_ = false;     // the cover shown is the one drawn at twice its size
    PlaceAdjuster placeAdjuster_; // moves the fitted frame aside; none: the fitted place

    MessageSink messages_;
    viewer::ViewerHost pictureViewer_; // at most one viewer window, closed on quitting

    QListWidget *List1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QPlainTextEdit *Text1 = nullptr;
    QLabel *Picture2 = nullptr;
    QLabel *Picture1 = nullptr;
    QLabel *Label1 = nullptr;
    QListWidget *List2 = nullptr;
    QListWidget *List3 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Text3 = nullptr;
    QLineEdit *Text4 = nullptr;
    QListWidget *List4 = nullptr;
    QWidget *Image2 = nullptr;

    QAction *MANYUAL = nullptr;
    QAction *return1 = nullptr;
};
