#pragma once

#include "dictionary/resulttables.h"
#include "dictionary/scans.h"
#include "mainwindow/messages.h"
#include "mainwindow/modelayout.h"
#include "viewer/viewerhost.h"

#include <QMainWindow>
#include <QPointer>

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    // Menu commands.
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
    void MANYUAL_Click();
    void return1_Click();
    void owari_Click();

    // Hit selection, related-term selection and the jump field (navigation.cpp).
    void List1_Click();
    void List2_Click();
    void Text2_Change();
    // Picture-row click that opens the picture viewer (picturelist.cpp).
    void List4_Click();

private:
    using Search = dictionary::Outcome (*)(const QString &path, const QString &text,
                                           dictionary::ResultTables &tables);
    using Handler = void (BORELAMAIN::*)();

    static Handler menuHandler(const QString &name);

    void createControls();
    void createMenuCommands();
    void connectHandlers();
    void connectPictureList();

    void Form_Load();
    void kensaku();
    void hyouji();
    void Text4_KeyPress(int &KeyAscii);
    void Text3_KeyPress(int &KeyAscii);
    void Picture1_LostFocus();
    void List1_GotFocus();

    // Splitter bar (splitter.cpp). X and Y are twips from the bar's top-left corner.
    void Image2_MouseDown(int Button, int Shift, float X, float Y);
    void Image2_MouseMove(int Button, int Shift, float X, float Y);
    void Image2_MouseUp(int Button, int Shift, float X, float Y);

    // The two halves of MANYUAL_Click (manualview.cpp).
    void showManual();
    void hideManual();

    void showSearchScreen(QLineEdit *field);
    void layOutSearchScreen(modelayout::Variant variant);
    void typedSearch(QLineEdit *field, Search search);
    void showTitleLine();
    void setTitleCaption();
    void fillRelatedAndPictureLists(int hit);
    void setHitListHeight(double twips);
    void applyModeLayout(modelayout::Variant variant);
    void handFocusOnIfHidden(const QPointer<QWidget> &focused, QWidget *to);
    void showWarning(const QString &text);
    void showError(const QString &text);

    double outerWidth() const;
    double outerHeight() const;
    double menuBarHeight() const;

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
