#include <QAccessible>
#include <QAction>
#include <QFontDialog>
#include <QFontInfo>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

#include "CatalogTestFixture.h"
#include "agenda/core/IniFile.h"
#include "widgets/TFormTrocaSenha.h"
#include "archive/core/Archive.h"
#include "platform/QtPlatform.h"

using namespace fixture;
using catalog::Nome;
using platform::Answer;
using platform::MessageKind;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// A click on a column heading, as the mouse gives it, after bringing the heading into view.
void clickHeading(catalog::TCatalogList* list, int column) {
    QTreeView* view = list->details();
    view->scrollTo(view->model()->index(0, column));
    QHeaderView* header = view->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QVERIFY(header->rect().contains(at));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

std::string iniValue(const Harness& h, const char* key) {
    auto ini = agenda::IniFile::load(h.path("Roruza.ini"));
    return ini ? ini->text("CATALOGO", key, "<missing>") : "<no file>";
}

}  // namespace

class TFormCatalogoTest : public QObject {
    Q_OBJECT
private slots:
    void showingWithoutAFileStartsANewCatalogWithTheDefaultColumns();
    void showingLoadsTheDefaultFileIntoBothLists();
    void columnTicksFromTheSetting_data();
    void columnTicksFromTheSetting();
    void tickingAColumnShowsItOnlyWhereItBelongs();
    void viewStylesAndFont();
    void fontDialogStartsOnTheListsFont();
    void windowsFitTheScreenAndNamesTheirCells();
    void viewStylesFollowTheAccessibilityToggle();
    void shiftF10OpensThePopupMenu();
    void headerClicksSortBothListsAndAreRemembered();
    void novoAsksWhenNamedOrModified_data();
    void novoAsksWhenNamedOrModified();
    void abrirAsksOnlyWhenModifiedAndAfterTheChoice();
    void anexarAppendsWithTheNextIndexes();
    void removingRenumbersTheRowsAfterIt();
    void inPlaceRenameRefusesBarsAndLineBreaks();
    void failedSaveKeepsTheCatalogModifiedAndOpen();
    void wrongPasswordLeavesANewEmptyCatalog();
    void wrongPasswordOfAnAppendedFileKeepsTheEntriesHeld();
    void protegerSetsThePasswordSavedWithTheFile();
    void refusedHeaderKeepsTheEntriesHeld();
    void irregularLinesAreReadWholeAndNamed();
    void protectionAndDefaultFile();
    void watchReloadsAnotherWritersSave();
    void mailGoesToTheSelectedEntrysAddresses();
};

void TFormCatalogoTest::showingWithoutAFileStartsANewCatalogWithTheDefaultColumns() {
    Harness h;
    auto& w = h.show();
    QCOMPARE(w.document().fileName, std::string("NovoCatalogo.zc"));
    QVERIFY(w.windowTitle().startsWith(u("Catalogo de Endereços ")));
    QVERIFY(w.windowTitle().endsWith(u(" - NovoCatalogo.zc")));
    QCOMPARE(w.LbAtualizacao->text(), u("Última Atualização: "));
    QCOMPARE(w.PageControl->tabText(0), u("Pessoa Física"));
    QCOMPARE(w.PageControl->tabText(1), u("Pessoa Jurídica"));
    QCOMPARE(Harness::visibleColumns(w.ListViewFisica),
             QStringList({"Nome", "Extra", "Pref", "End", "Bairro", "Cidade", "UF", "CEP", "Fone 1", "Fone 2",
                          "e-mail", "Data Cadastro", "IDX"}));
    QCOMPARE(Harness::visibleColumns(w.ListViewJuridica),
             QStringList({"Nome", "Pref", "End", "Bairro", "Cidade", "UF", "CEP", "Fone 1", "Fone 2", "e-mail",
                          "Data Cadastro", "IDX"}));
    QCOMPARE(w.ListViewFisica->details()->columnWidth(12), 250);
    QVERIFY(!w.ImgChave->isVisible());
}

void TFormCatalogoTest::showingLoadsTheDefaultFileIntoBothLists() {
    Harness h;
    h.writeCatalog(h.path("amigos.zc"), {person("ANA", "0"), company("ACME"), person("BETO", "1")});
    h.writeIni("CATALOGO_DEFAULT=amigos.zc\r\n");
    auto& w = h.show();
    QCOMPARE(w.document().count(), std::size_t(3));
    QCOMPARE(Harness::column(w.ListViewFisica, 0), QStringList({"ANA", "BETO"}));
    QCOMPARE(Harness::column(w.ListViewFisica, catalog::kIdxColumn), QStringList({"0", "2"}));
    QCOMPARE(Harness::column(w.ListViewJuridica, 0), QStringList({"ACME"}));
    QCOMPARE(Harness::column(w.ListViewJuridica, catalog::kIdxColumn), QStringList({"1"}));
    QCOMPARE(w.LbAtualizacao->text(), u("Última Atualização: 01/06/2026"));
    QVERIFY(w.windowTitle().endsWith(u(" - amigos.zc")));
    QVERIFY(h.fake.messages.shown.empty());
    // Showing writes the settings: the file in use becomes the default.
    QCOMPARE(iniValue(h, "CATALOGO_DEFAULT"), std::string("amigos.zc"));
}

