#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "widgets/TKorTrayIcon.h"

// While a modal dialog runs, the icon's menu and its activation are out of use, however the
// desktop reaches them; afterwards each item is as it was.
class TKorTrayIconTest : public QObject {
    Q_OBJECT
private slots:
    void aModalDialogDisablesTheMenuAndTheActivation() {
        widgets::TKorTrayIcon icon;
        QMenu menu;
        QAction* open = menu.addAction(QStringLiteral("Roruza ..."));
        menu.addSeparator();
        QAction* absent = menu.addAction(QStringLiteral("Backup ..."));
        absent->setEnabled(false);
        icon.setMenu(&menu);
        QSignalSpy activated(&icon, &widgets::TKorTrayIcon::doubleClicked);
        int triggered = 0;
        connect(open, &QAction::triggered, this, [&] { ++triggered; });

        QDialog dialog;
        bool checked = false;
        QTimer::singleShot(0, &dialog, [&] {
            QTRY_VERIFY(icon.menuBlocked());
            QVERIFY(!open->isEnabled());
            QVERIFY(!absent->isEnabled());
            open->trigger();   // what a StatusNotifierItem host's click on the item does
            emit icon.systemIcon()->activated(QSystemTrayIcon::DoubleClick);
            checked = true;
            dialog.accept();
        });
        dialog.exec();
        QVERIFY(checked);
        QCOMPARE(triggered, 0);
        QCOMPARE(activated.count(), 0);
        QTRY_VERIFY(!icon.menuBlocked());
        QVERIFY(open->isEnabled());
        QVERIFY(!absent->isEnabled());

        emit icon.systemIcon()->activated(QSystemTrayIcon::DoubleClick);
        QCOMPARE(activated.count(), 1);
        // On the X11 icon a single click does nothing; a StatusNotifierItem host's activation
        // stands for the double-click it never reports.
        emit icon.systemIcon()->activated(QSystemTrayIcon::Trigger);
        emit icon.systemIcon()->activated(QSystemTrayIcon::MiddleClick);
        QCOMPARE(activated.count(), icon.onStatusNotifier() ? 3 : 1);
    }

    void aDetachedMenuStaysDisabledUntilAttached() {
        widgets::TKorTrayIcon icon;
        QMenu menu;
        QAction* open = menu.addAction(QStringLiteral("Roruza ..."));
        icon.setMenu(&menu);
        icon.detachMenu();
        QVERIFY(!open->isEnabled());
        QDialog dialog;
        QTimer::singleShot(0, &dialog, &QDialog::accept);
        dialog.exec();   // the modal's end does not undo the detach
        QTest::qWait(20);
        QVERIFY(!open->isEnabled());
        icon.attachMenu();
        QVERIFY(open->isEnabled());
        QCOMPARE(icon.systemIcon()->contextMenu(), &menu);
    }
};

QTEST_MAIN(TKorTrayIconTest)
#include "TKorTrayIconTest.moc"
