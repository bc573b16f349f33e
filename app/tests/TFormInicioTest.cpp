#include <QAction>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>

#include "app/TFormInicio.h"
#include "archive/core/Archive.h"
#include "common/Moment.h"
#include "platform/testing/FakePlatform.h"

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

common::Moment day(int y, int m, int d, int h = 12) {
    return common::combine(*common::encodeDate(y, m, d), *common::encodeTime(h, 0, 0));
}

// A working directory with a library archive of two pictures.
struct Workplace {
    QTemporaryDir tmp;
    fs::path dir() const { return fs::path(tmp.path().toStdString()); }
    void makeLibrary() {
        const fs::path src = dir() / "src";
        fs::create_directories(src);
        writeFile(src / "KorLogo.bmp", "logo");
        writeFile(src / "cal_janeiro.bmp", "janeiro");
        archive::Pack(dir() / "AgBiblioteca.kor", {src / "KorLogo.bmp", src / "cal_janeiro.bmp"});
        fs::remove_all(src);
    }
};

struct Calls {
    int started = 0, checks = 0, shown = 0, hidden = 0, agenda = 0, watchStopped = 0;
    bool due = false;
    bool listExists = false;
    QString caption;
};

LauncherHooks hooksFor(Calls& c) {
    LauncherHooks h;
    h.startAgenda = [&c] { ++c.started; c.listExists = true; };
    h.agendaListExists = [&c] { return c.listExists; };
    h.checkReminders = [&c] { ++c.checks; return c.due; };
    h.recallReminders = [&c] {
        ++c.checks;
        if (c.due) ++c.shown;
        return c.due;
    };
    h.showReminders = [&c] { ++c.shown; };
    h.hideReminders = [&c] { ++c.hidden; };
    h.reminderSummary = [] { return QStringLiteral("1 atividade"); };
    h.showAgenda = [&c] { ++c.agenda; };
    h.setAgendaTopCaption = [&c](const QString& s) { c.caption = s; };
    h.stopAgendaWatch = [&c] { ++c.watchStopped; };
    return h;
}

}  // namespace

class TFormInicioTest : public QObject {
    Q_OBJECT
private slots:
    void missingLibraryArchiveEndsTheStart() {
        Workplace w;
        platform::testing::FakePlatform fake;
        fake.clock.moment = day(2026, 12, 24);
        Calls calls;
        TFormInicio launcher(fake.services(), w.dir(), QStringLiteral("2.0.0"), hooksFor(calls));
        QVERIFY(!launcher.AbreBiblioteca());
        QCOMPARE(fake.messages.last(), QStringLiteral("Não achei o arquivo AGBIBLIOTECA.KOR"));
    }

    void unpacksEveryListedEntryWithoutOverwriting() {
        Workplace w;
        w.makeLibrary();
        fs::create_directories(w.dir() / "AgBiblioteca");
        writeFile(w.dir() / "AgBiblioteca" / "KorLogo.bmp", "left from an earlier run");
        platform::testing::FakePlatform fake;
        fake.clock.moment = day(2026, 12, 24);
        Calls calls;
        TFormInicio launcher(fake.services(), w.dir(), QStringLiteral("2.0.0"), hooksFor(calls));
        QVERIFY(launcher.AbreBiblioteca());
        QCOMPARE(launcher.libraryFiles(), (QStringList{"KorLogo.bmp", "cal_janeiro.bmp"}));
        QVERIFY(fs::exists(w.dir() / "AgBiblioteca" / "cal_janeiro.bmp"));
        std::ifstream kept(w.dir() / "AgBiblioteca" / "KorLogo.bmp");
        std::string text;
        std::getline(kept, text);
        QCOMPARE(QString::fromStdString(text), QStringLiteral("left from an earlier run"));
    }