void TFormCatalogoTest::columnTicksFromTheSetting_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("ticks");
    QTest::newRow("default") << "1,1,0,0,0,0,0,0,1,1,1,1,1,1,1,1,1,0,0,0,0,0,0,0,0,0,0,1"
                             << "1,1,0,0,0,0,0,0,1,1,1,1,1,1,1,1,1,0,0,0,0,0,0,0,0,0,0,1";
    QTest::newRow("short: the last value goes on") << "1,0" << "1" + QString(",0").repeated(27);
    QTest::newRow("all from one") << "1" << "1" + QString(",1").repeated(27);
    QTest::newRow("thirty values: first 28") << "0" + QString(",1").repeated(27) + ",0,0"
                                             << "0" + QString(",1").repeated(27);
    QTest::newRow("empty: nothing ticked") << "" << "0" + QString(",0").repeated(27);
    QTest::newRow("only exactly 1 ticks") << "1, 1,true,2" + QString(",1").repeated(24)
                                          << "1,0,0,0" + QString(",1").repeated(24);
}

void TFormCatalogoTest::columnTicksFromTheSetting() {
    QFETCH(QString, setting);
    QFETCH(QString, ticks);
    Harness h;
    h.writeIni("MENU_CHECKED=" + setting.toStdString() + "\r\n");
    auto& w = h.show();
    QCOMPARE(w.menuCheckedText(), ticks);
    QCOMPARE(QString::fromStdString(iniValue(h, "MENU_CHECKED")), ticks);
}

void TFormCatalogoTest::tickingAColumnShowsItOnlyWhereItBelongs() {
    Harness h;
    h.writeIni("");
    auto& w = h.show();
    auto tick = [&](int n) { w.Menu_Colunas[static_cast<std::size_t>(n - 1)]->trigger(); };
    tick(3);   // CPF
    tick(4);   // Nome Fantasia
    QVERIFY(Harness::visibleColumns(w.ListViewFisica).contains("CPF"));
    QVERIFY(!Harness::visibleColumns(w.ListViewJuridica).contains("CPF"));
    QVERIFY(Harness::visibleColumns(w.ListViewJuridica).contains("N. Fantasia"));
    QVERIFY(!Harness::visibleColumns(w.ListViewFisica).contains("N. Fantasia"));
    // "EXTRA" is ticked by default and still never shows among the companies.
    QVERIFY(!Harness::visibleColumns(w.ListViewJuridica).contains("Extra"));
    tick(1);
    QVERIFY(!Harness::visibleColumns(w.ListViewFisica).contains("Nome"));
    QVERIFY(Harness::visibleColumns(w.ListViewFisica).contains("IDX"));
    QCOMPARE(iniValue(h, "MENU_CHECKED"), std::string("0,1,1,1,0,0,0,0,1,1,1,1,1,1,1,1,1,0,0,0,0,0,0,0,0,0,0,1"));
}

void TFormCatalogoTest::viewStylesAndFont() {
    Harness h;
    h.writeIni("FONTE=DejaVu Sans\r\nTAM_FONTE=12\r\n");
    auto& w = h.show();
    QCOMPARE(w.ListViewFisica->details()->font().family(), u("DejaVu Sans"));
    QCOMPARE(w.ListViewJuridica->icons()->font().pointSize(), 12);
    w.Menu_IconesGrandes->trigger();
    QCOMPARE(w.ListViewFisica->style(), catalog::TCatalogList::Style::LargeIcons);
    QCOMPARE(w.ListViewJuridica->currentWidget(), w.ListViewJuridica->icons());
    QCOMPARE(w.ListViewFisica->icons()->iconSize(), QSize(32, 32));
    w.Menu_Lista->trigger();
    QCOMPARE(w.ListViewJuridica->style(), catalog::TCatalogList::Style::List);
    // Showing the window again returns to the details.
    w.hide();
    w.show();
    QCOMPARE(w.ListViewFisica->currentWidget(), w.ListViewFisica->details());
    QVERIFY(w.Menu_Detalhes->isChecked());

    h.fake.fonts.answer = QFont("DejaVu Serif", 9);
    w.Menu_Fontes->trigger();
    QCOMPARE(w.ListViewJuridica->details()->font().family(), u("DejaVu Serif"));
    QCOMPARE(iniValue(h, "FONTE"), std::string("DejaVu Serif"));
    QCOMPARE(iniValue(h, "TAM_FONTE"), std::string("9"));
    h.fake.fonts.answer.reset();
    w.Menu_Fontes->trigger();
    QCOMPARE(iniValue(h, "FONTE"), std::string("DejaVu Serif"));
}

