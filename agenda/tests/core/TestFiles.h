#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace agenda::test {

std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, std::string_view bytes);
std::filesystem::path dataFile(std::string_view name);

// Writes an archive entry by entry under the names given (folders and letter case kept), as
// other ZIP tools do; our own packer names entries by bare file names only.
void writeZip(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& entries);

// Compares two texts line by line (the line ends are part of each line) and names the first
// line that differs, so a format fault shows where it is.
::testing::AssertionResult sameLines(std::string_view actual, std::string_view expected);

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

}  // namespace agenda::test
