#include <QtTest>

#include <QApplication>

#include "moon/core/Astronomy.h"
#include "moon/core/MoonDrawing.h"
#include "moon/tests/MoonTestSupport.h"
#include "moon/ui/MoonPictures.h"
#include "moon/ui/TMoon.h"

// The moon on a screen of two device pixels per pixel (QT_SCALE_FACTOR=2, set before the
// application starts): drawn that much finer, never a 64-pixel drawing enlarged.
using namespace moon;
using moon::test_support::at;

namespace {

bool black(QRgb c) { return qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 0 && qAlpha(c) == 255; }

// The share of disc pixels of the fine drawing that are black where the pixel of the plain
// drawing they lie in is black, and lit where it is lit.
double agreement(const QImage& fine, const QImage& plain, const MoonSizeRow& row, int scale)
{
    int same = 0, all = 0;
    for (int y = 0; y < fine.height(); ++y)
        for (int x = 0; x < fine.width(); ++x) {
            if (!InMoonDisc(ScaledMoonSizeRow(ms64, scale), x, y) || !InMoonDisc(row, x / scale, y / scale))
                continue;
            ++all;
            same += black(fine.pixel(x, y)) == black(plain.pixel(x / scale, y / scale));
        }
    return all ? double(same) / all : 0;
}

// True when every scale x scale block of `image` holds one colour: an enlarged picture.
bool blocky(const QImage& image, int scale)
{
    for (int y = 0; y + scale <= image.height(); y += scale)
        for (int x = 0; x + scale <= image.width(); x += scale)
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    if (image.pixel(x + dx, y + dy) != image.pixel(x, y))
                        return false;
    return true;
}

}  // namespace

class TMoonHighDpiTest : public QObject {
    Q_OBJECT
private slots:
    void theFineDrawingFollowsTheSameShadowRules_data();
    void theFineDrawingFollowsTheSameShadowRules();
    void aShownMoonPaintsTheFineDrawing();
    void theIconCarriesTheFineDrawingToo();
};

void TMoonHighDpiTest::theFineDrawingFollowsTheSameShadowRules_data()
{
    QTest::addColumn<double>("moment");
    QTest::addColumn<int>("scale");
    const common::Moment from = at(2026, 11, 1);
    for (int scale : {2, 3}) {
        const QByteArray s = QByteArray::number(scale);
        QTest::newRow("first quarter x" + s) << double(NextPhase(mpFirstQuarter, from)) << scale;
        QTest::newRow("full x" + s) << double(NextPhase(mpFull, from)) << scale;
        QTest::newRow("waning crescent x" + s) << double(NextPhase(mpNew, from) - 4) << scale;
    }
}

void TMoonHighDpiTest::theFineDrawingFollowsTheSameShadowRules()
{
    QFETCH(double, moment);
    QFETCH(int, scale);
    TMoon moonImage;
    moonImage.SetDate(moment);
    const QImage fine = moonImage.PictureAt(scale);
    QCOMPARE(fine.size(), QSize(64, 64) * scale);
    QCOMPARE(fine.devicePixelRatio(), qreal(scale));
    QCOMPARE(fine.deviceIndependentSize(), QSizeF(64, 64));
    // The same shadow, on a finer grid: only the pixels along its edges may differ.
    const double share = agreement(fine, moonImage.Picture(), MoonSizeInfo(ms64), scale);
    QVERIFY2(share > 0.96, qPrintable(QStringLiteral("only %1 of the disc agrees").arg(share)));
    QVERIFY(!blocky(fine, scale));
}

void TMoonHighDpiTest::aShownMoonPaintsTheFineDrawing()
{
    QCOMPARE(qApp->devicePixelRatio(), qreal(2));
    QWidget host;
    auto* moonImage = new TMoon(&host);
    moonImage->SetDate(NextPhase(mpFirstQuarter, at(2026, 11, 1)));
    host.resize(100, 100);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(moonImage->size(), QSize(64, 64));  // the layout keeps the size of its row
    const QImage shown = moonImage->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.size(), QSize(128, 128));
    const QImage fine = moonImage->PictureAt(2).convertToFormat(QImage::Format_ARGB32);
    const MoonSizeRow row = ScaledMoonSizeRow(ms64, 2);
    for (int y = 0; y < row.height; ++y)
        for (int x = 0; x < row.width; ++x)
            if (InMoonDisc(row, x, y) && shown.pixel(x, y) != fine.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("device pixel %1,%2 is not the fine drawing's").arg(x).arg(y)));
    QVERIFY(!blocky(shown, 2));
    // A later date draws again, at the fine resolution.
    moonImage->SetDate(NextPhase(mpFull, at(2026, 11, 1)));
    const QImage full = moonImage->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(black(fine.pixel(row.centreX - row.radius / 2, row.centreY)));
    QVERIFY(!black(full.pixel(row.centreX - row.radius / 2, row.centreY)));
}

void TMoonHighDpiTest::theIconCarriesTheFineDrawingToo()
{
    TMoon moonImage;
    moonImage.SetDate(NextPhase(mpLastQuarter, at(2026, 11, 1)));
    const QIcon icon = moonImage.GetIcon();
    const QSize size = TMoon::SystemIconSize();
    const QPixmap fine = icon.pixmap(size, 2.0);
    QCOMPARE(fine.size(), size * 2);
    QCOMPARE(fine.toImage().convertToFormat(QImage::Format_ARGB32),
             moonImage.IconImage(size, 2).convertToFormat(QImage::Format_ARGB32));
    QVERIFY(!blocky(fine.toImage(), 2));
    // The plain icon stays as it is drawn for one device pixel per pixel.
    QCOMPARE(icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
             moonImage.IconImage(size).convertToFormat(QImage::Format_ARGB32));
}

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TMoonHighDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TMoonHighDpiTest.moc"
