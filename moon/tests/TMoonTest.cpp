#include <QtTest>

#include <functional>

#include <QAccessible>

#include "moon/core/Astronomy.h"
#include "moon/core/MoonDrawing.h"
#include "moon/tests/MoonTestSupport.h"
#include "moon/ui/MoonPictures.h"
#include "moon/ui/TMoon.h"

using namespace moon;
using moon::test_support::at;

namespace {

const QRgb kBlack = qRgb(0, 0, 0);

// The stored picture with every disc pixel for which `dark` holds painted black.
QImage expectedDrawing(TMoonSize size, const std::function<bool(int x, int y, int half)>& dark)
{
    const MoonSizeRow& row = MoonSizeInfo(size);
    QImage image = MoonPictureResource(QLatin1String(row.picture)).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < row.height; ++y)
        for (int x = 0; x < row.width; ++x)
            if (InMoonDisc(row, x, y) && dark(x - row.centreX, y, DiscHalfWidth(row.radius, y - row.centreY)))
                image.setPixel(x, y, kBlack);
    return image;
}

QString firstDifference(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2 instead of %3x%4")
            .arg(actual.width()).arg(actual.height()).arg(expected.width()).arg(expected.height());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("pixel %1,%2 is %3 instead of %4")
                    .arg(x).arg(y).arg(actual.pixel(x, y), 8, 16).arg(expected.pixel(x, y), 8, 16);
    return QString();
}

#define COMPARE_IMAGES(actual, expected) QCOMPARE(firstDifference((actual).convertToFormat(QImage::Format_ARGB32), expected), QString())

}  // namespace

class TMoonTest : public QObject {
    Q_OBJECT

private slots:
    void picturesAndMasksCoverExactlyTheDiscOfTheSizeTable();
    void drawsThePrincipalPhasesPixelByPixel_data();
    void drawsThePrincipalPhasesPixelByPixel();
    void anyDateIsTheStoredPictureUnderTheShadowSpans();
    void changingSizeOrDateRedrawsFromTheStoredPicture();
    void creationDrawsNowWithoutMarkingTheDateStored();
    void assigningAPictureIsIgnored();
    void carriedByAnotherWindow();
    void iconFollowsTheSystemIconSize_data();
    void iconFollowsTheSystemIconSize();
    void iconOfA48PixelSystemHoldsTheSmallDrawingTopLeft();
};

void TMoonTest::picturesAndMasksCoverExactlyTheDiscOfTheSizeTable()
{
    for (TMoonSize size : {ms64, ms32, ms16}) {
        const MoonSizeRow& row = MoonSizeInfo(size);
        const QImage picture = MoonPictureResource(QLatin1String(row.picture));
        const QImage mask = MoonPictureResource(QLatin1String(row.mask));
        QCOMPARE(picture.size(), QSize(row.width, row.height));
        QCOMPARE(mask.size(), QSize(row.width, row.height));
        QCOMPARE(mask.depth(), 1);
        for (int y = 0; y < row.height; ++y)
            for (int x = 0; x < row.width; ++x) {
                const bool disc = InMoonDisc(row, x, y);
                QVERIFY2((mask.pixelIndex(x, y) == 1) == disc, qPrintable(QStringLiteral("%1 mask %2,%3").arg(row.mask).arg(x).arg(y)));
                QCOMPARE(qAlpha(picture.pixel(x, y)) == 255, disc);
                if (disc)  // a lit pixel never reads as shadow
                    QVERIFY(qGray(picture.pixel(x, y)) > 40);
            }
    }
    QVERIFY(MoonPictureResource(QStringLiteral("MOON_HUGE")).isNull());
}