    void exitRemovesOnlyListedFilesAndWarnsWhenForeignFilesRemain() {
        Workplace w;
        w.makeLibrary();
        platform::testing::FakePlatform fake;
        fake.clock.moment = day(2026, 12, 24);
        Calls calls;
        {
            TFormInicio launcher(fake.services(), w.dir(), QStringLiteral("2.0.0"), hooksFor(calls));
            QVERIFY(launcher.AbreBiblioteca());
            writeFile(w.dir() / "AgBiblioteca" / "foreign.txt", "mine");
            launcher.Pop_FecharClick();
        }
        QCOMPARE(calls.watchStopped, 1);
        QVERIFY(!fs::exists(w.dir() / "AgBiblioteca" / "cal_janeiro.bmp"));
        QVERIFY(fs::exists(w.dir() / "AgBiblioteca" / "foreign.txt"));
        QCOMPARE(fake.messages.last(), QStringLiteral("Não foi possível remover o diretório temporário da Roruza."));

        fs::remove(w.dir() / "AgBiblioteca" / "foreign.txt");
        fake.messages.clear();
        {
            TFormInicio launcher(fake.services(), w.dir(), QStringLiteral("2.0.0"), hooksFor(calls));
            QVERIFY(launcher.AbreBiblioteca());
            launcher.Pop_FecharClick();
        }
        QVERIFY(!fs::exists(w.dir() / "AgBiblioteca"));
        QVERIFY(fake.messages.shown.empty());
    }

