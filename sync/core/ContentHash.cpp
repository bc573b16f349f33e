#include "sync/core/ContentHash.h"

#include <cstdio>

namespace davsync {

void ContentHash::add(std::string_view bytes) {
    constexpr unsigned long long prime = 0x100000001b3ull;
    for (unsigned char c : bytes) {
        m_a = (m_a ^ c) * prime;
        m_b = (m_b ^ static_cast<unsigned char>(c + 0x5b)) * prime;
    }
}

void ContentHash::addField(std::string_view bytes) {
    add(bytes);
    add("\x1f");
}

std::string ContentHash::hex() const {
    char out[33];
    std::snprintf(out, sizeof out, "%016llx%016llx", m_a, m_b);
    return out;
}

std::string hashHex(std::string_view bytes) {
    ContentHash h;
    h.add(bytes);
    return h.hex();
}

}  // namespace davsync
