#include "scheduling/core/AutomaticCleanup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using agenda::RoruzaDocument;
using common::Moment;
using scheduling::LimpaListaAgenda;

Moment at(int d, int m, int y, int h = 0, int mi = 0, int s = 0) {
    return common::combine(*common::encodeDate(y, m, d), *common::encodeTime(h, mi, s));
}

std::vector<std::string> texts(const RoruzaDocument& doc) {
    std::vector<std::string> out;
    for (const auto& a : doc.activities) out.push_back(a.Texto.str());
    return out;
}

}  // namespace

TEST(AutomaticCleanup, TheCutOffKeepsTheTimeOfDay) {
    struct Case {
        const char* name;
        Moment now;
        int limpeza;
        std::vector<std::string> kept;
    };
    // 24/12/2026 minus 90 days is 25/09/2026.
    const Moment now = at(24, 12, 2026, 14);
    RoruzaDocument base;
    base.add({at(25, 9, 2026, 10), "90 dias, 10:00"});
    base.add({at(25, 9, 2026, 14), "90 dias, 14:00"});
    base.add({at(25, 9, 2026, 16), "90 dias, 16:00"});
    base.add({at(23, 12, 2026, 13), "ontem, 13:00"});
    base.add({at(23, 12, 2026, 15), "ontem, 15:00"});
    base.add({at(1, 1, 2027), "futura"});
    const Case cases[] = {
        {"90 days at 14:00", now, 90,
         {"90 dias, 14:00", "90 dias, 16:00", "ontem, 13:00", "ontem, 15:00", "futura"}},
        {"1 day: yesterday at a later hour stays", now, 1, {"ontem, 15:00", "futura"}},
        {"1 day, once that hour has passed", at(24, 12, 2026, 15, 0, 1), 1, {"futura"}},
        {"0 is off", now, 0,
         {"90 dias, 10:00", "90 dias, 14:00", "90 dias, 16:00", "ontem, 13:00", "ontem, 15:00", "futura"}},
        {"a negative count is off", now, -30,
         {"90 dias, 10:00", "90 dias, 14:00", "90 dias, 16:00", "ontem, 13:00", "ontem, 15:00", "futura"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoruzaDocument doc = base;
        const std::size_t removed = LimpaListaAgenda(doc, c.now, c.limpeza);
        EXPECT_EQ(texts(doc), c.kept);
        EXPECT_EQ(removed, base.count() - c.kept.size());
    }
}

TEST(AutomaticCleanup, EmptyAgendaAndDaysBefore1899) {
    RoruzaDocument empty;
    EXPECT_EQ(LimpaListaAgenda(empty, at(24, 12, 2026, 14), 90), 0u);

    // 30/12/1899 12:00 minus one day is 29/12/1899 12:00; -1.25 is that day at 06:00 and
    // -1.75 at 18:00.
    RoruzaDocument doc;
    doc.add({-1.25, "06:00"});
    doc.add({-1.75, "18:00"});
    EXPECT_EQ(LimpaListaAgenda(doc, 0.5, 1), 1u);
    EXPECT_EQ(texts(doc), std::vector<std::string>{"18:00"});
}
