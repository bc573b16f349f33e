#pragma once

#include <string>
#include <string_view>

namespace davsync {

// 128 bits of two FNV-1a passes with different offsets, as 32 hex digits: enough to tell the
// contents of an item apart, not a defence against a forger.
class ContentHash {
public:
    void add(std::string_view bytes);
    void addField(std::string_view bytes);  // with a separator that no text holds
    std::string hex() const;

private:
    unsigned long long m_a = 0xcbf29ce484222325ull;
    unsigned long long m_b = 0x84222325cbf29ce4ull;
};

std::string hashHex(std::string_view bytes);

}  // namespace davsync
