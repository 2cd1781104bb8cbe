#include "viewer/message.h"
#include "viewer/pictureloader.h"
#include "viewer/pictureviewer.h"
#include "viewer/screenplace.h"
#include "viewer/viewerhost.h"
#include "viewer/viewerlayout.h"

#include "tests/viewer/strangepictures.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using viewer::PictureViewer;
using viewer::ViewerHost;

namespace {

// The program's reads of a picture named blocking.png. This test program's own read()
// stands in for the system's and passes every call on; while a block is set, that file's
// reads hand out so many bytes and then fail as a file whose read would block does on a
// non-blocking descriptor, with EAGAIN. A read of a blocking descriptor, which on such a
// file would wait for good, is counted.
struct PictureReads
{
    std::atomic<bool> blocking = false;
    qint64 bytesBeforeBlock = 0;
    int reads = 0;
    int blockingDescriptors = 0;
};
PictureReads pictureReads;

bool readsThePicture(int fd)
{
    char target[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    return length > 0 && QByteArray(target, length).endsWith("/blocking.png");
}

class BlockingReads
{
public:
    explicit BlockingReads(qint64 bytesBeforeBlock)
    {
        pictureReads.bytesBeforeBlock = bytesBeforeBlock;
        pictureReads.reads = 0;
        pictureReads.blockingDescriptors = 0;
        pictureReads.blocking = true;
    }
    ~BlockingReads() { pictureReads.blocking = false; }
    BlockingReads(const BlockingReads &) = delete;
    BlockingReads &operator=(const BlockingReads &) = delete;
};

} // namespace

extern "C" ssize_t read(int fd, void *buffer, size_t count)
{
    if (pictureReads.blocking && readsThePicture(fd)) {
        ++pictureReads.reads;
        if (!(::fcntl(fd, F_GETFL) & O_NONBLOCK))
            ++pictureReads.blockingDescriptors;
        if (pictureReads.bytesBeforeBlock == 0) {
            errno = EAGAIN;
            return -1;
        }
        count = std::min(count, size_t(pictureReads.bytesBeforeBlock));
        const auto n = ssize_t(::syscall(SYS_read, fd, buffer, count));
        if (n > 0)
            pictureReads.bytesBeforeBlock -= n;
        return n;
    }
    return ssize_t(::syscall(SYS_read, fd, buffer, count));
}

namespace {

const QString loadFailedText = QStringLiteral("画像データーが無いか、読み込みに失敗しました");

// The viewer's place on the screen and its picture area's place, in pixels.
const QPoint viewerPlace(6285 / 15, 1815 / 15);
const QPoint picturePlace(120 / 15, 120 / 15);
const QColor purple(0x80, 0x00, 0x80);

// A picture in four solid quarters, so that a shift or a scaling shows.
const QColor quarterColours[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

QImage quarteredPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int quarter = (x < size.width() / 2 ? 0 : 1) + (y < size.height() / 2 ? 0 : 2);
            image.setPixelColor(x, y, quarterColours[quarter]);
        }
    }
    return image;
}

QByteArray littleEndian16(int value)
{
    const char bytes[2] = {char(value & 0xFF), char(value >> 8)};
    return QByteArray(bytes, 2);
}

// Qt reads GIF but does not write it. The quartered picture as a GIF with the four colours
// as its palette; the LZW data starts afresh every two pixels, so every code is 3 bits wide.
QByteArray quarteredGif(QSize size)
{
    QByteArray gif("GIF89a");
    gif += littleEndian16(size.width()) + littleEndian16(size.height());
    gif += QByteArray("\xF1\0\0", 3); // a global palette of 4 colours
    for (const QColor &colour : quarterColours)
        gif += char(colour.red()) + QByteArray(1, char(colour.green())) + char(colour.blue());
    gif += ',' + littleEndian16(0) + littleEndian16(0) + littleEndian16(size.width()) +
           littleEndian16(size.height()) + '\0';

    const int clearCode = 4, endCode = 5;
    QByteArray data;
    quint32 bits = 0;
    int bitCount = 0;
    auto put = [&](int code) {
        bits |= quint32(code) << bitCount;
        bitCount += 3;
        while (bitCount >= 8) {
            data += char(bits & 0xFF);
            bits >>= 8;
            bitCount -= 8;
        }
    };
    const QImage picture = quarteredPicture(size);
    int pixel = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x, ++pixel) {
            if (pixel % 2 == 0)
                put(clearCode);
            put(int(std::find(std::begin(quarterColours), std::end(quarterColours),
                              picture.pixelColor(x, y)) -
                    std::begin(quarterColours)));
        }
    }
    put(endCode);
    if (bitCount > 0)
        data += char(bits & 0xFF);

    gif += char(2); // LZW minimum code size
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif += char(block.size()) + block;
    }
    return gif + QByteArray("\0;", 2);
}

