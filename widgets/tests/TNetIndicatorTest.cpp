#include <QTest>
#include <QTimer>
#include <QWidget>

#include "widgets/TNetIndicator.h"

// The watch indicator shows exactly while its watch runs: a settings change to "no watch"
// must not leave a hidden timer still reloading the file.
class TNetIndicatorTest : public QObject {
    Q_OBJECT
private slots:
    void showsOnlyWhileTheWatchRuns() {
        QWidget host;
        auto* net = new widgets::TNetIndicator(QSize(4, 3), &host);
        host.show();
        QVERIFY(net->isHidden());
        net->start(50);
        QVERIFY(net->timer()->isActive());
        QCOMPARE(net->timer()->interval(), 50);
        QVERIFY(net->isVisibleTo(&host));
        net->start(0);
        QVERIFY(!net->timer()->isActive());
        QVERIFY(net->isHidden());
        net->start(30);
        net->stop();
        QVERIFY(!net->timer()->isActive());
        QVERIFY(net->isHidden());
    }
};

QTEST_MAIN(TNetIndicatorTest)
#include "TNetIndicatorTest.moc"
