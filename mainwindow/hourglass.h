#pragma once

#include <QCursor>
#include <QGuiApplication>

// The hourglass pointer over the whole program for the lifetime of this object: a scan
// runs inside its scope, and every path out of the scope, a failure included, restores
// the pointer before any message box appears.
class Hourglass
{
public:
    Hourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QGuiApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
};
