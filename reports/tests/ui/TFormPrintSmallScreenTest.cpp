// The print window on a 640x480 screen: it opens inside the screen, its buttons in view, and
// the options scroll instead of pushing the window past the screen's edge.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/testing/FakePlatform.h"
#include "reports/ui/TFormPrint.h"
#include "reports/ui/TextPrinter.h"

namespace {

class NoPrinter : public reports::TextPrinter {
public:
    bool printLines(const QStringList&) override { return true; }
    bool savePdf(const QStringList&, const QString&) override { return true; }
    bool setup(QWidget*) override { return true; }
};

bool inside(const QRect& outer, QWidget* w) {
    const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
    return outer.contains(r);
}

}  // namespace

class TFormPrintSmallScreenTest : public QObject {
    Q_OBJECT

    platform::testing::FakePlatform fakes;
    NoPrinter printer;
    agenda::RoruzaDocument doc;
    catalog::CatalogDocument cat;

private slots:
    void opensInsideTheScreenInBothModes() {
        QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->geometry().size(), QSize(640, 480));
        const QRect avail = screen->availableGeometry();
        fakes.clock.moment = *common::encodeDate(2026, 12, 9) + 0.5;
        TFormPrint w(doc, fakes.services(), QStringLiteral("2.0.0"), printer);
        int shown = 0;
        w.execDialog = [&](TFormPrint& f) {
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            ++shown;
            QVERIFY2(avail.contains(f.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height())));
            for (QWidget* b : {static_cast<QWidget*>(f.ButFiltrar), static_cast<QWidget*>(f.ButImprimir),
                               static_cast<QWidget*>(f.ButPDF), static_cast<QWidget*>(f.ButFechar),
                               static_cast<QWidget*>(f.MemoPrint)})
                QVERIFY2(inside(avail, b) && b->isVisible(), qPrintable(b->objectName()));
            // The last colour box is reached by scrolling, and is there.
            f.Options->ensureWidgetVisible(f.CBox[9]);
            QVERIFY(f.Options->viewport()->rect().intersects(
                QRect(f.CBox[9]->mapTo(f.Options->viewport(), QPoint(0, 0)), f.CBox[9]->size())));
            f.hide();
        };
        w.showAgenda();
        w.showCatalog(cat);
        QCOMPARE(shown, 2);
    }
};

int main(int argc, char* argv[]) {
    // The offscreen platform's screen, made 640x480 before the application exists.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly)) return 2;
    f.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 640, "height": 480,)"
            R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    QApplication app(argc, argv);
    TFormPrintSmallScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TFormPrintSmallScreenTest.moc"
