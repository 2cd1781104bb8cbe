// The layout rules in twips, without a window.

#include "mainwindow/modelayout.h"
#include "placeprinter.h"

#include <QTest>

using namespace modelayout;

// The data rows carry a Variant inside a QVariant, and this registers the enum with that system.
Q_DECLARE_METATYPE(modelayout::Variant)

class ModeLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds a data slot by the test's name plus _data and runs the test once for each row,
    // so the two names must change together.
    void modeLayoutPlaces_data();
    void modeLayoutPlaces();
    void laterStepsReadWhatTheHitListReports();
    void smallWindowGivesNoNegativeSize();
    void coverScreen_data();
    void coverScreen();
    void hitListHeightByHits_data();
    void hitListHeightByHits();
    void underHitListFollowsTheReportedHeight_data();
    void underHitListFollowsTheReportedHeight();
    void twipsToPixels_data();
    void twipsToPixels();
};

// The worked example: W = 13000, H = 10000, every control reporting what was set.
void ModeLayoutTest::modeLayoutPlaces_data()
{
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<QString>("control");
    QTest::addColumn<Place>("expected");

    for (Variant variant : {Variant::Headword, Variant::Body}) {
        const char *name = variant == Variant::Headword ? "headword" : "body";
        const bool body = variant == Variant::Body;
        auto row = [&](const char *control, Place place) {
            // The row name joins variant and control, as in "headword List1", so that a failure
            // says which of the twelve places is off.
            QTest::addRow("%s %s", name, control) << variant << QString(control) << place;
        };
        // The height is (10000 - 2500) / 2 = 3750, so the list ends at 700 + 3750 = 4450, where
        // the two bars below start.
        row("List1", {360, 700, 12300, 3750});
        // The text box starts under the 60-twip bar, at 4450 + 60 = 4510, and its height of 3490
        // brings it to H - 2000 = 8000, the top of the two lower lists.
        row("Text1", {360, 4510, 12300, 3490});
        // The lower lists end at 8000 + 1160 = 9160, which is H - 840. In the headword variant
        // this one ends at 360 + 6140 = 6500, exactly where List4 begins; the body variant has its
        // own widths for both.
        row("List2", {360, 8000, body ? 12000.0 : 6140.0, 1160});
        row("List4", {6500, 8000, body ? 6140.0 : 6150.0, 1160});
        row("Image2", {360, 4450, 12300, 60});
        row("Picture2", {360, 4450, 12300, 60});
    }
}

void ModeLayoutTest::modeLayoutPlaces()
{
    QFETCH(Variant, variant);
    QFETCH(QString, control);
    QFETCH(Place, expected);

    const ModeLayout layout = modeLayout(13000, 10000, variant);
    const std::map<QString, Place> places = {
        {"List1", layout.hitList},      {"Text1", layout.bodyView},
        {"List2", layout.relatedList},  {"List4", layout.pictureList},
        {"Image2", layout.splitterBar}, {"Picture2", layout.trackingBar}};
    // at() throws for a control name that the map lacks, so a misspelt row cannot pass by
    // comparing with a default Place.
    QCOMPARE(places.at(control), expected);
}

// With H = 10007 the hit list is asked for 3753.5 twips but reports 3750 (250 pixels):
// everything under it must stand on 3750, and the lists still end at H - 840.
void ModeLayoutTest::laterStepsReadWhatTheHitListReports()
{
    const double H = 10007;
    const ModeLayout layout = modeLayout(13000, H, Variant::Headword, wholePixels);
    // The layout keeps the height that was asked for; the rounded one shows only in the places
    // computed after it.
    QCOMPARE(layout.hitList.height, 3753.5);
    QCOMPARE(layout.bodyView.top, 700 + 3750 + 60.0);
    QCOMPARE(layout.splitterBar.top, 700 + 3750.0);
    QCOMPARE(layout.trackingBar.top, 700 + 3750.0);
    // The body text box ends 2000 twips above the lower edge, to the pixel.
    QVERIFY(qAbs(wholePixels(layout.bodyView.top) + wholePixels(layout.bodyView.height) -
                 (H - 2000)) < 15);
    QCOMPARE(layout.relatedList.top, layout.pictureList.top);
    // The tolerance is one pixel, 15 twips, since a height rounded to whole pixels can miss the
    // exact edge by less than that.
    QVERIFY(qAbs(layout.relatedList.top + layout.relatedList.height - (H - 840)) < 15);
}

void ModeLayoutTest::smallWindowGivesNoNegativeSize()
{
    const ModeLayout layout = modeLayout(600, 2000, Variant::Body);
    for (const Place &place : {layout.hitList, layout.bodyView, layout.relatedList,
                               layout.pictureList, layout.splitterBar}) {
        QVERIFY(place.width >= 0);
        QVERIFY(place.height >= 0);
    }
    // Eleven hits select the height that depends on the window: (2000 - 2500) / 2 = -250, which
    // must come back as 0. QCOMPARE on doubles is relative, so against 0.0 it accepts no small
    // remainder.
    QCOMPARE(hitListHeight(11, 2000), 0.0);
    // The text box would start at 700 + 1100 + 60 = 1860 but has to end at 3000 - 2000 = 1000, so
    // no height is left.
    QCOMPARE(underHitList(1100, 3000).bodyViewHeight, 0.0);
}

