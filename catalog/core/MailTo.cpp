#include "catalog/core/MailTo.h"

namespace catalog {

namespace {

// Unreserved characters and the delimiters of RFC 6068 that have no meaning inside an address
// list; "," separates addresses, "?", "&", "#" and "%" would start something else.
bool keptAsIs(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
    case '-': case '.': case '_': case '~': case '!': case '$': case '\'': case '*': case '+': case '@':
        return true;
    default:
        return false;
    }
}

void appendEncoded(std::string& out, std::string_view address) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char ch : address) {
        const auto c = static_cast<unsigned char>(ch);
        if (keptAsIs(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

void appendAddresses(std::string& out, std::string_view field, bool& first) {
    while (true) {
        const std::size_t comma = field.find(',');
        const std::string_view one = trimmed(field.substr(0, comma));
        if (!one.empty()) {
            if (!first) out += ',';
            appendEncoded(out, one);
            first = false;
        }
        if (comma == std::string_view::npos) return;
        field.remove_prefix(comma + 1);
    }
}

}  // namespace

std::string mailtoUri(std::string_view emailPrincipal, std::string_view emailSecundario) {
    std::string out = "mailto:";
    bool first = true;
    appendAddresses(out, emailPrincipal, first);
    appendAddresses(out, emailSecundario, first);
    return out;
}

}  // namespace catalog
