#pragma once

#include <cstddef>
#include <cstdint>
#include <compare>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace archive {

class ZipInput;

// One central-directory record, reduced to what the entry walk needs when a local header leaves
// its sizes to a data descriptor or to a zip64 record.
struct CentralRecord {
    std::uint64_t localHeaderOffset = 0;  // where the local header really is in the buffer
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::string name;
    bool zip64 = false;  // the record carries a zip64 field, so a data descriptor holds 8-byte sizes
};

// The central directory, found through the end-of-central-directory record (and the zip64
// locator and record when present). While the records come in the order of the entries each
// search reads the next one; the first search that does not find it there indexes the records
// by the offset of their local header (16 bytes a record, well under what a record takes in
// the file), and by name only should an offset match nothing, so that a search costs a lookup
// and one record read whatever order the records come in. Offsets are corrected when data was
// put in front of the archive. Throws ArchiveError (Reported) with "Error 2 reading Zip file"
// (no end record), "Error 3 reading Zip file" (end records that point outside the file) or
// "Error 4 reading Zip file" (a damaged central record met on the way).
class CentralDirectory {
public:
    explicit CentralDirectory(ZipInput& input);

    // The record of the local header at `localOffset`; failing that (writers that misstate
    // offsets still name their entries consistently), the first record of that name.
    std::optional<CentralRecord> find(std::uint64_t localOffset, const std::string& name);

private:
    struct Slot {
        std::uint64_t key = 0;  // a local-header offset, or a name's hash
        std::uint64_t pos = 0;  // where the record starts
        auto operator<=>(const Slot&) const = default;
    };
    void index();
    void indexNames();
    CentralRecord recordAt(std::uint64_t pos);

    ZipInput& m_input;
    std::uint64_t m_start = 0;
    std::uint64_t m_end = 0;
    std::uint64_t m_shift = 0;
    std::uint64_t m_entries = 0;
    std::uint64_t m_nextIndex = 0;  // the record tried first while they come in order
    std::uint64_t m_nextPos = 0;
    bool m_indexed = false;
    bool m_damaged = false;  // indexing stopped at a damaged record
    std::vector<Slot> m_byOffset;
    bool m_namesIndexed = false;
    std::vector<Slot> m_byName;
};

}  // namespace archive
