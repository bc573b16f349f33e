#pragma once

// What the contact-import tests share: fixture files, entries written field by field, and an
// entry comparison that names the fields that differ.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#include "catalog/core/CatalogEntry.h"
#include "common/DateText.h"

namespace interchange::test {

inline const common::Moment kToday = *common::encodeDate(2026, 12, 24);

inline std::string readData(const char* name) {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// An entry from the fields that are set; the registration date is the import's day.
inline catalog::CatalogEntry entry(std::initializer_list<std::pair<catalog::Field, const char*>> fields,
                                   const char* registered = "24/12/2026") {
    catalog::CatalogEntry e;
    for (const auto& [f, v] : fields) e[f] = v;
    e[catalog::DtCadastro] = registered;
    return e;
}

inline ::testing::AssertionResult sameEntry(const catalog::CatalogEntry& actual, const catalog::CatalogEntry& expected) {
    std::string diff;
    for (std::size_t i = 0; i < catalog::kFieldCount; ++i)
        if (actual.fields[i] != expected.fields[i])
            diff += "\n  " + std::string(catalog::fieldCaption(i)) + " (" + std::to_string(i) + "): \"" +
                    actual.fields[i] + "\", expected \"" + expected.fields[i] + "\"";
    if (diff.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diff;
}

}  // namespace interchange::test
