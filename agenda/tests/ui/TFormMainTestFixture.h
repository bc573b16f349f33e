#pragma once

// What the agenda-window tests share: a window over a private working directory, with the
// fake platform and the clock fixed at 15/06/2026 10:00.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>

#include "agenda/core/RoruzaDocument.h"
#include "agenda/core/RoruzaStorage.h"
#include "agenda/ui/TFormMain.h"
#include "common/Moment.h"
#include "platform/testing/FakePlatform.h"

namespace fixture {

inline common::Moment at(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return common::combine(*common::encodeDate(y, m, d), *common::encodeTime(h, mi, s));
}

inline const common::Moment kNow = at(2026, 6, 15, 10, 0, 0);
inline const common::Moment kToday = at(2026, 6, 15);

inline agenda::Activity activity(common::Moment when, const std::string& text, int priority = 4) {
    agenda::Activity a;
    a.DataHora = when;
    a.Texto = text;
    a.Prioridade = static_cast<std::int16_t>(priority);
    return a;
}

struct Harness {
    QTemporaryDir dir;
    platform::testing::FakePlatform fake;
    agenda::RoruzaDocument doc;
    std::unique_ptr<TFormMain> form;

    Harness() { fake.clock.moment = kNow; }

    std::filesystem::path work() const { return std::filesystem::path(dir.path().toStdString()); }
    std::filesystem::path path(const char* name) const { return work() / name; }

    void writeIni(const std::string& agendaLines) const {
        std::ofstream out(path("Roruza.ini"), std::ios::binary);
        out << "[AGENDA]\r\n" << agendaLines << "[CATALOGO]\r\n";
    }

    // Another program's agenda file: a document of its own, saved through the core.
    void writeAgenda(const std::filesystem::path& file, std::vector<agenda::Activity> list,
                     const std::string& password = {}, const std::string& label0 = {}) const {
        agenda::RoruzaDocument other;
        other.activities = std::move(list);
        other.password = password;
        other.legend[0].Rotulo = label0;
        other.legend[4].DiasAviso = 3;
        other.fileName = file.string();
        const auto outcome = agenda::saveAgenda(other, work(), kToday);
        QVERIFY2(outcome.ok(), outcome.error().message.c_str());
    }

    TFormMain& make() {
        form = std::make_unique<TFormMain>(doc, fake.services(), work());
        return *form;
    }

    TFormMain& show() {
        if (!form) make();
        form->show();
        QCoreApplication::processEvents();
        return *form;
    }

    template <typename T>
    T* child(const char* name) const {
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        if (!found) qWarning("no child named %s", name);
        return found;
    }

    void trigger(const char* action) const {
        QAction* a = child<QAction>(action);
        QVERIFY(a);
        a->trigger();
    }

    QTreeWidgetItem* dayNode() const { return form->TreeView->topLevelItem(0); }
    QTreeWidgetItem* timeNode(int i) const { return dayNode() ? dayNode()->child(i) : nullptr; }
    QTreeWidgetItem* activityNode(int t, int a) const {
        QTreeWidgetItem* time = timeNode(t);
        return time ? time->child(a) : nullptr;
    }
    void select(QTreeWidgetItem* item) const {
        form->TreeView->clearSelection();
        if (item) item->setSelected(true);
        form->TreeView->setCurrentItem(item);
    }

    // Puts the activities in the document and rebuilds the views on the given day.
    void load(std::vector<agenda::Activity> list, common::Moment day = kToday) {
        doc.activities = std::move(list);
        doc.refreshPending = true;
        form->TreeViewExit();
        form->CalendarSetaData(day);
        form->AtualizaArvore();
        form->Modificado(false);
    }
};

}  // namespace fixture
