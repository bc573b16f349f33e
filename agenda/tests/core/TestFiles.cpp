#include "TestFiles.h"

#include <zip.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace agenda::test {

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path dataFile(std::string_view name) { return std::filesystem::path(TEST_DATA_DIR) / name; }

namespace {

std::vector<std::string_view> splitKeepingEnds(std::string_view s) {
    std::vector<std::string_view> lines;
    while (!s.empty()) {
        const std::size_t lf = s.find('\n');
        const std::size_t len = lf == std::string_view::npos ? s.size() : lf + 1;
        lines.push_back(s.substr(0, len));
        s.remove_prefix(len);
    }
    return lines;
}

std::string visible(std::string_view line) {
    std::string out;
    for (const char c : line) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

}  // namespace

::testing::AssertionResult sameLines(std::string_view actual, std::string_view expected) {
    const auto a = splitKeepingEnds(actual);
    const auto e = splitKeepingEnds(expected);
    for (std::size_t i = 0; i < a.size() || i < e.size(); ++i) {
        const std::string_view la = i < a.size() ? a[i] : std::string_view("<missing>");
        const std::string_view le = i < e.size() ? e[i] : std::string_view("<missing>");
        if (la != le)
            return ::testing::AssertionFailure() << "line " << (i + 1) << " differs\n  actual:   \""
                                                 << visible(la) << "\"\n  expected: \"" << visible(le) << "\"";
    }
    return ::testing::AssertionSuccess();
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "agenda-test-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void writeZip(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
    int code = 0;
    zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(za, nullptr) << "cannot create " << file;
    for (const auto& [name, bytes] : entries) {
        zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
        ASSERT_TRUE(src && zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_RAW) >= 0) << name;
    }
    ASSERT_EQ(zip_close(za), 0) << "cannot write " << file;
}

}  // namespace agenda::test