    // Exit removes the folder this run unpacked and nothing else of that name; when the folder
    // cannot be removed the user is told.
    void exitRemovesOnlyTheFolderItUnpacked_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("fileStays");
        QTest::addColumn<bool>("warned");
        QTest::newRow("folder untouched") << "" << false << false;
        QTest::newRow("folder removed by someone") << "remove" << false << true;
        QTest::newRow("folder replaced by a file") << "file" << true << true;
        QTest::newRow("folder replaced by a link") << "link" << true << true;
    }
    void exitRemovesOnlyTheFolderItUnpacked() {
        QFETCH(QString, meanwhile);
        QFETCH(bool, fileStays);
        QFETCH(bool, warned);
        Workplace w;
        w.makeLibrary();
        fs::create_directories(w.dir() / "elsewhere");
        writeFile(w.dir() / "elsewhere" / "KorLogo.bmp", "someone else's");
        platform::testing::FakePlatform fake;
        fake.clock.moment = day(2026, 12, 24);
        Calls calls;
        TFormInicio launcher(fake.services(), w.dir(), QStringLiteral("2.0.0"), hooksFor(calls));
        QVERIFY(launcher.AbreBiblioteca());
        const fs::path lib = w.dir() / "AgBiblioteca";
        if (meanwhile != "") fs::remove_all(lib);
        if (meanwhile == "file") writeFile(lib, "a file of the user's");
        if (meanwhile == "link") fs::create_directory_symlink(w.dir() / "elsewhere", lib);
        launcher.Pop_FecharClick();
        QCOMPARE(fs::exists(fs::symlink_status(lib)), fileStays);
        QVERIFY(fs::exists(w.dir() / "elsewhere" / "KorLogo.bmp"));
        QCOMPARE(fake.messages.shown.size(), warned ? 1u : 0u);
        if (warned)
            QCOMPARE(fake.messages.last(), QStringLiteral("Não foi possível remover o diretório temporário da Roruza."));
    }

    void aFileNamedLikeTheLibraryFailsTheStartAndStays() {
        Workplace w;
        w.makeLibrary();
        writeFile(w.dir() / "AgBiblioteca", "a file of the user's");
        platform::testing::FakePlatform fake;
        fake.clock.moment = day(2026, 12, 24);
        Calls calls;
        TFormInicio launcher(fake.services(), w.dir(), QStringLiteral("2.0.0"), hooksFor(calls));
        QVERIFY(!launcher.AbreBiblioteca());
        QCOMPARE(fake.messages.last(),
                 QStringLiteral("Não foi possível montar os arquivos de imagens e configuração da Roruza."));
        launcher.Pop_FecharClick();
        QVERIFY(fs::is_regular_file(w.dir() / "AgBiblioteca"));
        QCOMPARE(fake.messages.shown.size(), 1u);
    }

    void endOfSplashStartsTheAgendaAndFallsBackWithoutANotificationArea() {
        Workplace w;
        w.makeLibrary();
        platform::testing::FakePlatform fake;
        fake.clock.moment = day(2026, 12, 24);
        Calls calls;
        TFormInicio launcher(fake.services(), w.dir(), QStringLiteral("2.0.0"), hooksFor(calls));
        launcher.startSplash();
        QVERIFY(launcher.Timer1.isActive());
        launcher.Timer1Timer();
        QCOMPARE(calls.started, 1);
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            QCOMPARE(fake.messages.last(), QStringLiteral("Opa !!! Não funcionou. Desculpe !"));
            QVERIFY(launcher.inFallbackMode());
            QVERIFY(launcher.isVisible());
            auto* agenda = launcher.findChild<QPushButton*>(QStringLiteral("ButPop_Agenda"));
            QVERIFY(agenda);
            QCOMPARE(agenda->text(), QStringLiteral("Roruza ..."));
            agenda->click();
            QCOMPARE(calls.agenda, 1);
            QCOMPARE(calls.hidden, 1);
        }
    }

    void dateTickerChecksOncePerNewDayEvenAfterASleep() {
        Workplace w;
        w.makeLibrary();
        platform::testing::FakePlatform fake;
        fake.clock.moment = day(2026, 12, 24, 23);
        Calls calls;
        TFormInicio launcher(fake.services(), w.dir(), QStringLiteral("2.0.0"), hooksFor(calls));
        launcher.startSplash();

        launcher.TimerDataHoraTimer();
        QCOMPARE(calls.checks, 0);  // no agenda list before the splash has ended
        calls.listExists = true;
        launcher.TimerDataHoraTimer();
        QCOMPARE(calls.checks, 0);  // same day

        // The machine sleeps from 23:00 to 08:00 two days later; the next tick checks once.
        fake.clock.moment = day(2026, 12, 26, 8);
        calls.due = true;
        launcher.TimerDataHoraTimer();
        QCOMPARE(calls.checks, 1);
        QCOMPARE(calls.shown, 1);
        QCOMPARE(launcher.trayIcon().state(), widgets::TKorTrayIcon::State::tsAnimated);
        QCOMPARE(calls.caption, QStringLiteral("   Data Atual: 26/12/2026                       "
                                               "Atividades para a data selecionada"));
        launcher.TimerDataHoraTimer();
        QCOMPARE(calls.checks, 1);
    }

    void doubleClickShowsAgendaWhenStillAndRemindersWhenDue() {
        Workplace w;
        platform::testing::FakePlatform fake;
        fake.clock.moment = day(2026, 12, 24);
        Calls calls;
        TFormInicio launcher(fake.services(), w.dir(), QStringLiteral("2.0.0"), hooksFor(calls));
        launcher.TrayDoubleClick();
        QCOMPARE(calls.agenda, 1);

        calls.due = true;
        QVERIFY(launcher.setTrayFromCheck(false));
        QCOMPARE(calls.shown, 0);
        launcher.TrayDoubleClick();
        QCOMPARE(calls.shown, 1);

        calls.due = false;  // animated, but nothing is due any more: nothing happens
        launcher.TrayDoubleClick();
        QCOMPARE(calls.shown, 1);
        QCOMPARE(calls.agenda, 1);
    }

    void animationRunsTheElevenSteps() {
        QList<int> frames;
        for (int s = 0; s < widgets::TKorTrayIcon::kAnimationSteps; ++s)
            frames << widgets::TKorTrayIcon::frameOfStep(s);
        QCOMPARE(frames, (QList<int>{0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0}));
    }
};

QTEST_MAIN(TFormInicioTest)
#include "TFormInicioTest.moc"
