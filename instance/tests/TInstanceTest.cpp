#include "instance/core/TInstance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace instance {
namespace {

TEST(TInstanceRecord, EncodesTheByteLayoutLittleEndian) {
    const TInstance record{"ana", 45000.5, 1.25, true};
    const InstanceBytes expected = {
        3, 'a', 'n', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // length byte + 20
        0, 0, 0,                                                           // padding
        0x00, 0x00, 0x00, 0x00, 0x10, 0xF9, 0xE5, 0x40,                    // 45000.5
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF4, 0x3F,                    // 1.25
        1, 0, 0, 0,                                                        // flag + padding
    };
    EXPECT_EQ(encodeInstance(record), expected);
    EXPECT_EQ(encodeInstance({"ana", 45000.5, 1.25, false})[kActiveFlagOffset], 0);
}

TEST(TInstanceRecord, NameIsStoredInWindows1252AndCutToTwentyCharacters) {
    struct Case {
        const char* name;
        std::string expectedBytes;
    };
    const Case cases[] = {
        {"José", "Jos\xE9"},
        {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrst"},
        {"ééééééééééééééééééééé", std::string(20, '\xE9')},  // 21 two-byte characters
        {"日本", "??"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InstanceBytes b = encodeInstance({c.name, 0, 0, false});
        ASSERT_EQ(b[0], c.expectedBytes.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 1), b[0]), c.expectedBytes);
        for (std::size_t i = 1 + b[0]; i < 24; ++i) EXPECT_EQ(b[i], 0) << "name padding at " << i;
    }
}

TEST(TInstanceRecord, DecodesWhatItEncodes) {
    const TInstance record{"José Ñandú", 44986.4166666, 44987.75, true};
    const TInstance back = decodeInstance(encodeInstance(record));
    EXPECT_EQ(back.UserName, record.UserName);
    EXPECT_EQ(back.StartTime, record.StartTime);
    EXPECT_EQ(back.EndTime, record.EndTime);
    EXPECT_TRUE(back.Active);
}

TEST(TInstanceRecord, DamagedBytesDecodeWithinBounds) {
    InstanceBytes b;
    b.fill(0xFF);  // length 255, NaN times, flag 0xFF
    const TInstance r = decodeInstance(b);
    std::string twentyYdiaeresis;
    for (int i = 0; i < 20; ++i) twentyYdiaeresis += "ÿ";
    EXPECT_EQ(r.UserName, twentyYdiaeresis);
    EXPECT_TRUE(std::isnan(r.StartTime));
    EXPECT_TRUE(r.Active);
}

TEST(TInstanceRecord, CutUserNameKeepsWholeCharacters) {
    EXPECT_EQ(cutUserName("abcdefghijklmnopqrstuvwxyz"), "abcdefghijklmnopqrst");
    EXPECT_EQ(cutUserName(std::string(19, 'a') + "éé"), std::string(19, 'a') + "é");
    EXPECT_EQ(cutUserName("curto"), "curto");
}

TEST(TInstanceRecord, UpperUserNameFollowsWindows1252Letters) {
    const std::pair<const char*, const char*> cases[] = {
        {"ana", "ANA"}, {"Ana.Silva_2", "ANA.SILVA_2"}, {"josé", "JOSÉ"}, {"œuvre", "ŒUVRE"},
        {"šž", "ŠŽ"},   {"ÿ", "Ÿ"},                    {"÷µ", "÷µ"},      {"ÇÃO", "ÇÃO"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(upperUserName(in), out) << in;
}

}  // namespace
}  // namespace instance
