#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Moment.h"

namespace instance {

// One running copy as recorded in its slot of the control file.
struct TInstance {
    std::string UserName;            // UTF-8, at most kUserNameLength characters
    common::Moment StartTime = 0;    // when the owner became active
    common::Moment EndTime = 0;      // when it last became inactive; 0 before that
    bool Active = false;             // set while the owner runs; left set by a crash
};

constexpr std::size_t kInstanceRecordSize = 44;
constexpr std::size_t kUserNameLength = 20;

// Byte positions inside a record; the gaps are padding, zero in the records we write.
constexpr std::size_t kUserNameOffset = 0;     // length byte, then 20 bytes of Windows-1252
constexpr std::size_t kStartTimeOffset = 24;   // little-endian IEEE double
constexpr std::size_t kEndTimeOffset = 32;     // little-endian IEEE double
constexpr std::size_t kActiveFlagOffset = 40;  // 1 active, 0 inactive

using InstanceBytes = std::array<std::uint8_t, kInstanceRecordSize>;

// The record as the copies of every platform write it: the name in Windows-1252 (a character
// it cannot hold becomes '?'), cut to 20 bytes, the unused name bytes and the padding zero.
InstanceBytes encodeInstance(const TInstance& record);

// Reads any 44 bytes without failing: a length byte above 20 counts as 20 and any non-zero
// flag byte as set, so a damaged file still yields records.
TInstance decodeInstance(const InstanceBytes& bytes);

// The name cut to its first kUserNameLength characters (UTF-8 sequences are kept whole).
std::string cutUserName(std::string_view utf8);

// The name upper-cased by the Windows-1252 letter pairs, so copies that spell one user
// differently ("ana", "Ana", "ANA", "josé", "JOSÉ") count as the same user.
std::string upperUserName(std::string_view utf8);

}  // namespace instance