QByteArray encodedPicture(QSize size, const QByteArray &format, bool progressive = false)
{
    if (format == "gif")
        return quarteredGif(size);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(95);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(quarteredPicture(size)))
        qFatal("cannot write a %s picture: %s", format.constData(),
               qPrintable(writer.errorString()));
    return buffer.data();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (char c : bytes) {
        crc ^= uchar(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    return bigEndian(quint32(data.size())) + type + data + bigEndian(crc32(type + data));
}

// A well-formed PNG header declaring a picture of 40000 x 40000 RGBA pixels (6.4 GB),
// followed by a few bytes of picture data.
// A PNG of one pixel's data whose header declares width x height pixels of 8-bit RGBA.
QByteArray pngDeclaring(int width, int height)
{
    const QByteArray header =
        bigEndian(width) + bigEndian(height) + QByteArray("\x08\x06\0\0\0", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", QByteArray::fromHex("789c63000000010001")) + pngChunk("IEND", {});
}

QByteArray hugePngHeader()
{
    return pngDeclaring(40000, 40000);
}

// A JPEG with an application segment holding marker-like bytes, and bytes after its end.
QByteArray jpegWithMarkersInSegmentAndTrailer(QSize size)
{
    const QByteArray jpeg = encodedPicture(size, "jpeg");
    const QByteArray payload("\xFF\xD8\xFF\xDA\x00\x02\xFF\xD9 thumbnail-like", 22);
    const QByteArray segment = QByteArray("\xFF\xE1", 2) + char((payload.size() + 2) >> 8) +
                               char((payload.size() + 2) & 0xFF) + payload;
    return jpeg.left(2) + segment + jpeg.mid(2) + QByteArray("\xFF\xDA trailer", 10);
}

int liveViewers()
{
    int count = 0;
    for (QWidget *widget : QApplication::allWidgets())
        count += qobject_cast<PictureViewer *>(widget) != nullptr;
    return count;
}

// Records every viewer that is shown.
class ShowRecorder : public QObject
{
public:
    ShowRecorder() { qApp->installEventFilter(this); }
    ~ShowRecorder() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<PictureViewer *>(watched))
            shown.append(watched);
        return false;
    }
    QList<QObject *> shown;
};

} // namespace

Q_DECLARE_METATYPE(Message)

namespace {

struct RecordedMessage
{
    Message message;
    bool defaultPointer;
    QWidget *parent; // the window the box belongs to
};

} // namespace

class TestViewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void outerSizeFollowsPicture_data();
    void outerSizeFollowsPicture();
    void windowFitsTheAvailableArea_data();
    void windowFitsTheAvailableArea();
    void showsPictureUnscaledAtItsPlace_data();
    void showsPictureUnscaledAtItsPlace();
    void frameMarginsComeOffTheClientArea();
    void secondOpeningReplacesFirst();
    void loadFailureLeavesNoViewer_data();
    void loadFailureLeavesNoViewer();
    void namedPipeIsRefusedWithoutWaiting();
    void strangePicturesAreRefused_data();
    void strangePicturesAreRefused();
    void shownFormatsAreShown_data();
    void shownFormatsAreShown();
    void readThatWouldBlockFailsAtOnce_data();
    void readThatWouldBlockFailsAtOnce();
    void allocationLimitIsTheProgramsOwn();
    void relativePathStartsAtWorkingDirectory();
    void pathIsUsedWithItsLeadingSpace();
    void pathBeginningWithColonNamesAFile();
    void readerClosingTheViewerEndsIt();
    void messageBoxHasTextTitleAndNoIcon();
    void messageBoxesOfTheProgram_data();
    void messageBoxesOfTheProgram();

