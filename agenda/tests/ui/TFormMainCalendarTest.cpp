// The calendar panel as the user drives it: every way of changing the month, checked on the
// selected grid, both neighbours, the labels, the marks and the month's picture; and the layout
// of the whole window at its minimum and its default size.
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>

#include "TFormMainTestFixture.h"
#include "common/DateText.h"
#include "moon/ui/TMoon.h"
#include "widgets/TKorCalendar.h"

using namespace fixture;

namespace {

const char* const kPictures[] = {"cal_janeiro.bmp", "cal_fevereiro.bmp", "cal_marco.bmp", "cal_abril.bmp",
                                 "cal_maio.bmp", "cal_junho.bmp", "cal_julho.bmp", "cal_agosto.bmp",
                                 "cal_setembro.bmp", "cal_outubro.bmp", "cal_novembro.bmp", "cal_dezembro.bmp"};

// A library whose month pictures tell their month by their width (101 pixels for January, ...),
// 150 pixels tall, so a stale picture shows.
void writeLibrary(const Harness& h) {
    const std::filesystem::path dir = h.path("AgBiblioteca");
    std::filesystem::create_directories(dir);
    for (int m = 1; m <= 12; ++m) {
        QImage picture(100 + m, 150, QImage::Format_RGB32);
        picture.fill(QColor(20 * m, 120, 200));
        QVERIFY(picture.save(QString::fromStdString((dir / kPictures[m - 1]).string()), "BMP"));
    }
    QImage strip(24, 40, QImage::Format_RGB32);
    strip.fill(Qt::darkBlue);
    QVERIFY(strip.save(QString::fromStdString((dir / "espiral.bmp").string()), "BMP"));
}

QString dateOf(const widgets::TKorCalendar* c) { return c->date().toString("dd/MM/yyyy"); }

QString shownMonth(const widgets::TKorCalendar* c) { return c->date().toString("MM/yyyy"); }

// The widgets the user reads in the panel, one rectangle each (a big label with its shadow
// counts once).
QList<QWidget*> panelParts(TFormMain& form) {
    QList<QWidget*> parts;
    QWidget* column = form.findChild<QWidget*>("PanelGrades");
    for (QObject* o : column->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisibleTo(&form)) parts << w;
    if (form.ImgFoto->width() > 0) parts << form.ImgFoto;
    return parts;
}

// The smallest size a layout may give a widget.
QSize effectiveMinimum(const QWidget* w) {
    const QSizePolicy policy = w->sizePolicy();
    const QSize hint = w->minimumSizeHint();
    const QSize set = w->minimumSize();
    const int width = set.width() > 0 ? set.width()
                      : policy.horizontalPolicy() == QSizePolicy::Ignored ? 0 : hint.width();
    const int height = set.height() > 0 ? set.height()
                       : policy.verticalPolicy() == QSizePolicy::Ignored ? 0 : hint.height();
    return QSize(std::max(0, width), std::max(0, height));
}

bool placedBy(const QLayout* layout, const QWidget* w) {
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w || placedBy(item->layout(), w)) return true;
    }
    return false;
}

QRect inWindow(const QWidget* w, const QWidget* window) {
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

}  // namespace

class TFormMainCalendarTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Harness> h;

    void clickArrow(QLabel* arrow, bool upperHalf) {
        QTest::mouseClick(arrow, Qt::LeftButton, {}, QPoint(arrow->width() / 2, upperHalf ? 2 : arrow->height() - 3));
    }

    void act(const QString& action) {
        TFormMain& f = *h->form;
        if (action == "mes+") clickArrow(f.ImgButMes, true);
        else if (action == "mes-") clickArrow(f.ImgButMes, false);
        else if (action == "ano+") clickArrow(f.ImgButAno, true);
        else if (action == "ano-") clickArrow(f.ImgButAno, false);
        else if (action == "PgDn") QTest::keyClick(f.CalendarAtual, Qt::Key_PageDown);
        else if (action == "PgUp") QTest::keyClick(f.CalendarAtual, Qt::Key_PageUp);
        else if (action == "Down Down") { QTest::keyClick(f.CalendarAtual, Qt::Key_Down); QTest::keyClick(f.CalendarAtual, Qt::Key_Down); }
        else if (action == "Right") QTest::keyClick(f.CalendarAtual, Qt::Key_Right);
        else if (action == "Left") QTest::keyClick(f.CalendarAtual, Qt::Key_Left);
        else if (action == "Up") QTest::keyClick(f.CalendarAtual, Qt::Key_Up);
        else if (action.startsWith("lista:")) {
            // Typed into the date list and confirmed with Enter; not one of the listed dates.
            QLineEdit* edit = f.ComboBox->lineEdit();
            edit->selectAll();
            QTest::keyClicks(edit, action.mid(6));
            QTest::keyClick(edit, Qt::Key_Return);
        } else if (action == "escolhe") {
            // The first listed date, picked from the list.
            QVERIFY(f.ComboBox->count() > 0);
            f.ComboBox->setCurrentIndex(0);
            emit f.ComboBox->textActivated(f.ComboBox->itemText(0));
        } else if (action == "hoje") h->trigger("Menu_IrDataAtual");
        else if (action == "painel") QTest::mouseClick(f.PanelDataAtual, Qt::LeftButton);
        else QFAIL(qPrintable("unknown action " + action));
    }

