#pragma once

#include <string>
#include <vector>

#include "catalog/core/CatalogDocument.h"
#include "common/Moment.h"
#include "sync/core/SyncItems.h"

namespace davsync {

// The catalog's entries as members of an address book: one vCard 4.0 each, as the vCard export
// writes it, with a UID. A member becomes an entry when it holds one card.
class CatalogItems : public SyncItems {
public:
    CatalogItems(catalog::CatalogDocument& doc, common::Moment today);

    const char* extension() const override { return ".vcf"; }
    const char* component() const override { return "VCARD"; }
    std::size_t localCount() const override { return m_doc.entries.size(); }
    ItemKey localKey(std::size_t index) const override;
    std::string localBody(std::size_t index, const std::string& uid) const override;
    ParsedItem parseRemote(const std::string& body) override;
    std::string parsedBody(std::size_t handle, const std::string& uid) const override;
    void rebuild(const std::vector<Slot>& slots) override;

    static ItemKey keyOf(const catalog::CatalogEntry& e);

private:
    static std::string bodyOf(const catalog::CatalogEntry& e, const std::string& uid);

    catalog::CatalogDocument& m_doc;
    common::Moment m_today;
    std::vector<catalog::CatalogEntry> m_parsed;
};

}  // namespace davsync
