#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Writes ZIP archives byte by byte for tests, with every field under the test's control: what a
// real tool would never write (lying sizes, hostile names, a missing central directory) is
// exactly what the tests need.
namespace archive::test {

std::string deflateRaw(const std::string& plain, int level = 9);
std::uint32_t crcOf(const std::string& plain);

struct BuildEntry {
    enum class Sizes {
        Local,          // sizes and CRC in the local header
        Descriptor,     // flag bit 3, zeros in the local header, 32-bit data descriptor
        Descriptor64,   // flag bit 3, local sizes 0xFFFFFFFF with a zip64 extra of zeros, 64-bit descriptor
        Zip64Local,     // local sizes 0xFFFFFFFF, the real ones in the local zip64 extra
    };
    std::string name;
    std::string data;                  // as stored: already compressed when method is 8
    std::uint16_t method = 0;
    std::uint32_t crc32 = 0;
    std::uint64_t uncompressedSize = 0;  // declared, in every place the layout puts it
    std::uint16_t flags = 0;             // added to what the layout sets
    Sizes sizes = Sizes::Local;
    bool descriptorSignature = true;
    std::string extra;                 // further extra-field bytes of the local header
};

BuildEntry stored(const std::string& name, const std::string& plain);
BuildEntry deflated(const std::string& name, const std::string& plain);

class ZipBuilder {
public:
    ZipBuilder& add(BuildEntry entry);
    ZipBuilder& prefix(std::string bytes);   // put in front, central offsets left unadjusted
    ZipBuilder& comment(std::string text);
    ZipBuilder& zip64End(bool on = true);    // zip64 end record and locator, maximal end-record fields
    ZipBuilder& centralDirectory(bool on);   // off: local headers only, then a bare end record
    ZipBuilder& reverseCentral(bool on = true);  // central records in the reverse order of the entries
    ZipBuilder& centralOffsets(std::uint32_t stated);  // every central record states this local offset
    std::string build() const;

private:
    std::vector<BuildEntry> m_entries;
    std::string m_prefix;
    std::string m_comment;
    bool m_zip64End = false;
    bool m_central = true;
    bool m_reverseCentral = false;
    std::optional<std::uint32_t> m_statedOffset;
};

inline std::span<const std::byte> asBytes(const std::string& s) {
    return {reinterpret_cast<const std::byte*>(s.data()), s.size()};
}

}  // namespace archive::test