void ModeLayoutTest::coverScreen_data()
{
    QTest::addColumn<double>("W");
    QTest::addColumn<double>("H");
    QTest::addColumn<Place>("picture");
    QTest::addColumn<Place>("label");

    // The picture is centred across the window, (12840 - 6015) / 2 = 3412.5, and the half twip is
    // kept. Down the window it stands 500 above the centred position: (9705 - 6255) / 2 - 500 =
    // 1225.
    QTest::newRow("design client area with a 345-twip menu bar")
        << 12840.0 << 9705.0 << Place{3412.5, 1225, 6015, 6255} << Place{2092.5, 7680, 8655, 240};
    // An odd width less the odd picture width halves evenly: (13001 - 6015) / 2 = 3493.
    QTest::newRow("odd size") << 13001.0 << 10001.0 << Place{3493, 1373, 6015, 6255}
                              << Place{2173, 7828, 8655, 240};
}

void ModeLayoutTest::coverScreen()
{
    QFETCH(double, W);
    QFETCH(double, H);
    QFETCH(Place, picture);
    QFETCH(Place, label);

    const CoverLayout layout = coverLayout(W, H);
    QCOMPARE(layout.coverPicture, picture);
    QCOMPARE(layout.versionLabel, label);
    // The gap between picture and label is the same 200 twips at both window sizes.
    QCOMPARE(layout.versionLabel.top - (layout.coverPicture.top + layout.coverPicture.height),
             200.0);
}

void ModeLayoutTest::hitListHeightByHits_data()
{
    QTest::addColumn<int>("hitCount");
    QTest::addColumn<double>("height");

    // The test passes 9360 as a literal, so this value must stay equal to it.
    const double H = 9360;
    // The counts sit on both sides of each step: 3 and 4, 7 and 8, 10 and 11. From 11 hits on, the
    // height follows the window, (9360 - 2500) / 2 = 3430, and 5001 hits change nothing more.
    for (auto [hitCount, height] :
         std::initializer_list<std::pair<int, double>>{{0, 1100},
                                                       {3, 1100},
                                                       {4, 2100},
                                                       {7, 2100},
                                                       {8, 3200},
                                                       {10, 3200},
                                                       {11, (H - 2500) / 2},
                                                       {5001, 3430}})
        QTest::addRow("%d hits", hitCount) << hitCount << height;
}

void ModeLayoutTest::hitListHeightByHits()
{
    QFETCH(int, hitCount);
    QFETCH(double, height);
    QCOMPARE(hitListHeight(hitCount, 9360), height);
}

void ModeLayoutTest::underHitListFollowsTheReportedHeight_data()
{
    // L is the height that the hit list reports, which can differ from the one asked for.
    QTest::addColumn<double>("L");
    QTest::addColumn<double>("H");
    QTest::addColumn<double>("bodyViewTop");
    QTest::addColumn<double>("bodyViewHeight");

    // The top is 700 + 1100 + 60 = 1860, and 9360 - 2000 - 1860 leaves 5500 for the height.
    QTest::newRow("1100 in 9360") << 1100.0 << 9360.0 << 1860.0 << 5500.0;
    QTest::newRow("3430 in 9360") << 3430.0 << 9360.0 << 4190.0 << 3170.0;
    QTest::newRow("2100 in 10000") << 2100.0 << 10000.0 << 2860.0 << 5140.0;
}

void ModeLayoutTest::underHitListFollowsTheReportedHeight()
{
    QFETCH(double, L);
    QFETCH(double, H);
    QFETCH(double, bodyViewTop);
    QFETCH(double, bodyViewHeight);

    const UnderHitList under = underHitList(L, H);
    QCOMPARE(under.bodyViewTop, bodyViewTop);
    QCOMPARE(under.bodyViewHeight, bodyViewHeight);
    // A taller hit list takes its space from the text box, whose lower edge stays put. This holds
    // only while there is room; once the height is held at 0, the sum no longer reaches H - 2000.
    QCOMPARE(under.bodyViewTop + under.bodyViewHeight, H - 2000);
    QCOMPARE(under.splitterBarTop, 700 + L);
    QCOMPARE(under.splitterBarHeight, 60.0);
    QCOMPARE(under.trackingBarTop, 700 + L);
}

void ModeLayoutTest::twipsToPixels_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<int>("pixels");

    QTest::newRow("whole") << 12840.0 << 856;
    QTest::newRow("half a pixel") << 3412.5 << 228;                    // 227.5 rounds up
    QTest::newRow("half a pixel above the window") << -3412.5 << -228; // away from zero
    // A pixel is 15 twips, and 3753.5 / 15 is about 250.23, so this one rounds down.
    QTest::newRow("above half") << 3753.5 << 250;
    QTest::newRow("60 twips") << 60.0 << 4;
    // 200 / 15 is about 13.33, which gives 13.
    QTest::newRow("200 twips") << 200.0 << 13;
}

void ModeLayoutTest::twipsToPixels()
{
    QFETCH(double, twips);
    QFETCH(int, pixels);
    QCOMPARE(toPixels(twips), pixels);
}

// No application object is created, so these tests must stay plain arithmetic without widgets.
QTEST_APPLESS_MAIN(ModeLayoutTest)
#include "modelayout_test.moc"