private:
    QString path(const QString &name) const { return dir_->filePath(name); }
    QString writePicture(const QString &name, QSize size, const QByteArray &format)
    {
        writeFile(path(name), encodedPicture(size, format));
        return path(name);
    }
    // Opens as the main window does, passing its frame margins.
    bool open(const QString &picturePath)
    {
        return open(picturePath, viewer::frameMarginsOf(mainWindow_));
    }
    bool open(const QString &picturePath, const QMargins &frame)
    {
        return host_->openViewer(picturePath, frame);
    }
    QLabel *picture1() const { return host_->viewer()->findChild<QLabel *>("Picture1"); }

    QWidget mainWindow_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ViewerHost> host_;
    QList<RecordedMessage> messages_;
    QString workingDirectory_;
};

void TestViewer::initTestCase()
{
    mainWindow_.setWindowTitle(QStringLiteral("main window"));
    mainWindow_.show();
}

void TestViewer::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    messages_.clear();
    host_ = std::make_unique<ViewerHost>(
        [this](QWidget *parent, const Message &message) {
            messages_.append({message, QGuiApplication::overrideCursor() == nullptr, parent});
        },
        &mainWindow_);
    workingDirectory_ = QDir::currentPath();
}

void TestViewer::cleanup()
{
    host_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(liveViewers(), 0);
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    QDir::setCurrent(workingDirectory_);
    dir_.reset();
}

void TestViewer::outerSizeFollowsPicture_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("client");

    // 300 x 200 pixels are 4500 x 3000 twips; the viewer is 5000 x 3800 twips outside,
    // which to the nearest pixel is 333 x 253.
    QTest::newRow("no frame") << QSize(300, 200) << QMargins() << QSize(333, 253);
    QTest::newRow("frame") << QSize(300, 200) << QMargins(2, 30, 3, 4) << QSize(328, 219);
    QTest::newRow("rounds down") << QSize(299, 199) << QMargins() << QSize(332, 252);
    QTest::newRow("one pixel") << QSize(1, 1) << QMargins() << QSize(34, 54);
    QTest::newRow("frame wider than window")
        << QSize(1, 1) << QMargins(40, 60, 0, 0) << QSize(1, 1);
}

void TestViewer::outerSizeFollowsPicture()
{
    QFETCH(QSize, picture);
    QFETCH(QMargins, frame);
    QFETCH(QSize, client);

    QCOMPARE(viewer::outerSizeTwips(QSize(4500, 3000)), QSize(5000, 3800));
    QCOMPARE(viewer::clientSizeForPicture(picture, frame), client);
}

void TestViewer::windowFitsTheAvailableArea_data()
{
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("opens");

    // A screen of 1366 x 768 at scale 1.25 has 1093 x 614 logical pixels; a panel may take
    // its top and left edges.
    const QRect laptop(0, 0, 1093, 614);
    const QRect paneled(40, 30, 1053, 584);
    QTest::newRow("fits where designed")
        << QRect(273, 98, 858, 672) << QRect(0, 0, 1280, 1024) << QRect(273, 98, 858, 672);
    QTest::newRow("fits exactly") << QRect(0, 0, 1093, 614) << laptop << QRect(0, 0, 1093, 614);
    QTest::newRow("too low: moved up")
        << QRect(273, 98, 800, 600) << laptop << QRect(273, 14, 800, 600);
    QTest::newRow("too tall: as tall as the area")
        << QRect(273, 98, 858, 672) << laptop << QRect(235, 0, 858, 614);
    QTest::newRow("too large: the whole area")
        << QRect(419, 121, 4033, 3053) << laptop << QRect(0, 0, 1093, 614);
    QTest::newRow("past the right edge: moved left")
        << QRect(419, 121, 333, 253) << QRect(0, 0, 640, 512) << QRect(307, 121, 333, 253);
    QTest::newRow("under a panel: moved into the area")
        << QRect(10, 10, 300, 200) << paneled << QRect(40, 30, 300, 200);
    QTest::newRow("too wide beside a panel")
        << QRect(0, 98, 2000, 200) << paneled << QRect(40, 98, 1053, 200);
    QTest::newRow("no screen: as wanted")
        << QRect(273, 98, 858, 672) << QRect() << QRect(273, 98, 858, 672);
}

void TestViewer::windowFitsTheAvailableArea()
{
    QFETCH(QRect, wanted);
    QFETCH(QRect, available);
    QFETCH(QRect, opens);

    QCOMPARE(screenplace::fitted(wanted, available), opens);
}