// "Fontes ..." through the real font dialog: it starts on the lists' font, the default name
// included, and OK without a change leaves the setting as it was.
void TFormCatalogoTest::fontDialogStartsOnTheListsFont() {
    Harness h;
    h.writeIni("FONTE=Comic Sans Ms\r\nTAM_FONTE=11\r\n");
    platform::QtFontChooser realFonts;
    platform::Platform services = h.fake.services();
    services.fonts = &realFonts;
    h.form = std::make_unique<catalog::TFormCatalogo>(h.doc, services, h.work());
    auto& w = h.show();
    QFont shown;
    auto* poll = new QTimer(&w);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        poll->stop();
        shown = dialog->currentFont();
        dialog->accept();
    });
    poll->start(10);
    w.Menu_Fontes->trigger();
    QCOMPARE(shown.family(), QFontInfo(QFont(u("Comic Sans Ms"))).family());
    QCOMPARE(shown.pointSize(), 11);
    QVERIFY(!shown.italic());
    QCOMPARE(iniValue(h, "FONTE"), std::string("Comic Sans Ms"));
    QCOMPARE(iniValue(h, "TAM_FONTE"), std::string("11"));
    QCOMPARE(w.ListViewFisica->details()->font().pointSize(), 11);
    QVERIFY(!w.ListViewFisica->details()->font().italic());
}

// The window opens inside the screen (the offscreen screen is 800x600), and so does the entry
// window; in small icons a long name stays within its cell.
void TFormCatalogoTest::windowsFitTheScreenAndNamesTheirCells() {
    Harness h;
    h.writeCatalog(h.path("c.zc"), {person(std::string(50, 'M')), person("ANA")});
    h.writeIni("CATALOGO_DEFAULT=c.zc\r\n");
    auto& w = h.show();
    const QRect room = w.screen()->availableGeometry();
    QVERIFY2(room.contains(w.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(w.frameGeometry().x())
                                                                .arg(w.frameGeometry().y()).arg(w.frameGeometry().width())
                                                                .arg(w.frameGeometry().height())));
    catalog::TFormInsCatalogo* ins = w.formInsCatalogo();
    QRect entryWindow;
    w.execInsDialog = [&](catalog::TFormInsCatalogo& d) {
        d.show();
        entryWindow = d.frameGeometry();
        d.reject();
    };
    w.Menu_Inserir->trigger();
    QVERIFY(ins);
    QVERIFY(room.contains(entryWindow));

    w.Menu_IconesPequenos->trigger();
    QListView* icons = w.ListViewFisica->icons();
    QCoreApplication::processEvents();
    const QModelIndex longName = icons->model()->index(1, 0);   // after "ANA"
    QCOMPARE(longName.data().toString(), QString(50, u'M'));
    QVERIFY(icons->visualRect(longName).width() <= icons->gridSize().width());
    QVERIFY(!icons->visualRect(longName).intersects(icons->visualRect(icons->model()->index(0, 0))));
}

