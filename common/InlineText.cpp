#include "common/InlineText.h"

#include <ostream>

namespace common {

void InlineText::assign(std::string_view text) {
    // `text` may lie inside this object's own bytes: it is read before what holds it goes.
    const std::size_t size = text.size();
    if (size <= kInlineCapacity) {
        char* old = onHeap() ? heapData() : nullptr;
        std::memmove(m_bytes, text.data(), size);
        setInline(size);
        delete[] old;
        return;
    }
    char* fresh = new char[size + 1];
    std::memcpy(fresh, text.data(), size);
    fresh[size] = '\0';
    release();
    setHeap(fresh, size);
}

char* InlineText::overwriteElsewhere(std::size_t size) {
    if (size <= kInlineCapacity) {
        release();
        setInline(size);
        return m_bytes;
    }
    if (!onHeap() || heapSize() != size) {
        char* fresh = new char[size + 1];
        release();
        setHeap(fresh, size);
    }
    char* p = heapData();
    p[size] = '\0';
    return p;
}

InlineText& InlineText::operator+=(std::string_view more) {
    std::string joined;
    joined.reserve(size() + more.size());
    joined.append(view()).append(more);
    assign(joined);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const InlineText& text) { return out << text.view(); }

}  // namespace common
