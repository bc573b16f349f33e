// The activity text's own storage: the place of a text changes (in the object, on the heap) with
// its length and never its value, whatever operation moves it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/InlineText.h"

namespace common {
namespace {

// Lengths on both sides of the inline capacity, and the empty text.
const std::vector<std::size_t> kLengths = {0, 1, InlineText::kInlineCapacity - 1, InlineText::kInlineCapacity,
                                           InlineText::kInlineCapacity + 1, 250};

std::string textOf(std::size_t length, char first = 'a') {
    std::string s(length, ' ');
    for (std::size_t i = 0; i < length; ++i) s[i] = static_cast<char>(first + static_cast<char>(i % 26));
    return s;
}

void expectHolds(const InlineText& t, const std::string& want) {
    EXPECT_EQ(t.view(), want);
    EXPECT_EQ(t.size(), want.size());
    EXPECT_EQ(t.empty(), want.empty());
    EXPECT_EQ(t.c_str()[want.size()], '\0') << want.size();
}

TEST(InlineText, EveryWayOfMakingAndMovingATextKeepsIt) {
    for (const std::size_t n : kLengths) {
        SCOPED_TRACE(n);
        const std::string want = textOf(n);
        const InlineText made(want);
        expectHolds(made, want);
        InlineText copied(made);
        expectHolds(copied, want);
        InlineText moved(std::move(copied));
        expectHolds(moved, want);
        expectHolds(copied, "");  // NOLINT: a moved-from text is empty and usable
        copied = "reusada";
        expectHolds(copied, "reusada");
        for (const std::size_t m : kLengths) {
            const std::string other = textOf(m, 'A');
            InlineText target(other);
            target = made;
            expectHolds(target, want);
            InlineText stolen(other);
            InlineText source(want);
            stolen = std::move(source);
            expectHolds(stolen, want);
            expectHolds(source, "");  // NOLINT
            InlineText overwritten(other);
            std::memcpy(overwritten.overwrite(n), want.data(), n);
            expectHolds(overwritten, want);
        }
    }
}

// A text assigned a piece of itself, from the heap into the object and within either.
TEST(InlineText, TakesAPieceOfItself) {
    for (const std::size_t n : kLengths) {
        for (const std::size_t from : {std::size_t{0}, std::size_t{1}, std::size_t{5}}) {
            if (from > n) continue;
            const std::string want = textOf(n);
            InlineText t(want);
            t = t.view().substr(from);
            expectHolds(t, want.substr(from));
        }
    }
    InlineText self("sem mudar");
    const InlineText& same = self;
    self = same;
    expectHolds(self, "sem mudar");
}

TEST(InlineText, PaddedAndBlockWritesGiveJustTheirLength) {
    const std::string wide = textOf(InlineText::kBytes) + textOf(300);
    for (const std::size_t n : kLengths) {
        InlineText padded(textOf(300, 'Z'));
        padded.assignPadded(wide.data(), n);
        expectHolds(padded, wide.substr(0, n));
    }
    InlineText block(textOf(300));
    char* bytes = block.inlineBlock();
    std::memset(bytes, 'x', InlineText::kBytes);
    block.finishInline(InlineText::kInlineCapacity);
    expectHolds(block, std::string(InlineText::kInlineCapacity, 'x'));
}

TEST(InlineText, ComparesAndAppendsAsAString) {
    InlineText t("Reunião");
    EXPECT_EQ(t, "Reunião");
    EXPECT_EQ(t, std::string("Reunião"));
    EXPECT_FALSE(t == InlineText("Reuniao"));
    t += std::string(60, '!');
    expectHolds(t, "Reunião" + std::string(60, '!'));
}

}  // namespace
}  // namespace common
