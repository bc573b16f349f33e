#pragma once

#include <cstddef>
#include <cstdint>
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
// locator and record when present), read record by record as the entry walk asks, so that it
// costs no memory whatever its size. Offsets are corrected when data was put in front of the
// archive. Throws ArchiveError (Reported) with "Error 2 reading Zip file" (no end record),
// "Error 3 reading Zip file" (end records that point outside the file) or "Error 4 reading Zip
// file" (a damaged central record met on the way).
class CentralDirectory {
public:
    explicit CentralDirectory(ZipInput& input);

    // The record of the local header at `localOffset`; failing that (writers that misstate
    // offsets still name their entries consistently), the first record of that name.
    std::optional<CentralRecord> find(std::uint64_t localOffset, const std::string& name);

private:
    ZipInput& m_input;
    std::uint64_t m_start = 0;
    std::uint64_t m_end = 0;
    std::uint64_t m_shift = 0;
    std::uint64_t m_entries = 0;
    std::uint64_t m_nextIndex = 0;  // where the next search starts
    std::uint64_t m_nextPos = 0;
};

}  // namespace archive
