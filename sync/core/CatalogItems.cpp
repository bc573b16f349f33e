#include "sync/core/CatalogItems.h"

#include "interchange/core/VCard.h"
#include "sync/core/ContentHash.h"

namespace davsync {

namespace cf = catalog;

CatalogItems::CatalogItems(catalog::CatalogDocument& doc, common::Moment today) : m_doc(doc), m_today(today) {}

ItemKey CatalogItems::keyOf(const catalog::CatalogEntry& e) {
    ContentHash whole;
    for (const auto& f : e.fields) whole.addField(f);
    // The second key: the taxpayer number, or for the many entries without one the ways to
    // reach the person, so that a new name alone does not make the entry another contact.
    const std::string number = e[cf::CPF] + e[cf::CGC];
    std::string reach;
    for (cf::Field f : {cf::Email_P, cf::Email_S, cf::Fone1_P, cf::Fone2_P, cf::Fone1_S, cf::Fone2_S})
        if (!e[f].empty()) reach += e[f] + "\x1f";
    const std::string second = !number.empty() ? hashHex("c" + number) : !reach.empty() ? hashHex("m" + reach) : std::string();
    return {whole.hex(), e[cf::Nome].empty() ? std::string() : hashHex("n" + e[cf::Nome]), second,
            "\"" + e[cf::Nome] + "\""};
}

ItemKey CatalogItems::localKey(std::size_t index) const { return keyOf(m_doc.entries[index]); }

std::string CatalogItems::localBody(std::size_t index, const std::string& uid) const {
    return bodyOf(m_doc.entries[index], uid);
}

std::string CatalogItems::parsedBody(std::size_t handle, const std::string& uid) const {
    return bodyOf(m_parsed[handle], uid);
}

std::string CatalogItems::bodyOf(const catalog::CatalogEntry& e, const std::string& uid) {
    std::string body = interchange::exportVCards({e});
    const std::string version = "VERSION:4.0\r\n";
    const std::size_t at = body.find(version);
    if (at == std::string::npos) return {};
    std::string line = "UID:" + uid;
    std::string folded;
    while (line.size() > 75) {
        folded += line.substr(0, 75) + "\r\n ";
        line.erase(0, 75);
    }
    body.insert(at + version.size(), folded + line + "\r\n");
    return body;
}

ParsedItem CatalogItems::parseRemote(const std::string& body) {
    ParsedItem out;
    if (countComponents(body, "VCARD") != 1) return out;
    auto read = interchange::importVCards(body, m_today);
    if (!read || read->entries.size() != 1) return out;
    out.representable = true;
    out.uid = uidOfBody(body);
    out.key = keyOf(read->entries.front());
    out.handle = m_parsed.size();
    m_parsed.push_back(std::move(read->entries.front()));
    return out;
}

void CatalogItems::rebuild(const std::vector<Slot>& slots) {
    std::vector<catalog::CatalogEntry> next;
    next.reserve(slots.size());
    for (const Slot& s : slots) next.push_back(s.remote ? m_parsed[s.index] : m_doc.entries[s.index]);
    m_doc.entries = std::move(next);
    m_doc.modified = true;
}

}  // namespace davsync
