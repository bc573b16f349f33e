#include <QLabel>
#include <QTest>

#include "widgets/TDragMover.h"

// The protection key follows a left-button drag and stays where it is dropped; any other
// button leaves it in place, and a window only re-places a key the user has not moved.
class TDragMoverTest : public QObject {
    Q_OBJECT
private slots:
    void followsTheLeftButtonOnly() {
        QWidget window;
        window.resize(300, 200);
        auto* key = new QLabel("K", &window);
        key->setGeometry(10, 10, 20, 20);
        auto* mover = new widgets::TDragMover(key);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QTest::mousePress(key, Qt::RightButton, {}, QPoint(5, 5));
        QTest::mouseMove(key, QPoint(45, 35));
        QTest::mouseRelease(key, Qt::RightButton, {}, QPoint(45, 35));
        QCOMPARE(key->pos(), QPoint(10, 10));
        QVERIFY(!mover->moved());

        QTest::mousePress(key, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(key, QPoint(45, 35));   // 40 right, 30 down
        QTest::mouseRelease(key, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(key->pos(), QPoint(50, 40));
        QVERIFY(mover->moved());

        QTest::mouseMove(key, QPoint(15, 15));   // released: no longer follows
        QCOMPARE(key->pos(), QPoint(50, 40));
    }

    // A panel dragged by its title moves as a whole, in front of what it was behind.
    void aHandleMovesItsPanel() {
        QWidget window;
        window.resize(300, 200);
        auto* panel = new QWidget(&window);
        panel->setGeometry(20, 20, 100, 80);
        auto* title = new QLabel("Legenda", panel);
        title->setGeometry(0, 0, 100, 16);
        auto* other = new QLabel("over", &window);
        other->setGeometry(0, 0, 300, 200);   // made later: in front of the panel
        new widgets::TDragMover(title, panel);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QTest::mousePress(title, Qt::LeftButton, {}, QPoint(10, 5));
        QCOMPARE(window.children().last(), panel);   // raised
        QTest::mouseMove(title, QPoint(40, 25));
        QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(40, 25));
        QCOMPARE(panel->pos(), QPoint(50, 40));
        QCOMPARE(title->pos(), QPoint(0, 0));
    }
};

QTEST_MAIN(TDragMoverTest)
#include "TDragMoverTest.moc"
