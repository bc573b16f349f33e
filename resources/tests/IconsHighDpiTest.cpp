#include <QtTest>

#include <QApplication>
#include <QImage>

#include "resources/Icons.h"

// The fixed pictures on a screen of two device pixels per pixel (QT_SCALE_FACTOR=2, set before
// the application starts): each keeps its size in pixels and has twice the device pixels,
// drawn at that size rather than enlarged.
namespace {

// True when every 2 x 2 block of the image holds one colour: a picture enlarged, not drawn.
bool enlarged(const QImage& image)
{
    for (int y = 0; y + 2 <= image.height(); y += 2)
        for (int x = 0; x + 2 <= image.width(); x += 2)
            if (image.pixel(x + 1, y) != image.pixel(x, y) || image.pixel(x, y + 1) != image.pixel(x, y) ||
                image.pixel(x + 1, y + 1) != image.pixel(x, y))
                return false;
    return true;
}

}  // namespace

class IconsHighDpiTest : public QObject {
    Q_OBJECT
private slots:
    void fixedPicturesAreDrawnAtTheScreensPixelRatio_data();
    void fixedPicturesAreDrawnAtTheScreensPixelRatio();
    void iconsGiveFinePixmapsForTheScreen();
};

void IconsHighDpiTest::fixedPicturesAreDrawnAtTheScreensPixelRatio_data()
{
    QTest::addColumn<QPixmap>("picture");
    QTest::addColumn<QSize>("size");
    QTest::newRow("tree icon") << resources::treePixmap(6) << QSize(16, 16);
    QTest::newRow("tree icon at 32") << resources::treePixmap(2, 32) << QSize(32, 32);
    QTest::newRow("protection key") << resources::protectionKey() << QSize(32, 32);
    QTest::newRow("protection key at 20") << resources::protectionKey(20) << QSize(20, 20);
    QTest::newRow("arrow button") << resources::arrowButton() << QSize(16, 32);
    QTest::newRow("status dot") << resources::statusDot(true) << QSize(12, 12);
}

void IconsHighDpiTest::fixedPicturesAreDrawnAtTheScreensPixelRatio()
{
    QFETCH(QPixmap, picture);
    QFETCH(QSize, size);
    QCOMPARE(qApp->devicePixelRatio(), qreal(2));
    QCOMPARE(picture.devicePixelRatio(), qreal(2));
    QCOMPARE(picture.deviceIndependentSize().toSize(), size);
    QCOMPARE(picture.size(), size * 2);
    QVERIFY(!enlarged(picture.toImage()));
}

void IconsHighDpiTest::iconsGiveFinePixmapsForTheScreen()
{
    for (const QIcon& icon : {resources::appIcon(), resources::bookFrame(3), resources::commandIcon("Menu_Salvar")}) {
        const QPixmap pm = icon.pixmap(QSize(24, 24));  // a toolbar's request: the screen's ratio
        QCOMPARE(pm.devicePixelRatio(), qreal(2));
        QCOMPARE(pm.size(), QSize(48, 48));
        QVERIFY(!enlarged(pm.toImage()));
    }
}

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    IconsHighDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "IconsHighDpiTest.moc"