void TestViewer::showsPictureUnscaledAtItsPlace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    const QSize size(300, 200);
    QTest::newRow("png") << "picture.png" << encodedPicture(size, "png");
    QTest::newRow("jpeg") << "picture.jpg" << encodedPicture(size, "jpeg");
    QTest::newRow("progressive jpeg") << "progressive.jpg" << encodedPicture(size, "jpeg", true);
    QTest::newRow("jpeg with marker bytes in a segment and after its end")
        << "marked.jpg" << jpegWithMarkersInSegmentAndTrailer(size);
    QTest::newRow("bmp") << "picture.bmp" << encodedPicture(size, "bmp");
    QTest::newRow("gif") << "picture.gif" << encodedPicture(size, "gif");
    QTest::newRow("png named .jpg") << "disguised.jpg" << encodedPicture(size, "png");
    QTest::newRow("title mark in the name") << "a[*]b.png" << encodedPicture(size, "png");
    QTest::newRow("japanese name") << "日本の絵 1.png" << encodedPicture(size, "png");
    // Qt's reader would take it for a picture of double density, shown at half its size.
    QTest::newRow("name ending in @2x") << "picture@2x.png" << encodedPicture(size, "png");
}

void TestViewer::showsPictureUnscaledAtItsPlace()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    writeFile(path(name), bytes);

    // The viewer shows the picture it is given.
    QVERIFY(open(path(name)));
    QCOMPARE(messages_.size(), 0);
    PictureViewer *viewer = host_->viewer();
    QVERIFY(viewer);
    QCOMPARE(liveViewers(), 1);
    QVERIFY(viewer->isVisible());
    QVERIFY(viewer->isWindow());
    QCOMPARE(viewer->parentWidget(), nullptr);
    QCOMPARE(viewer->windowModality(), Qt::NonModal);
    QVERIFY(viewer->findChildren<QMenuBar *>().isEmpty());
    QCOMPARE(viewer->windowHandle()->title(), path(name));
    QCOMPARE(viewer->frameGeometry(), QRect(viewerPlace, QSize(333, 253)));
    QCOMPARE(picture1()->geometry(), QRect(picturePlace, QSize(300, 200)));
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::activeWindow(), viewer);

    // What the reader sees: each quarter where the picture has it, purple around it.
    const QImage seen = viewer->grab().toImage();
    const QPoint corners[4] = {{1, 1}, {298, 1}, {1, 198}, {298, 198}};
    for (int quarter = 0; quarter < 4; ++quarter) {
        const QColor colour = seen.pixelColor(picturePlace + corners[quarter]);
        const QColor expected = quarterColours[quarter];
        QVERIFY2(qAbs(colour.red() - expected.red()) < 24 &&
                     qAbs(colour.green() - expected.green()) < 24 &&
                     qAbs(colour.blue() - expected.blue()) < 24,
                 qPrintable(QStringLiteral("quarter %1 shows %2").arg(quarter).arg(colour.name())));
    }
    for (const QPoint margin : {QPoint(3, 3), QPoint(8 + 300 + 3, 100), QPoint(150, 8 + 200 + 3)})
        QCOMPARE(seen.pixelColor(margin), purple);
}

void TestViewer::frameMarginsComeOffTheClientArea()
{
    const QString picture = writePicture("framed.png", QSize(300, 200), "png");
    const std::pair<QMargins, QSize> cases[] = {{QMargins(4, 28, 5, 6), QSize(333 - 9, 253 - 34)},
                                                {QMargins(), QSize(333, 253)}};
    for (const auto &[frame, client] : cases) {
        QVERIFY(open(picture, frame));
        QCOMPARE(host_->viewer()->size(), client);
        QCOMPARE(picture1()->geometry(), QRect(picturePlace, QSize(300, 200)));
    }
}

void TestViewer::secondOpeningReplacesFirst()
{
    const QString first = writePicture("first.png", QSize(300, 200), "png");
    QVERIFY(open(first));
    QPointer<PictureViewer> firstViewer = host_->viewer();
    firstViewer->move(20, 30);
    firstViewer->resize(700, 600);

    QVERIFY(open(writePicture("second.bmp", QSize(120, 80), "bmp")));
    QVERIFY(firstViewer.isNull());
    QCOMPARE(liveViewers(), 1);
    QCOMPARE(host_->viewer()->windowHandle()->title(), path("second.bmp"));
    QCOMPARE(host_->viewer()->frameGeometry(), QRect(viewerPlace, QSize(153, 133)));

    // The same path again reads the file anew.
    QVERIFY(open(first));
    writeFile(first, encodedPicture(QSize(40, 50), "png"));
    QVERIFY(open(first));
    QCOMPARE(liveViewers(), 1);
    QCOMPARE(picture1()->size(), QSize(40, 50));
    QCOMPARE(host_->viewer()->frameGeometry(), QRect(viewerPlace, QSize(73, 103)));
    QCOMPARE(messages_.size(), 0);
}

