// Every window of the agenda and its scheduling commands on a 640x480 desktop: each opens
// inside the screen, no larger than it, with every control whole inside the window.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "agenda/core/RoruzaDocument.h"
#include "agenda/ui/TFormAgendaAtiv.h"
#include "agenda/ui/TFormExportaIcs.h"
#include "agenda/ui/TFormImportaIcs.h"
#include "agenda/ui/TFormMain.h"
#include "widgets/TFormSenha.h"
#include "widgets/TFormTrocaSenha.h"
#include "common/DateText.h"
#include "platform/testing/FakePlatform.h"
#include "reports/ui/TFormViewAll.h"
#include "scheduling/ui/TFormAgendaPeri.h"
#include "scheduling/ui/TFormAviso.h"
#include "scheduling/ui/TFormLimpeza.h"
#include "scheduling/ui/TFormRemoverLote.h"
#include "widgets/TKorCalendar.h"

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

common::Moment at(int d, int m, int y, int h = 0) {
    return common::combine(*common::encodeDate(y, m, d), *common::encodeTime(h, 0, 0));
}

// The controls a user must reach: none may be cut by the window's edge.
bool isControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w);
}

}  // namespace

class WindowsFitTheScreenTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    platform::testing::FakePlatform fake;
    agenda::RoruzaDocument doc;

    void check(QWidget& window) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        const QRect screen = window.screen()->availableGeometry();
        QCOMPARE(screen.size(), QSize(kScreenWidth, kScreenHeight));
        const QRect shown = window.geometry();
        QVERIFY2(screen.contains(shown),
                 qPrintable(QString("%1 opens at %2,%3 %4x%5").arg(window.objectName()).arg(shown.x()).arg(shown.y())
                                .arg(shown.width()).arg(shown.height())));
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (!w->isVisibleTo(&window) || w->objectName().startsWith("qt_")) continue;
            // The edit inside a combo box or spin box is sized by it.
            if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
                continue;
            // Nothing is squeezed below the size it needs to be read: a window too small for
            // its rows scrolls them instead.
            if (isControl(w) || qobject_cast<widgets::TKorCalendar*>(w)) {
                const QSize need = w->minimumSize().isNull() ? w->minimumSizeHint() : w->minimumSize();
                QVERIFY2(w->width() >= need.width() && w->height() >= need.height(),
                         qPrintable(QString("%1 of %2 is squeezed to %3x%4, needs %5x%6").arg(w->objectName() + "(" + w->metaObject()->className() + ")",
                                        window.objectName()).arg(w->width()).arg(w->height())
                                        .arg(need.width()).arg(need.height())));
            }
            if (!isControl(w)) continue;
            // Inside a scrolled area a control is reachable by scrolling.
            bool scrolled = false;
            for (QWidget* p = w->parentWidget(); p && p != &window; p = p->parentWidget())
                if (p->objectName() == "qt_scrollarea_viewport") scrolled = true;
            if (scrolled) continue;
            const QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
            QVERIFY2(window.rect().contains(r),
                     qPrintable(QString("%1 of %2 lies at %3,%4 %5x%6, out of the %7x%8 window")
                                    .arg(w->objectName(), window.objectName()).arg(r.x()).arg(r.y())
                                    .arg(r.width()).arg(r.height()).arg(window.width()).arg(window.height())));
        }
        window.hide();
    }

private slots:
    void initTestCase() {
        fake.clock.moment = at(15, 6, 2026, 10);
        for (int i = 0; i < 40; ++i)
            doc.add({at(15, 6, 2026, 9) + i * 0.01,
                     "uma atividade de texto bem comprido para a janela de avisos, número " + std::to_string(i), 8});
    }

    void agendaWindow() {
        TFormMain form(doc, fake.services(), dir.path().toStdString());
        check(form);
    }

    void activityDialog() {
        TFormAgendaAtiv dialog(doc, &fake.messages);
        check(dialog);
    }

    void iCalendarDialogs() {
        TFormExportaIcs exporta(&fake.messages);
        exporta.prepara(fake.clock.today());
        check(exporta);
        TFormImportaIcs importa(&fake.messages);
        importa.prepara(fake.clock.today(), {});
        check(importa);
    }

    void passwordDialogs() {
        TFormSenha senha;
        check(senha);
        TFormTrocaSenha troca(&fake.messages);
        check(troca);
    }

    void periodicScheduling() {
        scheduling::TFormAgendaPeri form(doc, fake.services());
        form.SetDefault(QString::fromUtf8(scheduling::TFormAgendaPeri::kCaption), "15/06/2026", "15/07/2026");
        check(form);
    }

    void batchRemoval() {
        scheduling::TFormRemoverLote form(doc, fake.services());
        form.SetDefault(QString::fromUtf8(scheduling::TFormRemoverLote::kCaption), "15/06/2026", "15/07/2026");
        check(form);
    }

    void generalSettings() {
        scheduling::TFormLimpeza form(std::filesystem::path(dir.path().toStdString()) / "Roruza.ini", &fake.messages);
        check(form);
    }

    void reminderWindow() {
        scheduling::TFormAviso form(fake.clock);
        QVERIFY(form.AtualizaLista(doc));
        form.showAviso();
        QCoreApplication::processEvents();
        form.hide();
        form.showAviso();
        form.hide();
        check(form);
    }

    void allActivitiesGrid() {
        TFormViewAll view(doc, fake.services());
        check(view);
    }
};

int main(int argc, char** argv) {
    // A desktop of 640x480, for the offscreen platform.
    QTemporaryDir configDir;
    const QString config = configDir.filePath("screen.json");
    QFile out(config);
    if (!out.open(QIODevice::WriteOnly)) return 1;
    out.write(QStringLiteral(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": %1, "height": %2,
        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})").arg(kScreenWidth).arg(kScreenHeight).toUtf8());
    out.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    QApplication app(argc, argv);
    WindowsFitTheScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowsFitTheScreenTest.moc"
