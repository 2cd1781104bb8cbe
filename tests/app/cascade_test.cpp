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

// Each program takes the lowest place that no running one holds, and gives it back when it
// ends; a folder that cannot be used gives the design place.
TEST(Cascade, PlacesAreTakenLowestFirstAndGivenBack)
{
    const QTemporaryDir dir;
    auto first = std::make_unique<cascade::Place>(dir.path());
    auto second = std::make_unique<cascade::Place>(dir.path());
    const cascade::Place third(dir.path());
    EXPECT_EQ(first->number(), 0);
    EXPECT_EQ(second->number(), 1);
    EXPECT_EQ(third.number(), 2);

    first.reset();
    const cascade::Place fourth(dir.path());
    EXPECT_EQ(fourth.number(), 0) << "the first program's place is free again";
    second.reset();
    EXPECT_EQ(cascade::Place(dir.path()).number(), 1);

    EXPECT_EQ(cascade::Place(dir.filePath("missing")).number(), 0);
    EXPECT_EQ(cascade::Place(QString()).number(), 0);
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