void TMoonTest::drawsThePrincipalPhasesPixelByPixel_data()
{
    QTest::addColumn<double>("moment");
    QTest::addColumn<int>("phase");  // 0 new, 1 first quarter, 2 full waxing, 3 last quarter, 4 full waning

    // New and full moons at eclipses, where the Moon stands close to the ecliptic and the
    // phase angle comes within a fraction of a degree of 180 and 0.
    const common::Moment eclipsedSun = NextPhase(mpNew, at(2024, 4, 1));     // 8 April 2024
    const common::Moment eclipsedMoon = NextPhase(mpFull, at(2025, 3, 1));   // 14 March 2025
    const common::Moment from = at(2026, 11, 1);
    QTest::newRow("new moon") << eclipsedSun << 0;
    QTest::newRow("first quarter") << NextPhase(mpFirstQuarter, from) << 1;
    QTest::newRow("just before full") << eclipsedMoon - 0.05 << 2;
    QTest::newRow("last quarter") << NextPhase(mpLastQuarter, from) << 3;
    QTest::newRow("just after full") << eclipsedMoon + 0.05 << 4;
}

void TMoonTest::drawsThePrincipalPhasesPixelByPixel()
{
    QFETCH(double, moment);
    QFETCH(int, phase);
    const std::function<bool(int, int, int)> rules[] = {
        [](int, int, int) { return true; },
        [](int dx, int, int) { return dx <= 0; },
        [](int dx, int, int half) { return dx == -half; },
        [](int dx, int, int) { return dx >= 0; },
        [](int dx, int, int half) { return dx == half; },
    };
    TMoon moonImage;
    for (TMoonSize size : {ms64, ms32, ms16}) {
        moonImage.SetMoonSize(size);
        moonImage.SetDate(moment);
        COMPARE_IMAGES(moonImage.Picture(), expectedDrawing(size, rules[phase]));
    }
}

void TMoonTest::anyDateIsTheStoredPictureUnderTheShadowSpans()
{
    TMoon moonImage;
    for (common::Moment t = at(2026, 1, 1); t < at(2026, 2, 1); t += 2.3) {
        moonImage.SetDate(t);
        QCOMPARE(moonImage.Angle(), NormalizeDegrees(MoonPhaseAngle(t)));
        const MoonSizeRow& row = MoonSizeInfo(ms64);
        QImage expected = MoonPictureResource(QLatin1String(row.picture)).convertToFormat(QImage::Format_ARGB32);
        for (const ShadowSpan& s : ShadowSpans(moonImage.Angle(), row.centreX, row.centreY, row.radius))
            for (int x = s.xBegin; x < s.xEnd; ++x)
                expected.setPixel(x, s.y, kBlack);
        COMPARE_IMAGES(moonImage.Picture(), expected);
    }
}

void TMoonTest::changingSizeOrDateRedrawsFromTheStoredPicture()
{
    TMoon moonImage;
    moonImage.SetMoonSize(ms32);
    QCOMPARE(moonImage.size(), QSize(32, 32));
    moonImage.SetDate(LastPhase(mpNew, at(2026, 12, 7)));
    const common::Moment full = NextPhase(mpFull, at(2025, 3, 1)) - 0.05;
    moonImage.SetDate(full);  // no shadow of the new moon may be left
    COMPARE_IMAGES(moonImage.Picture(), expectedDrawing(ms32, [](int dx, int, int half) { return dx == -half; }));
    moonImage.SetMoonSize(ms16);
    QCOMPARE(moonImage.size(), QSize(16, 16));
    COMPARE_IMAGES(moonImage.Picture(), expectedDrawing(ms16, [](int dx, int, int half) { return dx == -half; }));
    QCOMPARE(moonImage.Date(), full);
}

void TMoonTest::creationDrawsNowWithoutMarkingTheDateStored()
{
    TMoon moonImage;
    QCOMPARE(moonImage.MoonSize(), ms64);
    QCOMPARE(moonImage.size(), QSize(64, 64));
    QVERIFY(!moonImage.DateStored());
    QVERIFY(moonImage.Date() > at(2020, 1, 1));
    QVERIFY(moonImage.Angle() >= 0 && moonImage.Angle() < 360);
    moonImage.SetDate(at(2000, 1, 6));
    QVERIFY(moonImage.DateStored());
}