void TestViewer::loadFailureLeavesNoViewer_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");    // null: write nothing
    QTest::addColumn<QString>("picturePath"); // empty: the written name
    QTest::addColumn<bool>("limitLifted");    // as QT_IMAGEIO_MAXALLOC=0 would

    const QByteArray jpeg = encodedPicture(QSize(300, 200), "jpeg");
    const QByteArray progressive = encodedPicture(QSize(300, 200), "jpeg", true);
    const QByteArray text = QStringLiteral("これは絵ではありません\r\n").toUtf8();

    QTest::newRow("missing file") << "missing.png" << QByteArray() << "" << false;
    QTest::newRow("jpeg cut in its header") << "cut.jpg" << jpeg.left(120) << "" << false;
    QTest::newRow("jpeg cut in its picture data")
        << "cut.jpg" << jpeg.left(jpeg.size() * 2 / 3) << "" << false;
    QTest::newRow("jpeg cut before its end marker") << "cut.jpg" << jpeg.chopped(2) << "" << false;
    QTest::newRow("progressive jpeg cut between scans")
        << "cut.jpg" << progressive.left(progressive.size() * 2 / 3) << "" << false;
    QTest::newRow("text named .jpg") << "text.jpg" << text << "" << false;
    QTest::newRow("text named .png") << "text.png" << text << "" << false;
    QTest::newRow("empty file") << "empty.gif" << QByteArray("") << "" << false;
    QTest::newRow("png declaring 40000 x 40000") << "huge.png" << hugePngHeader() << "" << false;
    QTest::newRow("png declaring 40000 x 40000, Qt's limit lifted")
        << "huge.png" << hugePngHeader() << "" << true;
    // 144 MB on screen: over the program's limit of 128 MB, under Qt's default of some
    // versions.
    QTest::newRow("png declaring 6000 x 6000")
        << "large.png" << pngDeclaring(6000, 6000) << "" << false;
    // Qt's BMP and GIF decoders show what there is of a file cut short over black.
    const QByteArray bmp = encodedPicture(QSize(120, 80), "bmp");
    const QByteArray gif = encodedPicture(QSize(120, 80), "gif");
    for (const int percent : {50, 90, 99}) {
        QTest::addRow("bmp cut at %d%%", percent)
            << "cut.bmp" << bmp.first(bmp.size() * percent / 100) << "" << false;
        QTest::addRow("gif cut at %d%%", percent)
            << "cut.gif" << gif.first(gif.size() * percent / 100) << "" << false;
    }
    QTest::newRow("bmp one byte short") << "cut.bmp" << bmp.chopped(1) << "" << false;
    QTest::newRow("gif without its trailer") << "cut.gif" << gif.chopped(1) << "" << false;
    QTest::newRow("directory") << "folder.png/inside.png" << encodedPicture(QSize(8, 8), "png")
                               << "folder.png" << false;
    QTest::newRow("name without its suffix")
        << "nosuffix.png" << encodedPicture(QSize(8, 8), "png") << "nosuffix" << false;
}

void TestViewer::loadFailureLeavesNoViewer()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, picturePath);
    QFETCH(bool, limitLifted);
    if (!bytes.isNull())
        writeFile(path(name), bytes);
    const QString failing = path(picturePath.isEmpty() ? name : picturePath);

    QVERIFY(open(writePicture("before.png", QSize(30, 20), "png")));
    QPointer<PictureViewer> before = host_->viewer();
    ShowRecorder shows;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const int qtLimit = QImageReader::allocationLimit();
    if (limitLifted)
        QImageReader::setAllocationLimit(0);

    const bool opened = open(failing);
    QImageReader::setAllocationLimit(qtLimit);
    QVERIFY(!opened);
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(messages_[0].message.text, loadFailedText);
    QCOMPARE(messages_[0].message.title, QStringLiteral("エラー"));
    QCOMPARE(messages_[0].message.icon, QMessageBox::NoIcon);
    QVERIFY2(messages_[0].defaultPointer, "the hourglass is still up under the message");
    QCOMPARE(messages_[0].parent, &mainWindow_);
    QVERIFY(before.isNull());
    QCOMPARE(host_->viewer(), nullptr);
    QCOMPARE(liveViewers(), 0);
    QVERIFY(shows.shown.isEmpty());
}

