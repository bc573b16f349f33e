#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

namespace common {

// A UTF-8 text held by value: inside the object while it is short, as nearly every activity's
// text is, and on the heap only beyond that. An agenda of tens of thousands of short texts
// then loads, copies and goes away without an allocation for each one. Always followed by a
// NUL, so that C interfaces can take it as it is.
//
// The object is 64 bytes. A short text fills them from the front; the last byte tells its
// length, or marks a text kept on the heap, whose pointer and length then take the front.
class InlineText {
public:
    static constexpr std::size_t kInlineCapacity = 62;  // bytes held in place (a NUL follows)
    static constexpr std::size_t kBytes = 64;

    InlineText() noexcept { setInline(0); }
    InlineText(std::string_view text) { construct(text); }
    InlineText(const char* text) { construct(std::string_view(text)); }
    InlineText(const std::string& text) { construct(text); }
    InlineText(const InlineText& other) { construct(other.view()); }
    InlineText(InlineText&& other) noexcept { steal(other); }
    ~InlineText() { release(); }

    InlineText& operator=(const InlineText& other) {
        if (this != &other) assign(other.view());
        return *this;
    }
    InlineText& operator=(InlineText&& other) noexcept {
        if (this != &other) {
            release();
            steal(other);
        }
        return *this;
    }
    InlineText& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    InlineText& operator=(const char* text) { return *this = std::string_view(text); }
    InlineText& operator=(const std::string& text) { return *this = std::string_view(text); }
    InlineText& operator+=(std::string_view more);

    const char* data() const noexcept { return onHeap() ? heapData() : m_bytes; }
    const char* c_str() const noexcept { return data(); }
    std::size_t size() const noexcept { return onHeap() ? heapSize() : static_cast<unsigned char>(m_bytes[kBytes - 1]); }
    bool empty() const noexcept { return size() == 0; }
    std::string_view view() const noexcept { return {data(), size()}; }
    operator std::string_view() const noexcept { return view(); }
    std::string str() const { return std::string(view()); }

    // Makes room for exactly `size` bytes and gives them to be filled in; whatever was held is
    // lost. The NUL after them is already in place.
    char* overwrite(std::size_t size) {
        if (size > kInlineCapacity || onHeap()) return overwriteElsewhere(size);
        setInline(size);
        return m_bytes;
    }

    // For writers that fill a short text in whole blocks: the object's own bytes, all
    // kBytes of them, to be written freely and then closed with finishInline(size) (size at
    // most kInlineCapacity). Nothing may be read in between.
    char* inlineBlock() noexcept {
        release();
        setInline(0);
        return m_bytes;
    }
    void finishInline(std::size_t size) noexcept { setInline(size); }

    // As assigning [text, text + size), where `text` may be read for kBytes bytes whatever
    // `size` is: a short text is then taken in one copy of a fixed size.
    void assignPadded(const char* text, std::size_t size) {
        if (size > kInlineCapacity || onHeap()) {
            assign(std::string_view(text, size));
            return;
        }
        std::memcpy(m_bytes, text, kBytes);
        setInline(size);
    }

    friend bool operator==(const InlineText& a, const InlineText& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const InlineText& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const InlineText& a, const char* b) noexcept { return a.view() == b; }
    friend bool operator==(const InlineText& a, const std::string& b) noexcept { return a.view() == b; }

private:
    static constexpr unsigned char kHeapTag = 0xFF;

    bool onHeap() const noexcept { return static_cast<unsigned char>(m_bytes[kBytes - 1]) == kHeapTag; }
    char* heapData() const noexcept {
        char* p;
        std::memcpy(&p, m_bytes, sizeof p);
        return p;
    }
    std::size_t heapSize() const noexcept {
        std::size_t n;
        std::memcpy(&n, m_bytes + sizeof(char*), sizeof n);
        return n;
    }
    void setInline(std::size_t size) noexcept {
        m_bytes[size] = '\0';
        m_bytes[kBytes - 1] = static_cast<char>(size);
    }
    void setHeap(char* p, std::size_t size) noexcept {
        std::memcpy(m_bytes, &p, sizeof p);
        std::memcpy(m_bytes + sizeof p, &size, sizeof size);
        m_bytes[kBytes - 1] = static_cast<char>(kHeapTag);
    }
    void construct(std::string_view text) {
        setInline(0);
        assign(text);
    }
    void assign(std::string_view text);
    char* overwriteElsewhere(std::size_t size);
    void release() noexcept {
        if (onHeap()) delete[] heapData();
    }
    void steal(InlineText& other) noexcept {
        std::memcpy(m_bytes, other.m_bytes, kBytes);
        other.setInline(0);
    }

    alignas(8) char m_bytes[kBytes];
};

static_assert(sizeof(InlineText) == InlineText::kBytes);

std::ostream& operator<<(std::ostream& out, const InlineText& text);

}  // namespace common
