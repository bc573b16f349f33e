#include "reports/core/ActivityGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ActivityGrid, RowsCarryPositionDateTimeLabelAndText) {
    agenda::RoruzaDocument doc;
    doc.legend[0].Rotulo = "casa e família";
    doc.legend[8].Rotulo = "ótimo";
    doc.add({common::combine(*common::encodeDate(2026, 12, 9), *common::encodeTime(9, 5, 7)), "Dentista", 12});
    doc.add({*common::encodeDate(2027, 1, 1), "Ano novo", 4});
    doc.add({*common::encodeDate(2027, 1, 2), "Código de fora", 20});
    const auto rows = reports::activityRows(doc, reports::Prioridades(doc.legend));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (reports::GridRow{"0", "09/12/2026", "09:05:07", "óTIMO", "Dentista"}));
    EXPECT_EQ(rows[1], (reports::GridRow{"1", "01/01/2027", "00:00:00", "CASA E FAMíLIA", "Ano novo"}));
    EXPECT_EQ(rows[2], (reports::GridRow{"2", "02/01/2027", "00:00:00", "", "Código de fora"}));
}

TEST(ActivityGrid, RemovesThePositionsAsTheListWasBefore) {
    agenda::RoruzaDocument doc;
    for (const char* t : {"a", "b", "c", "d", "e", "f"}) doc.add({0, t, 4});
    EXPECT_EQ(reports::removePositions(doc, {4, 1, 3, 1, 99}), 3u);
    std::vector<std::string> left;
    for (const auto& a : doc.activities) left.push_back(a.Texto.str());
    EXPECT_EQ(left, (std::vector<std::string>{"a", "c", "f"}));
}

}  // namespace
