#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace interchange {

// One record of a CSV text (RFC 4180, read leniently: a quote inside an unquoted field is
// text, text after a closing quote is kept, lines may end in CR LF, LF or CR).
struct CsvRecord {
    std::vector<std::string> fields;
    int line = 0;          // 1-based line where the record starts
    bool broken = false;   // a quoted field ran to the end of the text without its closing quote
};

// The delimiter the text uses: the one of ",", ";" and tab found most often outside quotes in
// its first line (Excel's "sep=" line says it outright). Comma on a tie.
char detectDelimiter(std::string_view text);

// All records. A first line "sep=X" is left out. A broken record ends the list.
std::vector<CsvRecord> readCsv(std::string_view text, char delimiter);
// The same records handed over one by one, until `each` answers false.
void readCsv(std::string_view text, char delimiter, const std::function<bool(CsvRecord&&)>& each);

}  // namespace interchange