void TestViewer::strangePicturesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("format");
    for (const strangepictures::StrangePicture &p : strangepictures::refused())
        QTest::newRow(p.name) << p.bytes << p.format;
}

// SVG, SVGZ and the formats not shown are refused with the load-failure message, their format
// named to check, whether or not a plugin of Qt reads them; so are BMP files whose header
// does not tell their data whole from cut short, or declares more than 64 bits count.
void TestViewer::strangePicturesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    const QString file = path(QString::fromLatin1(QTest::currentDataTag()));
    writeFile(file, bytes);
    if (format == u"ICNS"_qs)
        QVERIFY2(!QImageReader(file).read().isNull(), "Qt cannot read ICNS here: no test");

    QVERIFY(!open(file));
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(messages_[0].message.text, loadFailedText);
    QCOMPARE(host_->viewer(), nullptr);
    QString refused = u"stale"_qs;
    QVERIFY(!viewer::loadPicture(file, &refused));
    QCOMPARE(refused, format);
}

void TestViewer::shownFormatsAreShown_data()
{
    QTest::addColumn<QByteArray>("bytes");
    for (const strangepictures::StrangePicture &p : strangepictures::shown())
        QTest::newRow(p.name) << p.bytes;
}

// A run-length BMP that gives its data's size, the formats of the image-format plugins, and
// pictures whose names suggest a format not shown are shown at their own size.
void TestViewer::shownFormatsAreShown()
{
    QFETCH(QByteArray, bytes);
    const QString file = path(QString::fromLatin1(QTest::currentDataTag()));
    writeFile(file, bytes);
    QString refused = u"stale"_qs;
    const std::optional<QImage> picture = viewer::loadPicture(file, &refused);
    QVERIFY(picture);
    QCOMPARE(refused, QString());
    QImageReader byContent(file);
    byContent.setDecideFormatFromContent(true);
    QCOMPARE(picture->size(), byContent.size());
    QVERIFY(open(file));
    QCOMPARE(messages_.size(), 0);
    QCOMPARE(picture1()->pixmap().size(), picture->size());
}

void TestViewer::readThatWouldBlockFailsAtOnce_data()
{
    QTest::addColumn<qint64>("bytesBeforeBlock");
    QTest::newRow("at the first read") << qint64(0);
    QTest::newRow("inside the picture data") << qint64(200);
}

// A picture file whose read would block (a kernel file that looks ordinary) is read as the
// dictionary is, on a non-blocking descriptor: the read fails and the viewer says so.
void TestViewer::readThatWouldBlockFailsAtOnce()
{
    QFETCH(qint64, bytesBeforeBlock);
    const QString blocking = writePicture("blocking.png", QSize(120, 80), "png");
    {
        const BlockingReads block(bytesBeforeBlock);
        QVERIFY(!open(blocking));
        QVERIFY(pictureReads.reads > 0);
        QCOMPARE(pictureReads.blockingDescriptors, 0);
    }
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(messages_[0].message.text, loadFailedText);
    QCOMPARE(liveViewers(), 0);
    // Read as usual, the same file shows.
    QVERIFY(open(blocking));
}

// The limit is the program's own, set on every load: over it, a picture is refused before
// Qt's own check would warn on standard error.
void TestViewer::allocationLimitIsTheProgramsOwn()
{
    QImageReader::setAllocationLimit(512);
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { warnings << text; });
    writeFile(path("large.png"), pngDeclaring(6000, 6000));
    const bool openedLarge = open(path("large.png"));
    qInstallMessageHandler(previous);
    QVERIFY(!openedLarge);
    QCOMPARE(QImageReader::allocationLimit(), viewer::pictureAllocationLimitMegabytes);
    QCOMPARE(warnings, QStringList());
    QVERIFY(open(writePicture("small.png", QSize(30, 20), "png")));
}

void TestViewer::namedPipeIsRefusedWithoutWaiting()
{
    // Opening a pipe for reading waits for a writer that never comes.
    const QString pipe = path("pipe.png");
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(!open(pipe));
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(liveViewers(), 0);
}

