#include <gtest/gtest.h>

#include "agenda/core/RoruzaDocument.h"

namespace agenda {
namespace {

Activity at(Moment m, std::string text = "x") { return Activity{m, std::move(text), 4}; }

TEST(RoruzaDocument, NewDocumentIsEmptyUnderTheDefaultName) {
    RoruzaDocument doc;
    doc.add(at(1));
    doc.password = "SEGREDO";
    doc.fileName = "/tmp/outra.za";
    doc.legend[3] = {"Família", 7};
    doc.lastUpdateText = "Arquivo atualizado em: 01/01/2020";
    doc.fileStamp = std::filesystem::file_time_type::clock::now();
    doc.modified = true;

    doc.resetToNew();

    EXPECT_EQ(doc.count(), 0u);
    EXPECT_EQ(doc.fileName, "NovaAgenda.za");
    EXPECT_TRUE(doc.password.empty());
    for (const LegendEntry& e : doc.legend) EXPECT_EQ(e, (LegendEntry{"", 0}));
    EXPECT_EQ(doc.lastUpdateText, "Arquivo atualizado em: ");
    EXPECT_FALSE(doc.fileStamp.has_value());
    EXPECT_FALSE(doc.modified);
    EXPECT_TRUE(doc.refreshPending);
}

TEST(RoruzaDocument, ClearContentsLeavesLegendAndNameToTheCaller) {
    RoruzaDocument doc;
    doc.fileName = "trabalho.za";
    doc.legend[0] = {"Rotina", 2};
    doc.add(at(5));
    doc.password = "X";
    doc.clearContents();
    EXPECT_EQ(doc.count(), 0u);
    EXPECT_TRUE(doc.password.empty());
    EXPECT_EQ(doc.fileName, "trabalho.za");
    EXPECT_EQ(doc.legend[0], (LegendEntry{"Rotina", 2}));
}

TEST(RoruzaDocument, CapacityRefusesFromTwentyFiveThousandAndTwo) {
    struct Case {
        std::size_t count;
        bool full;
    };
    for (const Case c : {Case{0, false}, Case{25000, false}, Case{25001, false}, Case{25002, true},
                         Case{25003, true}}) {
        RoruzaDocument doc;
        doc.activities.resize(c.count);
        EXPECT_EQ(doc.atCapacity(), c.full) << c.count << " activities";
    }
}

TEST(RoruzaDocument, SortIsChronologicalAndKeepsEqualMoments) {
    RoruzaDocument doc;
    doc.add(at(46000.75, "tarde"));
    doc.add(at(-1.25, "antes de 1900"));
    doc.add(at(46000.5, "meio-dia A"));
    doc.add(at(46000.5, "meio-dia B"));
    doc.add(at(45000, "cedo"));
    doc.sort();
    ASSERT_EQ(doc.count(), 5u);
    for (std::size_t i = 1; i < doc.count(); ++i)
        EXPECT_LE(doc.activities[i - 1].DataHora, doc.activities[i].DataHora);
    EXPECT_EQ(doc.activities[0].Texto, "antes de 1900");
    EXPECT_EQ(doc.activities[4].Texto, "tarde");
    // Both activities of the same moment stay, side by side.
    EXPECT_EQ(doc.activities[2].DataHora, doc.activities[3].DataHora);
}

TEST(RoruzaDocument, RemoveAtTakesOnlyThatPositionAndIgnoresOneOutOfRange) {
    RoruzaDocument doc;
    doc.add(at(1, "a"));
    doc.add(at(2, "b"));
    doc.add(at(3, "c"));
    doc.removeAt(1);
    ASSERT_EQ(doc.count(), 2u);
    EXPECT_EQ(doc.activities[0].Texto, "a");
    EXPECT_EQ(doc.activities[1].Texto, "c");
    doc.removeAt(2);
    EXPECT_EQ(doc.count(), 2u);
}

TEST(RoruzaDocument, ColourNamesOutOfRangeAreEmpty) {
    EXPECT_EQ(priorityFileKey(0), "BRANCA");
    EXPECT_EQ(priorityFileKey(8), "TEAL");
    EXPECT_EQ(priorityCaption(8), "AZUL PETRÓLEO");
    EXPECT_EQ(priorityCaption(0), "Prioridade: BRANCA");
    EXPECT_TRUE(priorityFileKey(-1).empty());
    EXPECT_TRUE(priorityFileKey(10).empty());
    EXPECT_TRUE(priorityCaption(10).empty());
}

}  // namespace
}  // namespace agenda
