#include "scheduling/core/BatchRemoval.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/DateText.h"

namespace {

using agenda::RoruzaDocument;
using common::Moment;
using scheduling::RemoverLote;

Moment at(int d, int m, int y, int h = 0, int mi = 0, int s = 0) {
    return common::combine(*common::encodeDate(y, m, d), *common::encodeTime(h, mi, s));
}

// The edges of March 2026 around the first ten days, one activity each.
RoruzaDocument marchEdges() {
    RoruzaDocument doc;
    for (const Moment m : {at(28, 2, 2026, 23, 59, 59), at(1, 3, 2026), at(1, 3, 2026, 23, 59, 59),
                           at(2, 3, 2026), at(5, 3, 2026, 12), at(10, 3, 2026, 23, 59, 59),
                           at(11, 3, 2026)})
        doc.add({m, "x", 4});
    return doc;
}

std::vector<std::string> left(const RoruzaDocument& doc) {
    std::vector<std::string> out;
    for (const auto& a : doc.activities) out.push_back(common::dateTimeText(a.DataHora));
    return out;
}

}  // namespace

TEST(BatchRemoval, BothEndDaysAreRemovedWhole) {
    struct Case {
        const char* name;
        Moment start, final;
        std::size_t removed;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"one day: its 00:00 and 23:59:59 go, the next midnight stays", at(1, 3, 2026), at(1, 3, 2026), 2,
         {"28/02/2026 23:59:59", "02/03/2026", "05/03/2026 12:00:00", "10/03/2026 23:59:59", "11/03/2026"}},
        {"01/03 to 10/03", at(1, 3, 2026), at(10, 3, 2026), 5, {"28/02/2026 23:59:59", "11/03/2026"}},
        {"10/03 to 01/03 is the same range", at(10, 3, 2026), at(1, 3, 2026), 5,
         {"28/02/2026 23:59:59", "11/03/2026"}},
        {"a time of day in the ends does not narrow them", at(1, 3, 2026, 18), at(10, 3, 2026, 6), 5,
         {"28/02/2026 23:59:59", "11/03/2026"}},
        {"nothing in the range", at(1, 4, 2026), at(30, 4, 2026), 0,
         {"28/02/2026 23:59:59", "01/03/2026", "01/03/2026 23:59:59", "02/03/2026",
          "05/03/2026 12:00:00", "10/03/2026 23:59:59", "11/03/2026"}},
        {"everything", at(1, 1, 2026), at(31, 12, 2026), 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoruzaDocument doc = marchEdges();
        EXPECT_EQ(RemoverLote(doc, c.start, c.final), c.removed);
        EXPECT_EQ(left(doc), c.kept);
    }
}

TEST(BatchRemoval, DaysBefore1899AreJudgedByTheirOwnDay) {
    RoruzaDocument doc;
    doc.add({-1.25, "29/12/1899 06:00", 4});   // the fraction counts forward from day -1
    doc.add({-2.75, "28/12/1899 18:00", 4});
    doc.add({0.5, "30/12/1899 12:00", 4});
    EXPECT_EQ(RemoverLote(doc, -1, -1), 1u);
    ASSERT_EQ(doc.count(), 2u);
    EXPECT_EQ(doc.activities[0].Texto, "28/12/1899 18:00");
    EXPECT_EQ(doc.activities[1].Texto, "30/12/1899 12:00");
}
