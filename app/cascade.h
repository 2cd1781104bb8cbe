#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// Where a second running program opens its main window. The first opens at the design place;
// each further one a step lower and further right (a cascade), so that it never hides the
// one before exactly and both title bars show. The programs running for one user tell each
// other apart by numbered places: each holds one for as long as it runs.
namespace cascade {

// The step between two windows of the cascade, in pixels: about a title bar's height.
inline constexpr int step = 32;
// The places counted; a program that finds every one taken opens at the design place.
inline constexpr int places = 64;

// The lowest place number that no running program on the same display holds, held until
// the object is destroyed: 0 when no other program runs there. A place is an advisory lock on
// a file "window-DISPLAY-N.lock" in folder (the user's runtime folder: see inRuntimeFolder),
// which the kernel releases when the process ends, however it ends; the files are empty and
// stay. display names the screen the windows share (see displayName): windows on two X
// servers never hide each other. Where the folder cannot be used, the place is 0.
class Place
{
public:
    Place(const QString &folder, const QString &display);
    ~Place();
    Place(const Place &) = delete;
    Place &operator=(const Place &) = delete;

    int number() const { return number_; }

    // The folder for the places: "quelvora" in the user's runtime folder, made if needed;
    // empty when there is none.
    static QString inRuntimeFolder();

    // The display the program's windows go to: the platform's name and the server's
    // address ("xcb :99"), from the -display argument given to Qt or else from the
    // environment.
    static QString displayName(const QString &platform, const QList<QByteArray> &qtArguments);

private:
    int fd_ = -1;
    int number_ = 0;
};

// The top-left corner of a window of frameSize for place number, from designPlace: number
// steps lower and further right, counted again from the design place where the window would
// leave available. Place 0, and a window that fits no step, are at the design place.
QPoint placeFor(QPoint designPlace, int number, QSize frameSize, const QRect &available);

} // namespace cascade
