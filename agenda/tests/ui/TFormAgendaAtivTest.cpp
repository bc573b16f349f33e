#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include "agenda/core/RoruzaDocument.h"
#include "agenda/ui/TFormAgendaAtiv.h"
#include "common/Moment.h"
#include "platform/testing/FakePlatform.h"

namespace {

common::Moment day(int y, int m, int d) { return *common::encodeDate(y, m, d); }

void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace

class TFormAgendaAtivTest : public QObject {
    Q_OBJECT

    agenda::RoruzaDocument doc;
    platform::testing::FakeMessages messages;
    std::unique_ptr<TFormAgendaAtiv> dialog;

    // Runs the dialog modally and, once it is up, the given steps.
    void runModal(const std::function<void()>& steps) {
        QTimer::singleShot(0, dialog.get(), steps);
        QTimer::singleShot(5000, dialog.get(), [this] { dialog->reject(); });
        dialog->exec();
    }

private slots:
    void init() {
        doc = agenda::RoruzaDocument();
        messages.clear();
        dialog = std::make_unique<TFormAgendaAtiv>(doc, &messages);
        dialog->setDate(day(2026, 6, 20));
        dialog->setTime(*common::encodeTime(9, 30, 0));
    }

    void okAddsTheActivityAndCloses() {
        runModal([this] {
            QTest::keyClicks(dialog->Edit, "Reuni");
            typeText(dialog->Edit, QString::fromUtf8("ão no banco"));
            dialog->RB[4]->click();  // VERMELHA
            dialog->ButOK->click();
        });
        QVERIFY(dialog->accepted());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(doc.count(), std::size_t(1));
        QCOMPARE(doc.activities[0].Texto, std::string("Reunião no banco"));
        QCOMPARE(doc.activities[0].DataHora, common::combine(day(2026, 6, 20), *common::encodeTime(9, 30, 0)));
        QCOMPARE(int(doc.activities[0].Prioridade), 8);
        QVERIFY(dialog->Edit->text().isEmpty());
    }

    void okWithEmptyTextAddsNothing() {
        runModal([this] { dialog->ButOK->click(); });
        QVERIFY(dialog->accepted());
        QCOMPARE(doc.count(), std::size_t(0));
    }

    void aplicarKeepsTheDialogOpenAndCancelaEndsIt() {
        runModal([this] {
            QTest::keyClicks(dialog->Edit, "primeira");
            dialog->ButAplicar->click();
            QVERIFY(dialog->isVisible());
            QVERIFY(dialog->Edit->text().isEmpty());
            QTest::keyClicks(dialog->Edit, "segunda");
            dialog->ButAplicar->click();
            QTest::keyClicks(dialog->Edit, "descartada");
            dialog->ButCancela->click();
        });
        QVERIFY(!dialog->accepted());
        QCOMPARE(doc.count(), std::size_t(2));
        QVERIFY(dialog->Edit->text().isEmpty());
    }

    void escapeCountsAsCancela() {
        runModal([this] {
            QTest::keyClicks(dialog->Edit, "texto");
            QTest::keyClick(dialog->Edit, Qt::Key_Escape);
        });
        QVERIFY(!dialog->accepted());
        QVERIFY(dialog->Edit->text().isEmpty());
        QCOMPARE(doc.count(), std::size_t(0));
    }

    void prioritySelectionStaysBetweenUses() {
        runModal([this] {
            dialog->RB[6]->click();
            dialog->ButCancela->click();
        });
        runModal([this] {
            QVERIFY(dialog->RB[6]->isChecked());
            dialog->ButCancela->click();
        });
        QCOMPARE(dialog->prioridade(), 10);
    }

    void capacityRule_data() {
        QTest::addColumn<int>("existing");
        QTest::addColumn<bool>("added");
        QTest::newRow("25001 still accepts one more") << 25001 << true;
        QTest::newRow("25002 is full") << 25002 << false;
    }
    void capacityRule() {
        QFETCH(int, existing);
        QFETCH(bool, added);
        doc.activities.assign(std::size_t(existing), agenda::Activity{});
        dialog->setTexto("mais uma");
        dialog->InsereAtividade();
        QCOMPARE(doc.count(), std::size_t(existing + (added ? 1 : 0)));
        if (added) {
            QVERIFY(messages.shown.empty());
        } else {
            QCOMPARE(messages.shown.size(), std::size_t(1));
            QCOMPARE(messages.shown[0].text, QString::fromUtf8(agenda::kCapacityMessage));
            QCOMPARE(messages.shown[0].kind, platform::MessageKind::Warning);
            QVERIFY(messages.shown[0].text.endsWith(", "));
        }
    }

    void formatCharactersAreSwallowed() {
        dialog->show();
        dialog->Edit->setFocus();
        QTest::keyClicks(dialog->Edit, "a[b]c{d}e;f");
        QCOMPARE(dialog->Edit->text(), QString("abcdef"));
        dialog->hide();
    }

    void textsTheFileCannotHoldAreRefused() {
        dialog->show();
        typeText(dialog->Edit, QString::fromUtf8("Ação €"));
        typeText(dialog->Edit, QString::fromUtf8("Ω中"));
        QCOMPARE(dialog->Edit->text(), QString::fromUtf8("Ação €"));
        // A paste comes in without what the file cannot hold.
        dialog->Edit->clear();
        dialog->Edit->insert(QString::fromUtf8("x[y\nΩz"));
        QCOMPARE(dialog->Edit->text(), QString::fromUtf8("xyz"));
        dialog->hide();
    }

    void typingATimeZeroesTheSeconds() {
        dialog->setTime(*common::encodeTime(8, 15, 42));
        QCOMPARE(dialog->DTPickerHora->time(), QTime(8, 15, 42));  // kept when set by the program
        dialog->DTPickerHora->setTime(QTime(11, 20, 5));             // as a user's change arrives
        QCOMPARE(dialog->DTPickerHora->time(), QTime(11, 20, 0));
    }

    void datesReadDayMonthYear() {
        QCOMPARE(dialog->DateTimePicker->displayFormat(), QString("dd/MM/yyyy"));
        QCOMPARE(dialog->DateTimePicker->text(), QString("20/06/2026"));
        QVERIFY(dialog->DateTimePicker->calendarPopup());
    }

    void captionsAndLegendHints() {
        QCOMPARE(dialog->windowTitle(), QString("Agendamento de Atividade"));
        dialog->setAltering(true);
        QCOMPARE(dialog->windowTitle(), QString("Alterar atividade"));
        QVERIFY(dialog->ButAplicar->isHidden());
        dialog->setAltering(false);
        QVERIFY(!dialog->ButAplicar->isHidden());
        QStringList labels;
        for (int i = 0; i < 10; ++i) labels << QString("rótulo %1").arg(i);
        dialog->setLegendHints(labels);
        QCOMPARE(dialog->Img[0]->toolTip(), QString::fromUtf8("rótulo 0"));
        QCOMPARE(dialog->Img[9]->toolTip(), QString::fromUtf8("rótulo 9"));
    }
};

QTEST_MAIN(TFormAgendaAtivTest)
#include "TFormAgendaAtivTest.moc"