private slots:
    void init() {
        h = std::make_unique<Harness>();
        h->fake.clock.moment = at(2026, 12, 24, 10);
        writeLibrary(*h);
        h->make();
        h->form->resize(1024, 738);
        h->show();
        h->load({activity(at(2025, 3, 9, 9), "a"), activity(at(2026, 2, 17, 9), "b"), activity(at(2026, 7, 3, 9), "c"),
                 activity(at(2026, 7, 21, 9), "d"), activity(at(2026, 10, 31, 9), "e"), activity(at(2026, 11, 2, 9), "f"),
                 activity(at(2026, 12, 24, 9), "g"), activity(at(2027, 1, 7, 9), "h"), activity(at(2027, 1, 9, 9), "i"),
                 activity(at(2028, 2, 11, 9), "j"), activity(at(2029, 2, 28, 9), "k")},
                at(2026, 12, 24));
    }
    void cleanup() { h.reset(); }

    void everyWayOfChangingTheMonthUpdatesThePanel_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("prev");     // month/year of the grid below
        QTest::addColumn<QString>("next");     // of the grid above
        QTest::addColumn<QString>("labels");   // day, month, year, then the neighbours' labels
        QTest::addColumn<QString>("marks");
        QTest::addColumn<int>("picture");      // width of the month's picture
        QTest::newRow("month arrow up on December") << "24/12/2026" << "mes+" << "24/01/2027" << "12/2026" << "02/2027"
                                                    << "24 JAN 2027 DEZ 2026 FEV 2027" << " 7 9 " << 101;
        QTest::newRow("month arrow down, 31st to February") << "31/03/2026" << "mes-" << "28/02/2026" << "01/2026" << "03/2026"
                                                            << "28 FEV 2026 JAN 2026 MAR 2026" << " 17 " << 102;
        QTest::newRow("year arrow up from a leap day") << "29/02/2028" << "ano+" << "28/02/2029" << "01/2029" << "03/2029"
                                                       << "28 FEV 2029 JAN 2029 MAR 2029" << " 28 " << 102;
        QTest::newRow("year arrow down") << "09/03/2026" << "ano-" << "09/03/2025" << "02/2025" << "04/2025"
                                         << "9 MAR 2025 FEV 2025 ABR 2025" << " 9 " << 103;
        QTest::newRow("PageDown from the 31st") << "31/01/2027" << "PgDn" << "28/02/2027" << "01/2027" << "03/2027"
                                                << "28 FEV 2027 JAN 2027 MAR 2027" << " " << 102;
        QTest::newRow("PageUp into another year") << "15/01/2027" << "PgUp" << "15/12/2026" << "11/2026" << "01/2027"
                                                  << "15 DEZ 2026 NOV 2026 JAN 2027" << " 24 " << 112;
        QTest::newRow("Down twice past the month's end") << "24/12/2026" << "Down Down" << "07/01/2027" << "12/2026" << "02/2027"
                                                          << "7 JAN 2027 DEZ 2026 FEV 2027" << " 7 9 " << 101;
        QTest::newRow("Right past the 31st") << "31/10/2026" << "Right" << "01/11/2026" << "10/2026" << "12/2026"
                                             << "1 NOV 2026 OUT 2026 DEZ 2026" << " 2 " << 111;
        QTest::newRow("Left before the 1st") << "01/01/2027" << "Left" << "31/12/2026" << "11/2026" << "01/2027"
                                             << "31 DEZ 2026 NOV 2026 JAN 2027" << " 24 " << 112;
        QTest::newRow("Up into the month before") << "03/07/2026" << "Up" << "26/06/2026" << "05/2026" << "07/2026"
                                                  << "26 JUN 2026 MAI 2026 JUL 2026" << " " << 106;
        QTest::newRow("a date typed into the list") << "24/12/2026" << "lista:03/07/2026" << "03/07/2026" << "06/2026"
                                                    << "08/2026" << "3 JUL 2026 JUN 2026 AGO 2026" << " 3 21 " << 107;
        QTest::newRow("a date picked from the list") << "03/07/2026" << "escolhe" << "24/12/2026" << "11/2026" << "01/2027"
                                                     << "24 DEZ 2026 NOV 2026 JAN 2027" << " 24 " << 112;
        QTest::newRow("Ir para Data Atual") << "09/03/2025" << "hoje" << "24/12/2026" << "11/2026" << "01/2027"
                                            << "24 DEZ 2026 NOV 2026 JAN 2027" << " 24 " << 112;
        QTest::newRow("the Data Atual panel") << "28/02/2029" << "painel" << "24/12/2026" << "11/2026" << "01/2027"
                                              << "24 DEZ 2026 NOV 2026 JAN 2027" << " 24 " << 112;
    }
    void everyWayOfChangingTheMonthUpdatesThePanel() {
        QFETCH(QString, from);
        QFETCH(QString, action);
        QFETCH(QString, selected);
        QFETCH(QString, prev);
        QFETCH(QString, next);
        QFETCH(QString, labels);
        QFETCH(QString, marks);
        QFETCH(int, picture);
        TFormMain& f = *h->form;
        f.CalendarSetaData(*common::parseDate(from.toStdString()));
        const QPoint monthArrow = f.ImgButMes->mapTo(&f, QPoint(0, 0));
        const QPoint yearArrow = f.ImgButAno->mapTo(&f, QPoint(0, 0));

        act(action);
        QCoreApplication::processEvents();

        QCOMPARE(dateOf(f.CalendarAtual), selected);
        QCOMPARE(shownMonth(f.CalendarPrev), prev);
        QCOMPARE(shownMonth(f.CalendarNext), next);
        const QStringList shown = {f.LbDia->text(), f.LbMes->text(), f.LbAno->text(), f.LbMesPrev->text(),
                                   f.LbAnoPrev->text(), f.LbMesNext->text(), f.LbAnoNext->text()};
        QCOMPARE(shown.join(' '), labels);
        const QStringList shadows = {f.LbDiaSombra->text(), f.LbMesSombra->text(), f.LbAnoSombra->text()};
        QCOMPARE(shadows.join(' '), labels.section(' ', 0, 2));
        QCOMPARE(f.CalendarAtual->ListaAzul(), marks);
        QCOMPARE(f.ImgFoto->pixmap().width(), picture);
        QCOMPARE(f.ComboBox->currentText(), selected);
        QCOMPARE(h->dayNode()->text(0), "Dia " + QString::number(selected.left(2).toInt()));
        // The arrows stay under the mouse, whatever the month's texts.
        QCOMPARE(f.ImgButMes->mapTo(&f, QPoint(0, 0)), monthArrow);
        QCOMPARE(f.ImgButAno->mapTo(&f, QPoint(0, 0)), yearArrow);
    }

    // Two clicks on the month arrow's upper half go two months on, never onto the year arrow.
    void repeatedArrowClicksStepOneMonthEach() {
        TFormMain& f = *h->form;
        QStringList seen;
        for (int i = 0; i < 3; ++i) {
            clickArrow(f.ImgButMes, true);
            seen << shownMonth(f.CalendarAtual);
        }
        QCOMPARE(seen, (QStringList{"01/2027", "02/2027", "03/2027"}));
        for (int i = 0; i < 3; ++i) clickArrow(f.ImgButMes, false);
        QCOMPARE(dateOf(f.CalendarAtual), QString("24/12/2026"));
    }

    // A quick second click on an arrow reaches the window as a double-click; it still counts as
    // one more step, on either arrow and either half.
    void quickClicksOnAnArrowEachStepOnce_data() {
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<bool>("upperHalf");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("selected");
        QTest::newRow("month up, double-click") << "mes" << true << 2 << "24/02/2027";
        QTest::newRow("month down, three quick clicks") << "mes" << false << 3 << "24/09/2026";
        QTest::newRow("year up, double-click") << "ano" << true << 2 << "24/12/2028";
        QTest::newRow("year down, four quick clicks") << "ano" << false << 4 << "24/12/2022";
    }
    void quickClicksOnAnArrowEachStepOnce() {
        QFETCH(QString, arrow);
        QFETCH(bool, upperHalf);
        QFETCH(int, clicks);
        QFETCH(QString, selected);
        TFormMain& f = *h->form;
        QLabel* target = arrow == "mes" ? f.ImgButMes : f.ImgButAno;
        const QPoint at(target->width() / 2, upperHalf ? 2 : target->height() - 3);
        // What the window system sends for fast clicks: press, release, then double-click in
        // place of the next press, pairwise.
        for (int i = 0; i < clicks; ++i) {
            if (i % 2 == 0) QTest::mousePress(target, Qt::LeftButton, {}, at);
            else QTest::mouseDClick(target, Qt::LeftButton, {}, at);
            QTest::mouseRelease(target, Qt::LeftButton, {}, at);
        }
        QCOMPARE(dateOf(f.CalendarAtual), selected);
    }

    void layoutAtRealSizes_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("panel");
        QTest::newRow("minimum, narrow panel") << QSize(640, 480) << 180;
        QTest::newRow("default, narrow panel") << QSize(900, 620) << 180;
        QTest::newRow("1024x768 screen, narrow panel") << QSize(1024, 738) << 180;
        QTest::newRow("1024x768 screen, widened panel") << QSize(1024, 738) << 420;
    }
    void layoutAtRealSizes() {
        QFETCH(QSize, size);
        QFETCH(int, panel);
        TFormMain& f = *h->form;
        QVERIFY2(f.minimumSizeHint().width() <= 640 && f.minimumSizeHint().height() <= 480,
                 qPrintable(QString("%1x%2").arg(f.minimumSizeHint().width()).arg(f.minimumSizeHint().height())));
        f.resize(size);
        f.Splitter->setSizes({panel, size.width() - panel});
        for (const char* action : {"", "mes+", "mes+", "ano-", "mes-"}) {
            if (*action) act(action);
            QCoreApplication::processEvents();
            const QString when = QString(" after '%1' on %2").arg(action, dateOf(f.CalendarAtual));
            QCOMPARE(f.size(), size);
            QCOMPARE(f.PanelCalendario->width(), panel);

            for (QWidget* w : f.findChildren<QWidget*>()) {
                // What a layout places; the insides of compound widgets are theirs to size.
                QWidget* parent = w->parentWidget();
                if (!w->isVisibleTo(&f) || w->window() != &f || w->objectName().startsWith("qt_") || !parent ||
                    !placedBy(parent->layout(), w))
                    continue;
                const QSize need = effectiveMinimum(w);
                QVERIFY2(w->width() >= need.width() && w->height() >= need.height(),
                         qPrintable(w->objectName() + " of " + w->metaObject()->className() + " is " +
                                    QString("%1x%2, needs %3x%4").arg(w->width()).arg(w->height())
                                        .arg(need.width()).arg(need.height()) + when));
            }

            // The panel's parts neither overlap nor leave the panel; the picture lies right of
            // the grids.
            const QList<QWidget*> parts = panelParts(f);
            const QRect panelRect = f.PanelCalendario->rect();
            for (int i = 0; i < parts.size(); ++i) {
                const QRect a = inWindow(parts[i], f.PanelCalendario);
                QVERIFY2(panelRect.contains(a), qPrintable(parts[i]->objectName() + " leaves the panel" + when));
                for (int j = i + 1; j < parts.size(); ++j)
                    QVERIFY2(!a.intersects(inWindow(parts[j], f.PanelCalendario)),
                             qPrintable(parts[i]->objectName() + " overlaps " + parts[j]->objectName() + when));
            }
            QWidget* column = f.findChild<QWidget*>("PanelGrades");
            if (f.ImgFoto->width() > 0) QVERIFY(f.ImgFoto->x() >= column->geometry().right());
            QCOMPARE(f.ImgFoto->width() > 0, panel > 180);
            if (panel > 180) {
                // Widened enough: the whole picture shows, centred in its frame.
                QVERIFY(f.ImgFoto->width() >= f.ImgFoto->pixmap().width());
            }

            // Every label shows its whole text.
            for (QLabel* l : f.findChildren<QLabel*>()) {
                if (!l->isVisibleTo(&f) || l->text().isEmpty() || l->wordWrap() || l->window() != &f) continue;
                const QFontMetrics fm(l->font());
                QVERIFY2(l->contentsRect().width() >= fm.horizontalAdvance(l->text()) &&
                             l->contentsRect().height() >= fm.height(),
                         qPrintable(l->objectName() + " '" + l->text() + "' is cut" + when));
            }
            const QFontMetrics fm(f.PanelDataAtual->font());
            QVERIFY(f.PanelDataAtual->width() >= fm.horizontalAdvance(f.PanelDataAtual->text()));
        }
    }

    // The key has a place of its own: it covers none of the panel's headings.
    void theProtectionKeyCoversNoHeading() {
        TFormMain& f = *h->form;
        f.ImgChave->show();
        QCoreApplication::processEvents();
        const QRect key = inWindow(f.ImgChave, &f);
        for (QWidget* w : panelParts(f)) QVERIFY2(!key.intersects(inWindow(w, &f)), qPrintable(w->objectName()));
        QVERIFY(!key.intersects(inWindow(f.PanelDataAtual, &f)));
        QVERIFY(!key.intersects(inWindow(f.ComboBox, &f)));
    }

    void theSpiralReachesTheBottomOfATallPage() {
        TFormMain& f = *h->form;
        f.resize(900, 1300);
        QCoreApplication::processEvents();
        const QWidget* page = f.findChild<QWidget*>("PanelArvore");
        QVERIFY(f.ImgEspiral->pixmap().height() >= page->height() - 2);
        QVERIFY(f.ImgEspiral->height() >= page->height() - 2);
    }
};

QTEST_MAIN(TFormMainCalendarTest)
#include "TFormMainCalendarTest.moc"
