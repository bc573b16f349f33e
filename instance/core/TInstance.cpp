#include "TInstance.h"

#include <bit>
#include <algorithm>

#include "common/Cp1252.h"

namespace instance {
namespace {

void putDouble(InstanceBytes& bytes, std::size_t at, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < 8; ++i) bytes[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

double getDouble(const InstanceBytes& bytes, std::size_t at) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 8; ++i) bits |= std::uint64_t{bytes[at + i]} << (8 * i);
    return std::bit_cast<double>(bits);
}

std::uint8_t upperCp1252(std::uint8_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<std::uint8_t>(c - 0x20);
    switch (c) {
        case 0x9A: return 0x8A;  // š
        case 0x9C: return 0x8C;  // œ
        case 0x9E: return 0x8E;  // ž
        case 0xFF: return 0x9F;  // ÿ
        default: return c;
    }
}

std::string nameBytes(std::string_view utf8) {
    std::string bytes = common::utf8ToCp1252(cutUserName(utf8));
    // Malformed UTF-8 may turn into more '?' than it had characters.
    if (bytes.size() > kUserNameLength) bytes.resize(kUserNameLength);
    return bytes;
}

}  // namespace

std::string cutUserName(std::string_view utf8) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80;
        if (!continuation && characters++ == kUserNameLength) return std::string(utf8.substr(0, i));
    }
    return std::string(utf8);
}

std::string upperUserName(std::string_view utf8) {
    std::string bytes = nameBytes(utf8);
    std::transform(bytes.begin(), bytes.end(), bytes.begin(), [](char c) {
        return static_cast<char>(upperCp1252(static_cast<std::uint8_t>(c)));
    });
    return common::cp1252ToUtf8(bytes);
}

InstanceBytes encodeInstance(const TInstance& record) {
    InstanceBytes bytes{};
    const std::string name = nameBytes(record.UserName);
    bytes[kUserNameOffset] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), bytes.begin() + kUserNameOffset + 1);
    putDouble(bytes, kStartTimeOffset, record.StartTime);
    putDouble(bytes, kEndTimeOffset, record.EndTime);
    bytes[kActiveFlagOffset] = record.Active ? 1 : 0;
    return bytes;
}

TInstance decodeInstance(const InstanceBytes& bytes) {
    TInstance record;
    const std::size_t length = std::min<std::size_t>(bytes[kUserNameOffset], kUserNameLength);
    const auto* first = reinterpret_cast<const char*>(bytes.data() + kUserNameOffset + 1);
    record.UserName = common::cp1252ToUtf8(std::string_view(first, length));
    record.StartTime = getDouble(bytes, kStartTimeOffset);
    record.EndTime = getDouble(bytes, kEndTimeOffset);
    record.Active = bytes[kActiveFlagOffset] != 0;
    return record;
}

}  // namespace instance