void TMoonTest::assigningAPictureIsIgnored()
{
    TMoon moonImage;
    moonImage.SetDate(NextPhase(mpFirstQuarter, at(2026, 11, 1)));
    const QImage before = moonImage.Picture();
    QImage other(64, 64, QImage::Format_ARGB32);
    other.fill(Qt::red);
    moonImage.SetPicture(other);
    COMPARE_IMAGES(moonImage.Picture(), before.convertToFormat(QImage::Format_ARGB32));
}

void TMoonTest::carriedByAnotherWindow()
{
    // The way the agenda window's calendar panel carries one.
    QWidget host;
    auto* moonImage = new TMoon(&host);
    moonImage->SetMoonSize(ms32);
    moonImage->SetDate(NextPhase(mpLastQuarter, at(2026, 11, 1)));
    moonImage->setToolTip(QStringLiteral(" Fase da lua na data selecionada"));
    host.resize(200, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(moonImage->size(), QSize(32, 32));
    QVERIFY(moonImage->DateStored());
    COMPARE_IMAGES(moonImage->grab().toImage(), expectedDrawing(ms32, [](int dx, int, int) { return dx >= 0; }));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(moonImage);
    QVERIFY(!face->text(QAccessible::Name).isEmpty());
    QCOMPARE(face->text(QAccessible::Description), QStringLiteral(" Fase da lua na data selecionada"));
}

void TMoonTest::iconFollowsTheSystemIconSize_data()
{
    QTest::addColumn<QSize>("iconSize");
    QTest::addColumn<int>("moonSize");
    QTest::newRow("16") << QSize(16, 16) << int(ms16);
    QTest::newRow("32") << QSize(32, 32) << int(ms32);
    QTest::newRow("64") << QSize(64, 64) << int(ms64);
    QTest::newRow("24 falls back to 32") << QSize(24, 24) << int(ms32);
    QTest::newRow("64 by 32 falls back to 32") << QSize(64, 32) << int(ms32);
}

void TMoonTest::iconFollowsTheSystemIconSize()
{
    QFETCH(QSize, iconSize);
    QFETCH(int, moonSize);
    QCOMPARE(int(TMoon::IconMoonSize(iconSize)), moonSize);

    TMoon moonImage;
    moonImage.SetDate(NextPhase(mpLastQuarter, at(2026, 11, 1)));
    const QImage icon = moonImage.IconImage(iconSize);
    QCOMPARE(icon.size(), iconSize);
    const TMoonSize size = static_cast<TMoonSize>(moonSize);
    const QImage drawing = expectedDrawing(size, [](int dx, int, int) { return dx >= 0; });
    const MoonSizeRow& row = MoonSizeInfo(size);
    for (int y = 0; y < iconSize.height(); ++y)
        for (int x = 0; x < iconSize.width(); ++x) {
            const bool disc = x < row.width && y < row.height && InMoonDisc(row, x, y);
            QCOMPARE(icon.pixel(x, y), disc ? drawing.pixel(x, y) : QRgb(0));
        }
    QVERIFY(!moonImage.GetIcon().isNull());
}

void TMoonTest::iconOfA48PixelSystemHoldsTheSmallDrawingTopLeft()
{
    TMoon moonImage;
    moonImage.SetMoonSize(ms64);  // the control's own size does not choose the icon's
    moonImage.SetDate(NextPhase(mpFirstQuarter, at(2026, 11, 1)));
    const QImage icon = moonImage.IconImage(QSize(48, 48));
    QCOMPARE(icon.size(), QSize(48, 48));
    const QImage small = expectedDrawing(ms32, [](int dx, int, int) { return dx <= 0; });
    const MoonSizeRow& row = MoonSizeInfo(ms32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const bool disc = x < 32 && y < 32 && InMoonDisc(row, x, y);
            QCOMPARE(icon.pixel(x, y), disc ? small.pixel(x, y) : QRgb(0));
        }
}

QTEST_MAIN(TMoonTest)
#include "TMoonTest.moc"
