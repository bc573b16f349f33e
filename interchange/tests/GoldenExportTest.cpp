// The exports against golden files: each input in tests/data/golden/ (an .ics or a .vcf of
// another program) is imported and exported again, and the export must be, line for line, the
// file beside it named NAME.expected.ics or NAME.expected.vcf. A new case is a pair of files.
// ALMANAQUIA_WRITE_GOLDEN=1 writes the expected files from what the code gives now, to be read
// and checked by hand before they are committed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/DateText.h"
#include "common/FileBytes.h"
#include "interchange/core/ICalendar.h"
#include "interchange/core/VCard.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(TEST_DATA_DIR) / "golden";

common::Moment at(const char* text) { return common::parseDateTime(text).value(); }

// An event of Lisbon's summer and the export made in it: DTSTAMP is the moment in UTC, an hour
// before the wall clock.
std::string viaAgenda(const std::string& ics) {
    interchange::ImportOptions in;
    in.from = at("01/01/2027");
    in.to = at("31/12/2028");
    in.prioridade = 6;
    in.localZone = "Europe/Lisbon";
    auto read = interchange::readICalendar(ics, in);
    if (!read) return "erro: " + read.error().message + "\n";
    agenda::RoruzaDocument doc;
    interchange::appendToAgenda(doc, std::move(*read));
    interchange::ExportOptions out;
    out.now = at("15/07/2027 10:00:00");
    out.localZone = "Europe/Lisbon";
    return interchange::exportICalendar(doc, out);
}

std::string viaCatalog(const std::string& vcf) {
    const auto read = interchange::importVCards(vcf, at("02/01/2027"));
    if (!read) return "erro: " + read.error().message + "\n";
    return interchange::exportVCards(read->entries);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

class GoldenExport : public testing::TestWithParam<fs::path> {};

TEST_P(GoldenExport, isTheExpectedFileLineForLine) {
    const fs::path input = GetParam();
    const bool calendar = input.extension() == ".ics";
    const std::string actual = calendar ? viaAgenda(common::readFileBytes(input).value())
                                        : viaCatalog(common::readFileBytes(input).value());
    const fs::path expectedFile = input.parent_path() / (input.stem().string() + ".expected" + input.extension().string());
    if (std::getenv("ALMANAQUIA_WRITE_GOLDEN")) std::ofstream(expectedFile, std::ios::binary) << actual;
    const auto expected = common::readFileBytes(expectedFile);
    ASSERT_TRUE(expected) << expectedFile << " is missing; the export gave:\n" << actual;
    const std::vector<std::string> want = linesOf(*expected), got = linesOf(actual);
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string w = i < want.size() ? want[i] : "(end of file)";
        const std::string g = i < got.size() ? got[i] : "(end of file)";
        ASSERT_EQ(g, w) << input.filename() << ": line " << i + 1 << " differs";
    }
}

std::vector<fs::path> inputs() {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(kGolden)) {
        const std::string name = e.path().filename().string();
        if (name.find(".expected.") == std::string::npos && (e.path().extension() == ".ics" || e.path().extension() == ".vcf"))
            found.push_back(e.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

INSTANTIATE_TEST_SUITE_P(Files, GoldenExport, testing::ValuesIn(inputs()),
                         [](const testing::TestParamInfo<fs::path>& file) {
                             std::string name = file.param.stem().string() + "_" + file.param.extension().string().substr(1);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
