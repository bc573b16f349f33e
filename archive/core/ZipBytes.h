#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Bounds-checked little-endian reads over an archive held in memory. Every offset and length in
// a ZIP file comes from the file itself, so no read here trusts them: a read that would leave the
// buffer answers "nothing" instead of touching memory beyond it.
namespace archive::zipbytes {

constexpr std::uint32_t kLocalHeaderSig = 0x04034b50;      // "PK\3\4"
constexpr std::uint32_t kCentralHeaderSig = 0x02014b50;    // "PK\1\2"
constexpr std::uint32_t kEndRecordSig = 0x06054b50;        // "PK\5\6"
constexpr std::uint32_t kZip64EndRecordSig = 0x06064b50;   // "PK\6\6"
constexpr std::uint32_t kZip64LocatorSig = 0x07064b50;     // "PK\6\7"
constexpr std::uint32_t kDescriptorSig = 0x08074b50;       // "PK\7\8"
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint32_t kSize32Max = 0xFFFFFFFFu;
constexpr std::uint16_t kSize16Max = 0xFFFFu;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndRecordSize = 56;
constexpr std::size_t kCentralHeaderSize = 46;

// True when [offset, offset + length) lies inside a buffer of `size` bytes, without overflow.
constexpr bool fits(std::uint64_t size, std::uint64_t offset, std::uint64_t length) {
    return offset <= size && length <= size - offset;
}

inline std::uint64_t readLE(std::span<const std::byte> bytes, std::size_t offset, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= static_cast<std::uint64_t>(bytes[offset + i]) << (8 * i);
    return value;
}

inline std::optional<std::uint16_t> u16(std::span<const std::byte> bytes, std::uint64_t offset) {
    if (!fits(bytes.size(), offset, 2)) return std::nullopt;
    return static_cast<std::uint16_t>(readLE(bytes, static_cast<std::size_t>(offset), 2));
}

inline std::optional<std::uint32_t> u32(std::span<const std::byte> bytes, std::uint64_t offset) {
    if (!fits(bytes.size(), offset, 4)) return std::nullopt;
    return static_cast<std::uint32_t>(readLE(bytes, static_cast<std::size_t>(offset), 4));
}

inline std::optional<std::uint64_t> u64(std::span<const std::byte> bytes, std::uint64_t offset) {
    if (!fits(bytes.size(), offset, 8)) return std::nullopt;
    return readLE(bytes, static_cast<std::size_t>(offset), 8);
}

// The values of a zip64 extended-information field, in the order the format stores them: only
// those whose 32-bit (or 16-bit) counterpart holds its maximum are present.
struct Zip64Values {
    std::optional<std::uint64_t> uncompressedSize;
    std::optional<std::uint64_t> compressedSize;
    std::optional<std::uint64_t> localHeaderOffset;
    bool present = false;  // the field was found at all, even when it held fewer values
};

// Looks for the zip64 field in an extra-field block and reads the values that `want...` asks
// for. A damaged block simply yields fewer values; the caller decides whether that matters.
inline Zip64Values readZip64Extra(std::span<const std::byte> extra, bool wantUncompressed,
                                  bool wantCompressed, bool wantOffset) {
    Zip64Values values;
    std::uint64_t pos = 0;
    while (fits(extra.size(), pos, 4)) {
        const std::uint16_t id = *u16(extra, pos);
        const std::uint16_t length = *u16(extra, pos + 2);
        pos += 4;
        if (!fits(extra.size(), pos, length)) break;
        if (id == kZip64ExtraId) {
            values.present = true;
            auto field = extra.subspan(static_cast<std::size_t>(pos), length);
            std::uint64_t at = 0;
            auto take = [&](bool wanted, std::optional<std::uint64_t>& into) {
                if (!wanted) return;
                into = u64(field, at);
                at += 8;
            };
            take(wantUncompressed, values.uncompressedSize);
            take(wantCompressed, values.compressedSize);
            take(wantOffset, values.localHeaderOffset);
            return values;
        }
        pos += length;
    }
    return values;
}

}  // namespace archive::zipbytes
