#include <QTest>

#include "widgets/TFormHelp.h"

// "Manual" always brings the manual up, and Esc puts it away.
class TFormHelpTest : public QObject {
    Q_OBJECT
private slots:
    void manualShowsAndEscapeCloses() {
        TFormHelp help;
        for (int i = 0; i < 2; ++i) {  // a second "Manual" while it shows keeps it shown
            help.showHelp();
            QVERIFY(QTest::qWaitForWindowExposed(&help));
            QVERIFY(help.isVisible());
        }
        help.Browser->setFocus();
        QTest::keyClick(help.Browser, Qt::Key_Escape);
        QVERIFY(!help.isVisible());
        help.showHelp();
        QVERIFY(help.isVisible());
    }
};

QTEST_MAIN(TFormHelpTest)
#include "TFormHelpTest.moc"
