#include <QtTest>

#include "widgets/TMaskedEdit.h"

// A click anywhere in a masked field followed by typing must fill the field from its first
// blank, as a user who clicks in the middle of an empty CPF box expects.
class TMaskedEditTest : public QObject {
    Q_OBJECT
private slots:
    void typingAfterAClickFillsTheField_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("clickX");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty CPF, click far right") << "000.000.000-00;_" << "" << 280 << "12345678909"
                                                   << "123.456.789-09";
        QTest::newRow("empty CPF, click in the middle") << "000.000.000-00;_" << "" << 60 << "123"
                                                        << "123.___.___-__";
        QTest::newRow("half-filled CPF, click at the end") << "000.000.000-00;_" << "123456" << 280 << "789"
                                                           << "123.456.789-__";
        QTest::newRow("empty CNPJ with letters") << ">nn.nnn.nnn/nnnn-00;_" << "" << 280 << "12abc34501de35"
                                                 << "12.ABC.345/01DE-35";
    }
    void typingAfterAClickFillsTheField() {
        QFETCH(QString, mask);
        QFETCH(QString, before);
        QFETCH(int, clickX);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QWidget window;
        auto* other = new QLineEdit(&window);
        auto* edit = new widgets::TMaskedEdit(&window);
        edit->setGeometry(0, 30, 300, 24);
        edit->setInputMask(mask);
        if (!before.isEmpty()) QTest::keyClicks(edit, before);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        other->setFocus();
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(clickX, 12));
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->displayText(), shown);
    }

    void aClickWithinTheTypedTextStaysWhereItWas() {
        widgets::TMaskedEdit edit;
        edit.setInputMask("000.000.000-00;_");
        edit.resize(300, 24);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QTest::keyClicks(&edit, "12345678909");
        QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, 12));
        QCOMPARE(edit.cursorPosition(), 0);
    }
};

QTEST_MAIN(TMaskedEditTest)
#include "TMaskedEditTest.moc"