void TestViewer::relativePathStartsAtWorkingDirectory()
{
    writePicture("pictures/relative.png", QSize(40, 30), "png");
    QVERIFY(QDir::setCurrent(dir_->path()));

    QVERIFY(open(QStringLiteral("pictures/relative.png")));
    QCOMPARE(picture1()->size(), QSize(40, 30));
    QCOMPARE(host_->viewer()->windowHandle()->title(), QStringLiteral("pictures/relative.png"));

    QVERIFY(QDir::setCurrent(path("pictures")));
    QVERIFY(!open(QStringLiteral("pictures/relative.png")));
    QCOMPARE(messages_.size(), 1);
}

void TestViewer::pathIsUsedWithItsLeadingSpace()
{
    writePicture("spaced.png", QSize(40, 30), "png");
    QVERIFY(QDir::setCurrent(dir_->path()));

    QVERIFY(!open(QStringLiteral(" spaced.png")));
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(host_->viewer(), nullptr);

    writePicture(" spaced.png", QSize(50, 20), "png");
    QVERIFY(open(QStringLiteral(" spaced.png")));
    QCOMPARE(picture1()->size(), QSize(50, 20));
    QCOMPARE(host_->viewer()->windowHandle()->title(), QStringLiteral(" spaced.png"));
    QCOMPARE(messages_.size(), 1);
}

void TestViewer::pathBeginningWithColonNamesAFile()
{
    // Qt's own widgets carry pictures among their built-in resources, named from ":/".
    QDirIterator resources(QStringLiteral(":/"), {QStringLiteral("*.png")}, QDir::Files,
                           QDirIterator::Subdirectories);
    if (!resources.hasNext())
        QSKIP("no built-in picture resource to mistake for a file");
    const QString resource = resources.next();
    QVERIFY(QDir::setCurrent(dir_->path()));

    QVERIFY(!open(resource));
    QCOMPARE(messages_.size(), 1);

    // A folder named ":" in the working directory.
    writeFile(dir_->path() + u'/' + resource, encodedPicture(QSize(21, 13), "png"));
    QVERIFY(open(resource));
    QCOMPARE(picture1()->size(), QSize(21, 13));
}

void TestViewer::readerClosingTheViewerEndsIt()
{
    QVERIFY(open(writePicture("closed.png", QSize(30, 20), "png")));
    QPointer<PictureViewer> viewer = host_->viewer();
    QVERIFY(viewer->close());
    QCOMPARE(host_->viewer(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(viewer.isNull());

    QVERIFY(open(path("closed.png")));
    viewer = host_->viewer();
    host_->closeViewer();
    QVERIFY(viewer.isNull());
    QCOMPARE(host_->viewer(), nullptr);
}

void TestViewer::messageBoxHasTextTitleAndNoIcon()
{
    QVERIFY(!open(path("missing.jpg")));
    QCOMPARE(messages_.size(), 1);
    const auto box = makeMessageBox(messages_[0].message);
    QCOMPARE(box->text(), loadFailedText);
    QCOMPARE(box->windowTitle(), QStringLiteral("エラー"));
    QCOMPARE(box->icon(), QMessageBox::NoIcon);
    QCOMPARE(box->standardButtons(), QMessageBox::Ok);
}

// The one message box of the program, for the main window's messages as for the viewer's:
// a warning's empty title stays empty rather than becoming the program's name, and a text
// is shown as it stands, never as markup.
void TestViewer::messageBoxesOfTheProgram_data()
{
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("title");

    QTest::newRow("warning") << warningMessage(QStringLiteral("該当するものがありません"))
                             << QStringLiteral(" ");
    QTest::newRow("error") << errorMessage(QStringLiteral("辞書読み込みに失敗しました"))
                           << QStringLiteral("エラー");
    QTest::newRow("text that looks like markup")
        << errorMessage(QStringLiteral("<b>pics/a.png</b>")) << QStringLiteral("エラー");
}

void TestViewer::messageBoxesOfTheProgram()
{
    QFETCH(Message, message);
    QFETCH(QString, title);
    const auto box = makeMessageBox(message, &mainWindow_);
    QCOMPARE(box->text(), message.text);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->windowTitle(), title);
    QCOMPARE(box->icon(), message.icon);
    QCOMPARE(box->standardButtons(), QMessageBox::Ok);
    QCOMPARE(box->parentWidget(), &mainWindow_);
}

QTEST_MAIN(TestViewer)
#include "pictureviewer_test.moc"
