#pragma once

// What the catalog-window tests share: a window over a private working directory with the fake
// platform, the clock fixed at 15/06/2026 10:00, and catalog files made through the core.

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <memory>

#include "catalog/core/CatalogStorage.h"
#include "catalog/ui/CatalogListModel.h"
#include "catalog/ui/TCatalogList.h"
#include "catalog/ui/TFormCatalogo.h"
#include "catalog/ui/TFormInsCatalogo.h"
#include "common/Moment.h"
#include "platform/testing/FakePlatform.h"

namespace fixture {

inline common::Moment at(int y, int m, int d, int h = 0, int mi = 0) {
    return common::combine(*common::encodeDate(y, m, d), *common::encodeTime(h, mi, 0));
}
inline const common::Moment kNow = at(2026, 6, 15, 10, 0);

inline catalog::CatalogEntry person(const std::string& nome, const char* sexo = "0",
                                    const std::string& cidade = "Porto Alegre") {
    catalog::CatalogEntry e;
    e[catalog::Nome] = nome;
    e[catalog::FisicaJuridica] = "1";
    e[catalog::Sexo] = sexo;
    e[catalog::Cidade_P] = cidade;
    e[catalog::DtCadastro] = "01/02/2003";
    return e;
}

inline catalog::CatalogEntry company(const std::string& nome, const std::string& cidade = "Canoas") {
    catalog::CatalogEntry e = person(nome, "0", cidade);
    e[catalog::FisicaJuridica] = "0";
    e[catalog::NomeFantasia] = nome + " FANTASIA";
    return e;
}

struct Harness {
    QTemporaryDir dir;
    platform::testing::FakePlatform fake;
    catalog::CatalogDocument doc;
    std::unique_ptr<catalog::TFormCatalogo> form;

    Harness() { fake.clock.moment = kNow; }

    std::filesystem::path work() const { return std::filesystem::path(dir.path().toStdString()); }
    std::filesystem::path path(const char* name) const { return work() / name; }

    void writeIni(const std::string& catalogLines) const {
        std::ofstream out(path("Roruza.ini"), std::ios::binary);
        out << "[AGENDA]\r\nINTERVALO=0\r\n[CATALOGO]\r\n" << catalogLines;
    }

    // Another program's catalog file, saved through the core.
    void writeCatalog(const std::filesystem::path& file, std::vector<catalog::CatalogEntry> entries,
                      const std::string& password = {}) const {
        catalog::CatalogDocument other;
        other.entries = std::move(entries);
        other.password = password;
        other.fileName = file.string();
        const auto outcome = catalog::saveCatalog(other, work(), at(2026, 6, 1));
        QVERIFY2(outcome.ok(), outcome.error().message.c_str());
    }

    catalog::TFormCatalogo& make() {
        form = std::make_unique<catalog::TFormCatalogo>(doc, fake.services(), work());
        return *form;
    }

    catalog::TFormCatalogo& show() {
        if (!form) make();
        form->show();
        QCoreApplication::processEvents();
        return *form;
    }

    // The texts of one column of a list, in the order shown.
    static QStringList column(catalog::TCatalogList* list, int col) {
        QStringList out;
        auto* m = list->details()->model();
        for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, col).data().toString();
        return out;
    }
    static QStringList visibleColumns(catalog::TCatalogList* list) {
        QStringList out;
        QTreeView* v = list->details();
        for (int c = 0; c < catalog::kColumnCount; ++c)
            if (!v->isColumnHidden(c)) out << v->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
};

}  // namespace fixture
