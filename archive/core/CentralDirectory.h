#pragma once

#include <cstddef>
#include <cstdint>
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

// Reads the central directory through the end-of-central-directory record (and the zip64
// locator and record when present). Offsets are corrected when data was put in front of the
// archive. Throws ArchiveError (Reported) with "Error 2 reading Zip file" (no end record),
// "Error 3 reading Zip file" (end records that point outside the file) or "Error 4 reading Zip
// file" (a damaged central record).
std::vector<CentralRecord> readCentralDirectory(ZipInput& input);

}  // namespace archive
