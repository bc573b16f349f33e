#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"

namespace agenda {

// A Windows-style INI file held as its lines, so that writing a few keys keeps every other
// section, key, comment, blank line and line end of the file exactly as it was.
//
// Reading follows the Windows profile routines: section and key names match whatever their
// letter case, blanks around names and around "=" are ignored, a value enclosed in one pair of
// quotes loses them, the first of repeated sections or keys counts, and lines end in CR LF or LF.
// Values come back as UTF-8; a value that is not valid UTF-8 was written on Windows and is
// read as Windows-1252.
class IniFile {
public:
    static IniFile parse(std::string_view bytes);
    std::string serialize() const;

    // The file variants. `load` fails when the file cannot be read; `save` writes a temporary
    // file beside the target and renames it over, so a failure leaves the old file whole.
    static common::Result<IniFile> load(const std::filesystem::path& file);
    common::Status save(const std::filesystem::path& file) const;

    // Nothing when the section or key is missing; an empty text when the key has no value.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    std::string text(std::string_view section, std::string_view key, std::string_view fallback) const;
    // A whole decimal integer (or $hex / 0xhex) with an optional sign; anything else, or a
    // missing key, reads as the fallback.
    int integer(std::string_view section, std::string_view key, int fallback) const;
    // Any non-zero integer is true.
    bool boolean(std::string_view section, std::string_view key, bool fallback) const;

    // Sets a key, replacing its first occurrence in place, or adding it after the last key of
    // the section (the section is added at the end when missing). Fails, changing nothing, for
    // a value that holds a line break, which would otherwise add lines of its own to the file.
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    void setInteger(std::string_view section, std::string_view key, int value);
    void setBoolean(std::string_view section, std::string_view key, bool value);

private:
    struct Line {
        std::string text;  // without its line end
        std::string eol;   // "\r\n", "\n", or "" for a last line without one
    };
    enum class Kind { Other, Section, Key };
    struct Parsed {
        Kind kind = Kind::Other;
        std::string_view name;   // section or key name, blanks trimmed
        std::string_view value;  // key value, blanks trimmed
    };
    static Parsed classify(std::string_view line);
    // Index of the section header line, or npos.
    std::size_t findSection(std::string_view section) const;
    // Index of the key line inside the section starting after `header`, or npos.
    std::size_t findKey(std::size_t header, std::string_view key) const;

    std::string m_bom;
    std::vector<Line> m_lines;
    std::string m_eol = "\n";  // line end for lines this class adds: the file's own
};

}  // namespace agenda