// The view-style buttons follow a screen reader's Toggle as they follow a click.
void TFormCatalogoTest::viewStylesFollowTheAccessibilityToggle() {
    Harness h;
    auto& w = h.show();
    const auto toggle = [&](QAction* a) {
        QWidget* button = w.ToolBar->widgetForAction(a);
        QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(button);
        QVERIFY(acc && acc->actionInterface());
        acc->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    toggle(w.Menu_IconesPequenos);
    QVERIFY(w.Menu_IconesPequenos->isChecked());
    QVERIFY(!w.Menu_Detalhes->isChecked());
    QCOMPARE(w.ListViewFisica->style(), catalog::TCatalogList::Style::SmallIcons);
    QCOMPARE(w.ListViewJuridica->currentWidget(), w.ListViewJuridica->icons());
    toggle(w.Menu_Detalhes);
    QCOMPARE(w.ListViewFisica->style(), catalog::TCatalogList::Style::Details);
    QCOMPARE(w.ListViewFisica->currentWidget(), w.ListViewFisica->details());
}

// Shift+F10 opens the lists' pop-up menu, in the details and in the icon views.
void TFormCatalogoTest::shiftF10OpensThePopupMenu() {
    Harness h;
    h.writeCatalog(h.path("c.zc"), {person("ANA"), person("BIA")});
    h.writeIni("CATALOGO_DEFAULT=c.zc\r\n");
    auto& w = h.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    for (QAction* style : {w.Menu_Detalhes, w.Menu_IconesGrandes}) {
        style->trigger();
        QAbstractItemView* view = w.ListViewFisica->currentView();
        view->setFocus();
        w.ListViewFisica->selectEntry(1);
        QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(w.PopupMenu->isVisible());
        // Beside the current row, inside the list.
        const QRect row = view->visualRect(view->currentIndex());
        QCOMPARE(w.PopupMenu->pos(), view->viewport()->mapToGlobal(QPoint(row.left() + 8, row.bottom())));
        w.PopupMenu->hide();
    }
}

void TFormCatalogoTest::headerClicksSortBothListsAndAreRemembered() {
    Harness h;
    h.writeCatalog(h.path("c.zc"), {person("bia", "0", "Zona"), person("Ana", "0", "Ália"), person("CAIO", "1", "alvorada"),
                                    company("Z LTDA", "Bagé"), company("a sa", "Arroio")});
    h.writeIni("CATALOGO_DEFAULT=c.zc\r\n");
    auto& w = h.show();
    // The settings file exists: the lists are sorted by name, ascending, letter case aside.
    QCOMPARE(Harness::column(w.ListViewFisica, 0), QStringList({"Ana", "bia", "CAIO"}));
    QCOMPARE(Harness::column(w.ListViewJuridica, 0), QStringList({"a sa", "Z LTDA"}));
    auto* header = w.ListViewFisica->details()->header();
    QVERIFY(header->sectionsClickable());
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), 0);
    const int cidade = catalog::Cidade_P;
    clickHeading(w.ListViewFisica, cidade);
    // "Á" comes after every capital A to Z.
    QCOMPARE(Harness::column(w.ListViewFisica, cidade), QStringList({"alvorada", "Zona", "Ália"}));
    QCOMPARE(Harness::column(w.ListViewJuridica, cidade), QStringList({"Arroio", "Bagé"}));
    QCOMPARE(header->sortIndicatorSection(), cidade);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(iniValue(h, "PFISICA_SORTCOL"), std::to_string(cidade));
    QCOMPARE(iniValue(h, "PFISICA_CRESCENTE"), std::string("1"));
    clickHeading(w.ListViewFisica, cidade);
    QCOMPARE(Harness::column(w.ListViewFisica, cidade), QStringList({"Ália", "Zona", "alvorada"}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(w.ListViewJuridica->details()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(iniValue(h, "PFISICA_SORTCOL"), std::to_string(cidade));
    QCOMPARE(iniValue(h, "PFISICA_CRESCENTE"), std::string("0"));
    QCOMPARE(iniValue(h, "PJURIDICA_SORTCOL"), std::string("<missing>"));
    // The next rebuild takes each list's own stored order.
    w.PageControl->setCurrentWidget(w.ListViewJuridica);
    clickHeading(w.ListViewJuridica, catalog::kIdxColumn);
    QCOMPARE(iniValue(h, "PJURIDICA_SORTCOL"), std::to_string(catalog::kIdxColumn));
    w.ExibeDados();
    QCOMPARE(Harness::column(w.ListViewFisica, cidade), QStringList({"Ália", "Zona", "alvorada"}));
    QCOMPARE(Harness::column(w.ListViewJuridica, catalog::kIdxColumn), QStringList({"3", "4"}));
    QCOMPARE(w.sortColumn(), catalog::kIdxColumn);

    // Without a settings file, rebuilt lists stand in document order and nothing is written.
    std::filesystem::remove(h.path("Roruza.ini"));
    w.ExibeDados();
    QCOMPARE(Harness::column(w.ListViewFisica, 0), QStringList({"bia", "Ana", "CAIO"}));
    w.ListViewFisicaColumnClick(w.ListViewFisica, 0);
    QVERIFY(!std::filesystem::exists(h.path("Roruza.ini")));
}

void TFormCatalogoTest::novoAsksWhenNamedOrModified_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("asks");
    QTest::newRow("new catalog, unchanged") << "NovoCatalogo.zc" << false << false;
    QTest::newRow("new catalog with entries added") << "NovoCatalogo.zc" << true << true;
    QTest::newRow("named, unchanged") << "casa.zc" << false << true;
    QTest::newRow("named, changed") << "casa.zc" << true << true;
}

void TFormCatalogoTest::novoAsksWhenNamedOrModified() {
    QFETCH(QString, name);
    QFETCH(bool, modified);
    QFETCH(bool, asks);
    Harness h;
    auto& w = h.show();
    w.document().fileName = name.toStdString();
    w.document().add(person("ANA"));
    w.Modificado(modified);
    h.fake.messages.script = {Answer::Yes};
    w.Menu_Novo->trigger();
    QCOMPARE(h.fake.messages.texts(), asks ? QStringList{u("Deseja salvar as alterações do arquivo ?")} : QStringList{});
    if (asks) {
        QCOMPARE(h.fake.messages.shown[0].kind, MessageKind::Warning);
        QVERIFY2(std::filesystem::exists(h.path(name.toUtf8().constData())), "Yes saves first");
    }
    QCOMPARE(w.document().count(), std::size_t(0));
    QCOMPARE(w.document().fileName, std::string("NovoCatalogo.zc"));
    QVERIFY(!w.document().modified);
    QCOMPARE(w.LbAtualizacao->text(), u("Última Atualização: "));
}

void TFormCatalogoTest::abrirAsksOnlyWhenModifiedAndAfterTheChoice() {
    Harness h;
    h.writeCatalog(h.path("outro.zc"), {person("OUTRA")});
    auto& w = h.show();
    w.document().add(person("MINHA"));
    w.Modificado(true);
    // Cancelled chooser: no question, nothing changes.
    w.Menu_Abrir->trigger();
    QVERIFY(h.fake.messages.shown.empty());
    QCOMPARE(w.document().count(), std::size_t(1));

    h.fake.files.script = {QString::fromStdString(h.path("outro.zc").string())};
    h.fake.messages.script = {Answer::No};
    w.Menu_Abrir->trigger();
    QCOMPARE(h.fake.messages.texts(), QStringList{u("O arquivo foi alterado. Salvar as alterações ?")});
    QCOMPARE(Harness::column(w.ListViewFisica, 0), QStringList{"OUTRA"});
    QVERIFY(!w.document().modified);

    h.fake.messages.clear();
    h.fake.files.script = {QString::fromStdString(h.path("outro.zc").string())};
    w.Menu_Abrir->trigger();
    QVERIFY(h.fake.messages.shown.empty());
}

void TFormCatalogoTest::anexarAppendsWithTheNextIndexes() {
    Harness h;
    h.writeCatalog(h.path("tres.zc"), {person("F"), company("G"), person("H")}, "SENHA");
    auto& w = h.show();
    for (const char* n : {"A", "B", "C", "D", "E"}) w.document().add(person(n));
    w.ExibeDados();
    h.fake.messages.script = {Answer::Cancel};
    w.Menu_Anexar->trigger();
    QCOMPARE(h.fake.messages.shown.at(0).text, u("Deseja adicionar as informações de um catálogo aos dados atuais ?"));
    QCOMPARE(h.fake.messages.shown.at(0).buttons, platform::MessageButtons::OkCancel);
    QVERIFY(h.fake.files.asked.isEmpty());

    h.fake.messages.clear();
    h.fake.files.script = {QString::fromStdString(h.path("tres.zc").string())};
    h.fake.passwords.script = {QString("SENHA")};
    w.Menu_Anexar->trigger();
    QCOMPARE(w.document().count(), std::size_t(8));
    QCOMPARE(Harness::column(w.ListViewFisica, catalog::kIdxColumn), QStringList({"0", "1", "2", "3", "4", "5", "7"}));
    QCOMPARE(Harness::column(w.ListViewJuridica, catalog::kIdxColumn), QStringList{"6"});
    QVERIFY(w.document().modified);
    QCOMPARE(w.document().fileName, h.path("tres.zc").string());
    QCOMPARE(w.document().password, std::string("SENHA"));
    QVERIFY(w.ImgChave->isVisibleTo(&w));
    QCOMPARE(h.fake.passwords.captions, QStringList{u("Senha para o Arquivo de Catálogo")});
    // Both choosers of a catalog give a bare typed name the catalog's suffix.
    w.Menu_Abrir->trigger();
    QCOMPARE(h.fake.files.asked, QStringList({u("Anexar"), u("Abrir")}));
    QCOMPARE(h.fake.files.suffixes, QStringList({u("zc"), u("zc")}));
}

void TFormCatalogoTest::removingRenumbersTheRowsAfterIt() {
    Harness h;
    h.writeCatalog(h.path("cinco.zc"), {person("E0"), company("C1"), person("E2"), person("E3"), company("C4")});
    h.writeIni("CATALOGO_DEFAULT=cinco.zc\r\nPFISICA_SORTCOL=0\r\nPFISICA_CRESCENTE=0\r\n");
    auto& w = h.show();
    QCOMPARE(Harness::column(w.ListViewFisica, 0), QStringList({"E3", "E2", "E0"}));
    // Nothing selected: nothing asked.
    w.Menu_Deletar->trigger();
    QVERIFY(h.fake.messages.shown.empty());

    w.ListViewFisica->selectEntry(2);
    h.fake.messages.script = {Answer::No};
    w.Menu_Deletar->trigger();
    QCOMPARE(h.fake.messages.last(), u("Confirma a remoção do elemento selecionado: \n\nE2"));
    QCOMPARE(w.document().count(), std::size_t(5));

    h.fake.messages.script = {Answer::Yes};
    w.Menu_Deletar->trigger();
    QCOMPARE(w.document().count(), std::size_t(4));
    QVERIFY(w.document().modified);
    // Rows keep their places; the ones above IDX 2 show one less, in both lists.
    QCOMPARE(Harness::column(w.ListViewFisica, 0), QStringList({"E3", "E0"}));
    QCOMPARE(Harness::column(w.ListViewFisica, catalog::kIdxColumn), QStringList({"2", "0"}));
    QCOMPARE(Harness::column(w.ListViewJuridica, catalog::kIdxColumn), QStringList({"1", "3"}));
    QCOMPARE(w.document().entries[3][Nome], std::string("C4"));
}

void TFormCatalogoTest::inPlaceRenameRefusesBarsAndLineBreaks() {
    Harness h;
    auto& w = h.show();
    w.document().add(person("ANA"));
    w.ExibeDados();
    auto* proxy = w.ListViewFisica->details()->model();
    const QModelIndex cell = proxy->index(0, 0);
    for (const QString& bad : {u("A|B"), u("A\nB"), u("A\rB"), u("A;B"), u("A€\u4E2D")}) {
        QVERIFY2(!proxy->setData(cell, bad), qPrintable(bad));
        QCOMPARE(w.document().entries[0][Nome], std::string("ANA"));
    }
    QVERIFY(!w.document().modified);

    // The editor itself refuses the keys.
    w.ListViewFisica->details()->setCurrentIndex(cell);
    w.ListViewFisica->details()->edit(cell);
    auto* editor = w.findChild<QLineEdit*>("EditNomeLista");
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "JO|SE");
    QCOMPARE(editor->text(), u("JOSE"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(w.document().entries[0][Nome], std::string("JOSE"));
    QVERIFY(w.document().modified);
}

void TFormCatalogoTest::failedSaveKeepsTheCatalogModifiedAndOpen() {
    Harness h;
    h.writeCatalog(h.path("guardado.zc"), {person("ANTES")});
    h.writeIni("CATALOGO_DEFAULT=guardado.zc\r\n");
    auto& w = h.show();
    const QByteArray before = [&] {
        QFile f(QString::fromStdString(h.path("guardado.zc").string()));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    w.packFunction = [](const std::filesystem::path&, const std::vector<std::filesystem::path>&) {
        throw archive::ArchiveError(archive::ArchiveError::Kind::Raised, "disco cheio");
    };
    w.document().add(person("DEPOIS"));
    w.Modificado(true);
    w.Menu_Salvar->trigger();
    QCOMPARE(h.fake.messages.texts(), QStringList{u("Não foi possível gravar os dados.")});
    QVERIFY(w.document().modified);
    QVERIFY(w.isVisible());
    QFile f(QString::fromStdString(h.path("guardado.zc").string()));
    f.open(QIODevice::ReadOnly);
    QCOMPARE(f.readAll(), before);

    // Closing asks; a save that fails again keeps the window and its entries.
    h.fake.messages.clear();
    h.fake.messages.script = {Answer::Yes};
    w.close();
    QVERIFY(w.isVisible());
    QCOMPARE(w.document().count(), std::size_t(2));
    // Answering No closes and drops the flag.
    h.fake.messages.script = {Answer::No};
    w.close();
    QVERIFY(!w.isVisible());
    QVERIFY(!w.document().modified);
}

void TFormCatalogoTest::wrongPasswordLeavesANewEmptyCatalog() {
    Harness h;
    h.writeCatalog(h.path("secreto.zc"), {person("ANA")}, "CHAVE");
    h.writeIni("CATALOGO_DEFAULT=secreto.zc\r\n");
    h.fake.passwords.script = {QString("chave")};
    auto& w = h.show();
    QCOMPARE(h.fake.messages.texts(),
             QStringList{u("A senha digitada para o arquivo [secreto.zc] não confere !")});
    QCOMPARE(h.fake.messages.shown[0].kind, MessageKind::Information);
    QCOMPARE(w.document().count(), std::size_t(0));
    QCOMPARE(w.document().fileName, std::string("NovoCatalogo.zc"));
    QVERIFY(w.document().password.empty());
    QVERIFY(!w.ImgChave->isVisible());
    QCOMPARE(w.ListViewFisica->details()->model()->rowCount(), 0);
}

void TFormCatalogoTest::wrongPasswordOfAnAppendedFileKeepsTheEntriesHeld() {
    Harness h;
    h.writeCatalog(h.path("meu.zc"), {person("MEU")}, "MINHA");
    h.writeCatalog(h.path("alheio.zc"), {person("ALHEIO")}, "DELE");
    h.writeIni("CATALOGO_DEFAULT=meu.zc\r\n");
    h.fake.passwords.script = {QString("MINHA"), QString("ERRADA")};
    auto& w = h.show();
    w.document().add(person("AINDA NAO SALVO"));
    w.ExibeDados();
    w.Modificado(true);
    h.fake.files.script = {QString::fromStdString(h.path("alheio.zc").string())};
    h.fake.messages.script = {Answer::Ok};
    w.Menu_Anexar->trigger();
    QCOMPARE(h.fake.messages.last(), QString::fromStdString(
        "A senha digitada para o arquivo [" + h.path("alheio.zc").string() + "] não confere !"));
    QCOMPARE(Harness::column(w.ListViewFisica, 0), QStringList({"AINDA NAO SALVO", "MEU"}));
    QCOMPARE(w.document().fileName, std::string("meu.zc"));
    QCOMPARE(w.document().password, std::string("MINHA"));
    QVERIFY(w.ImgChave->isVisibleTo(&w));
    QVERIFY(w.document().modified);
    // The file in use is still watched as the one loaded: another program's write to it since
    // is kept, not overwritten by the next save.
    h.writeCatalog(h.path("meu.zc"), {person("DE FORA")}, "MINHA");
    h.fake.messages.clear();
    h.fake.passwords.script = {QString("MINHA")};
    (void)w.SalvaArquivo();
    catalog::CatalogDocument back;
    back.fileName = h.path("meu.zc").string();
    (void)catalog::loadCatalog(back, h.work());
    QCOMPARE(back.count(), std::size_t(1));
    QCOMPARE(back.entries[0][catalog::Nome], std::string("DE FORA"));
}

void TFormCatalogoTest::protegerSetsThePasswordSavedWithTheFile() {
    Harness h;
    auto& w = h.show();
    auto answer = [](const char* first, const char* second, bool ok) {
        QTimer::singleShot(0, [=] {
            auto* d = qobject_cast<TFormTrocaSenha*>(QApplication::activeModalWidget());
            QVERIFY(d);
            QTest::keyClicks(d->EditNovaSenha, first);
            QTest::keyClicks(d->EditConfNovaSenha, second);
            (ok ? d->ButOK : d->ButCancela)->click();
        });
    };
    answer("segredo", "segredo", true);
    w.Menu_ProtegerArquivo->trigger();
    QCOMPARE(w.document().password, std::string("SEGREDO"));
    QVERIFY(w.document().modified);
    QVERIFY(w.ImgChave->isVisibleTo(&w));
    // Cancela keeps it.
    answer("outra", "outra", false);
    w.Menu_ProtegerArquivo->trigger();
    QCOMPARE(w.document().password, std::string("SEGREDO"));
    QVERIFY(w.SalvaArquivo());
    catalog::CatalogDocument back;
    back.fileName = "NovoCatalogo.zc";
    QVERIFY(catalog::loadCatalog(back, h.work())->needsPassword());
    QCOMPARE(back.password, std::string("SEGREDO"));
}

void TFormCatalogoTest::refusedHeaderKeepsTheEntriesHeld() {
    Harness h;
    {
        std::ofstream out(h.path("CatalogoBuffer.TXT"), std::ios::binary);
        out << "Almanaquia - Koralis Informatica Importacao e Exportacao LTDA\r\n";
    }
    archive::Pack(h.path("agenda.zc"), {h.path("CatalogoBuffer.TXT")});
    std::filesystem::remove(h.path("CatalogoBuffer.TXT"));
    auto& w = h.show();
    w.document().add(person("MANTIDA"));
    w.ExibeDados();
    h.fake.messages.script = {Answer::Ok};
    h.fake.files.script = {QString::fromStdString(h.path("agenda.zc").string())};
    w.Menu_Anexar->trigger();
    QCOMPARE(h.fake.messages.last(), u("Formato do arquivo inválido."));
    QCOMPARE(Harness::column(w.ListViewFisica, 0), QStringList{"MANTIDA"});
}

void TFormCatalogoTest::irregularLinesAreReadWholeAndNamed() {
    Harness h;
    {
        std::ofstream out(h.path("CatalogoBuffer.TXT"), std::ios::binary);
        out << "BIG Catalogo - Koralis Informatica Importacao e Exportacao LTDA\r\n-\r\nSENHA=;\r\n-[01/01/2001]\r\n"
            << "|BOA|1|\r\nSEM BARRA|0|\r\n|SEM FIM|1\r\n|LONGA|1" << std::string(40, '|') << "sobra|\r\n";
    }
    archive::Pack(h.path("mao.zc"), {h.path("CatalogoBuffer.TXT")});
    std::filesystem::remove(h.path("CatalogoBuffer.TXT"));
    h.writeIni("CATALOGO_DEFAULT=mao.zc\r\n");
    auto& w = h.show();
    // Lines without their first or last bar lose nothing when saved and are read silently;
    // only the one whose text passes the 32nd field, which a save would drop, is named.
    QCOMPARE(h.fake.messages.shown.size(), std::size_t(1));
    QCOMPARE(h.fake.messages.shown[0].kind, MessageKind::Warning);
    QVERIFY2(h.fake.messages.last().contains(u("(linhas 8)")), qPrintable(h.fake.messages.last()));
    QCOMPARE(Harness::column(w.ListViewFisica, 0), QStringList({"BOA", "LONGA", "SEM FIM"}));
    QCOMPARE(Harness::column(w.ListViewJuridica, 0), QStringList{"SEM BARRA"});
}

void TFormCatalogoTest::protectionAndDefaultFile() {
    Harness h;
    h.writeIni("");
    auto& w = h.show();
    // Nothing to remove: nothing asked.
    w.Menu_DesprotegerArquivo->trigger();
    QVERIFY(h.fake.messages.shown.empty());
    w.document().password = "X";
    h.fake.messages.script = {Answer::Yes};
    w.Menu_DesprotegerArquivo->trigger();
    QCOMPARE(h.fake.messages.last(), u("Confirma a remoção da proteção do arquivo ?"));
    QVERIFY(w.document().password.empty());
    QVERIFY(w.document().modified);

    w.document().fileName = "padrao.zc";
    h.fake.messages.script = {Answer::Yes};
    w.Menu_SemArquivoPadrao->trigger();
    QCOMPARE(h.fake.messages.last(), u("Deseja remover a informação de arquivo padrão para abertura do CATÁLOGO ?"));
    QCOMPARE(iniValue(h, "CATALOGO_DEFAULT"), std::string(""));
    QCOMPARE(w.document().fileName, std::string("padrao.zc"));
    h.fake.messages.script = {Answer::Yes};
    w.Menu_ArquivoPadrao->trigger();
    QCOMPARE(iniValue(h, "CATALOGO_DEFAULT"), std::string("padrao.zc"));
}

void TFormCatalogoTest::watchReloadsAnotherWritersSave() {
    Harness h;
    h.writeCatalog(h.path("rede.zc"), {person("UM")});
    {
        std::ofstream out(h.path("Roruza.ini"), std::ios::binary);
        out << "[AGENDA]\r\nINTERVALO=20\r\n[CATALOGO]\r\nCATALOGO_DEFAULT=rede.zc\r\n";
    }
    auto& w = h.show();
    QVERIFY(w.TimerNet->isActive());
    QVERIFY(w.NetIndicator->isVisibleTo(&w));
    // Our own save is not a change on disk.
    w.SalvaArquivo();
    QTest::qWait(80);
    QCOMPARE(w.document().count(), std::size_t(1));
    h.writeCatalog(h.path("rede.zc"), {person("UM"), person("DOIS")});
    std::filesystem::last_write_time(h.path("rede.zc"), *w.document().fileStamp + std::chrono::seconds(3));
    w.document().add(person("NAO SALVO"));
    w.Modificado(true);
    QTRY_COMPARE(Harness::column(w.ListViewFisica, 0), QStringList({"DOIS", "UM"}));
    QCOMPARE(w.document().count(), std::size_t(2));
    QVERIFY(!w.document().modified);

    // The unsaved entry went to a copy beside the file, and the user is told where.
    const auto copy = h.path("rede (alterações não gravadas 15-06-2026 10-00-00).zc");
    QCOMPARE(h.fake.messages.last(),
             u("O arquivo foi alterado em disco por outro programa e foi carregado de novo. As alterações "
               "não gravadas foram salvas em:\n") + QString::fromStdString(copy.string()));
    catalog::CatalogDocument saved;
    saved.fileName = copy.string();
    (void)catalog::loadCatalog(saved, h.work());
    QCOMPARE(saved.count(), std::size_t(2));
    QCOMPARE(saved.entries[1][catalog::Nome], std::string("NAO SALVO"));

    for (int i = 0; i < 13; ++i) QVERIFY(w.NetIndicator->bars()[static_cast<std::size_t>(i)]->height() == 5 + i);

    // While the entry window changes an entry, a change on disk waits for it to close.
    w.ListViewFisica->selectEntry(1);
    bool reloadedWhileOpen = false;
    w.execInsDialog = [&](catalog::TFormInsCatalogo& d) {
        h.writeCatalog(h.path("rede.zc"), {person("TRES")});
        std::filesystem::last_write_time(h.path("rede.zc"), *w.document().fileStamp + std::chrono::seconds(9));
        d.setWindowModality(Qt::ApplicationModal);
        d.open();
        QTest::qWait(120);
        reloadedWhileOpen = w.document().count() != 2;
        d.EditNomeRz->setText("UM ALTERADO");
        d.ButOK->click();
    };
    w.Menu_Alterar->trigger();
    QVERIFY(!reloadedWhileOpen);
    QTRY_COMPARE(Harness::column(w.ListViewFisica, 0), QStringList{"TRES"});
}

void TFormCatalogoTest::mailGoesToTheSelectedEntrysAddresses() {
    Harness h;
    auto& w = h.show();
    auto a = person("ANA");
    a[catalog::Email_P] = "ana@exemplo.com.br";
    a[catalog::Email_S] = "ana.lima@trabalho.com";
    auto c = company("ACME");
    w.document().add(a);
    w.document().add(c);
    w.ExibeDados();
    // Nothing selected in the list shown: nothing happens.
    w.Menu_EnviarMensagem->trigger();
    QVERIFY(h.fake.urls.opened.isEmpty());
    w.ListViewFisica->selectEntry(0);
    w.ListViewJuridica->selectEntry(1);
    w.Menu_EnviarMensagem->trigger();
    w.PageControl->setCurrentIndex(1);
    w.Menu_EnviarMensagem->trigger();
    QCOMPARE(h.fake.urls.opened, QStringList({"mailto:ana@exemplo.com.br,ana.lima@trabalho.com", "mailto:"}));
    h.fake.urls.answer = false;
    w.Menu_EnviarMensagem->trigger();
    QCOMPARE(h.fake.messages.texts(), QStringList{u("Não foi possível abrir o programa de correio.")});
}

QTEST_MAIN(TFormCatalogoTest)
#include "TFormCatalogoTest.moc"
