#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace davsync {

// How the sync sees an item of the document.
struct ItemKey {
    std::string hash;   // the whole content
    std::string keyA;   // parts an edit often keeps (see SyncEntry); empty = none
    std::string keyB;
    std::string label;  // how the user knows the item, for messages
};

// A member of the collection read into the document's terms.
struct ParsedItem {
    bool representable = false;  // false: the document cannot hold it (a series, a to-do...)
    std::string uid;
    ItemKey key;
    std::size_t handle = 0;      // which parsed item, for rebuild
};

// The document's side of a sync: the agenda's activities or the catalog's entries.
class SyncItems {
public:
    virtual ~SyncItems() = default;

    virtual const char* extension() const = 0;  // of the members this program creates
    virtual const char* component() const = 0;  // what a member holds: "VEVENT", "VCARD"
    // The most items the document holds; members beyond it stay on the server.
    virtual std::size_t capacity() const { return static_cast<std::size_t>(-1); }
    virtual std::size_t localCount() const = 0;
    virtual ItemKey localKey(std::size_t index) const = 0;
    // localKey(index).hash, without the rest.
    virtual std::string localHash(std::size_t index) const { return localKey(index).hash; }
    // The member's body for an item, under that UID; empty when the item cannot be written.
    virtual std::string localBody(std::size_t index, const std::string& uid) const = 0;
    // Reads a member's body; representable items are kept until rebuild.
    virtual ParsedItem parseRemote(const std::string& body) = 0;
    // A parsed item (its handle) as localBody would write it.
    virtual std::string parsedBody(std::size_t handle, const std::string& uid) const = 0;

    struct Slot {
        bool remote = false;   // a parsed item (its handle) or an item of the document (its index)
        std::size_t index = 0;
    };
    // The document's items become these, in this order.
    virtual void rebuild(const std::vector<Slot>& slots) = 0;
};

// The UID property of the first component of an iCalendar or vCard body (lines unfolded), or empty.
std::string uidOfBody(const std::string& body);
// How many components of that name ("VEVENT", "VCARD") the body opens, and whether any line
// starts with one of the property names given.
int countComponents(const std::string& body, const std::string& name);
bool hasProperty(const std::string& body, const std::vector<std::string>& names);

}  // namespace davsync
