// The places of the windows of programs running side by side: which place a program takes,
// and where its window stands for it.

#include "app/cascade.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

namespace {

std::ostream &operator<<(std::ostream &out, QPoint point)
{
    return out << '(' << point.x() << ", " << point.y() << ')';
}

} // namespace

// Each program takes the lowest place that no running one on its display holds, and gives it
// back when it ends; a folder that cannot be used gives the design place.
TEST(Cascade, PlacesAreTakenLowestFirstAndGivenBack)
{
    const QTemporaryDir dir;
    const QString display = QStringLiteral("xcb :99");
    auto first = std::make_unique<cascade::Place>(dir.path(), display);
    auto second = std::make_unique<cascade::Place>(dir.path(), display);
    const cascade::Place third(dir.path(), display);
    EXPECT_EQ(first->number(), 0);
    EXPECT_EQ(second->number(), 1);
    EXPECT_EQ(third.number(), 2);

    first.reset();
    const cascade::Place fourth(dir.path(), display);
    EXPECT_EQ(fourth.number(), 0) << "the first program's place is free again";
    second.reset();
    EXPECT_EQ(cascade::Place(dir.path(), display).number(), 1);

    // Programs on another display do not take these places, nor these theirs.
    const cascade::Place elsewhere(dir.path(), QStringLiteral("xcb :7"));
    EXPECT_EQ(elsewhere.number(), 0);
    EXPECT_EQ(cascade::Place(dir.path(), QStringLiteral("xcb localhost:10.0")).number(), 0);
    EXPECT_EQ(cascade::Place(dir.path(), display).number(), 1);

    EXPECT_EQ(cascade::Place(dir.filePath("missing"), display).number(), 0);
    EXPECT_EQ(cascade::Place(QString(), display).number(), 0);
}

// The display that places are counted on: the server Qt is told of, or else the
// environment's.
TEST(Cascade, TheDisplayIsTheServerTheWindowsGoTo)
{
    qputenv("DISPLAY", ":42");
    qputenv("WAYLAND_DISPLAY", "wayland-1");
    EXPECT_EQ(cascade::Place::displayName(QStringLiteral("xcb"), {}), QStringLiteral("xcb :42"));
    EXPECT_EQ(cascade::Place::displayName(QStringLiteral("xcb"), {"-display", ":5"}),
              QStringLiteral("xcb :5"));
    EXPECT_EQ(cascade::Place::displayName(QStringLiteral("xcb"), {"-style", "fusion"}),
              QStringLiteral("xcb :42"));
    EXPECT_EQ(cascade::Place::displayName(QStringLiteral("wayland"), {}),
              QStringLiteral("wayland wayland-1"));
    // A display name with a "/" still makes one file name.
    const QTemporaryDir dir;
    EXPECT_EQ(cascade::Place(dir.path(), QStringLiteral("xcb /tmp/.X11-unix/X3")).number(), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// A window steps down and right from the design place, one step a place, and starts again
// from the design place where the next step would take its frame off the available area.
TEST(Cascade, WindowsStepDownAndRightWithinTheScreen)
{
    const QPoint design(273, 98);
    const QSize frame(804, 600); // room for 70 pixels below it: steps 0, 1 and 2
    const QRect screen(0, 0, 1366, 768);
    const struct
    {
        int number;
        QSize frame;
        QPoint expected;
    } cases[] = {
        {0, frame, design},
        {1, frame, design + QPoint(32, 32)},
        {2, frame, design + QPoint(64, 64)},
        {3, frame, design},
        {4, frame, design + QPoint(32, 32)},
        // Room for 30 pixels: no step fits.
        {1, QSize(804, 640), design},
        // Larger than the screen.
        {5, QSize(2000, 1500), design},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cascade::placeFor(design, c.number, c.frame, screen), c.expected)
            << "place " << c.number << ", frame " << c.frame.width() << 'x' << c.frame.height();
}
