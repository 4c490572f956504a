#include <gtest/gtest.h>

#include <string>

#include "H264Builders.h"
#include "TavrinCore/Export/H264Bits.h"
#include "TavrinCore/Export/H264StreamError.h"

namespace tavrin {
namespace {

using testing::shapeText;

using Bytes = H264Bits::Bytes;

// Bits written as text ("0101...") packed from the most significant bit, the last byte padded with zeros.
Bytes bits(const std::string& text) {
    Bytes out((text.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '1') {
            out[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
        }
    }
    return out;
}

TEST(H264Bits, UnescapesAndEscapesEmulationPrevention) {
    struct Case {
        Bytes nal;
        Bytes rbsp;
    };
    const Case unescapes[] = {
        {{0x00, 0x00, 0x03, 0x01}, {0x00, 0x00, 0x01}},
        {{0x00, 0x00, 0x03}, {0x00, 0x00}},
        {{0x00, 0x03}, {0x00, 0x03}},
        // The byte after a dropped 03 is taken as it is, even another 03, and the zero count starts again.
        {{0x00, 0x00, 0x03, 0x03, 0x00, 0x00, 0x03, 0x00}, {0x00, 0x00, 0x03, 0x00, 0x00, 0x00}},
        {{}, {}},
    };
    for (const Case& c : unescapes) {
        EXPECT_EQ(H264Bits::unescape(c.nal), c.rbsp);
    }
    const Case escapes[] = {
        {{0x00, 0x00, 0x03, 0x01}, {0x00, 0x00, 0x01}},
        {{0x00, 0x00, 0x04}, {0x00, 0x00, 0x04}},
        {{0x80, 0x00, 0x03}, {0x80, 0x00}},
        {{0x00, 0x00, 0x03, 0x00, 0x00, 0x03, 0x00, 0x03}, {0x00, 0x00, 0x00, 0x00, 0x00}},
        {{}, {}},
    };
    for (const Case& c : escapes) {
        EXPECT_EQ(H264Bits::escape(c.rbsp), c.nal);
    }
    // A conforming unit survives the round trip.
    const Bytes conforming{0x67, 0x64, 0x00, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x03, 0x02, 0x80};
    EXPECT_EQ(H264Bits::escape(H264Bits::unescape(conforming)), conforming);
}

TEST(H264Bits, ReadsExpGolombCodes) {
    struct Case {
        const char* code;
        std::uint32_t value;
    };
    const Case cases[] = {{"1", 0}, {"010", 1}, {"011", 2}, {"00100", 3}, {"00111", 6}, {"0001000", 7}};
    for (const Case& c : cases) {
        const Bytes bytes = bits(c.code);
        H264Bits::Reader reader(bytes);
        EXPECT_EQ(reader.ue(), c.value) << c.code;
        EXPECT_EQ(reader.position(), static_cast<std::int64_t>(std::string(c.code).size())) << c.code;
    }
    // 31 zeros and a 1 followed by 31 ones: the largest value, 2^32 - 2.
    const Bytes largest = bits(std::string(31, '0') + "1" + std::string(31, '1'));
    H264Bits::Reader reader(largest);
    EXPECT_EQ(reader.ue(), 4294967294u);

    const Bytes zeros = bits(std::string(32, '0') + "1");
    EXPECT_EQ(shapeText([&] {
                  H264Bits::Reader r(zeros);
                  r.ue();
              }),
              "bad Exp-Golomb code");
    const Bytes noOne{0x00};
    EXPECT_EQ(shapeText([&] {
                  H264Bits::Reader r(noOne);
                  r.ue();
              }),
              "truncated NAL unit");
    const Bytes shortSuffix = bits("0001");
    EXPECT_EQ(shapeText([&] {
                  H264Bits::Reader r(shortSuffix, 4);
                  r.ue();
              }),
              "truncated NAL unit");
}

TEST(H264Bits, WritesExpGolombCodesAtTheirEdges) {
    struct Case {
        std::uint32_t value;
        std::string code;
    };
    const Case cases[] = {
        {0, "1"},
        {1, "010"},
        {2, "011"},
        {3, "00100"},
        {254, "000000011111111"},
        {2147483646, std::string(30, '0') + "1" + std::string(30, '1')},
        {4294967294u, std::string(31, '0') + "1" + std::string(31, '1')},
        // 2^32 - 1 needs 32 leading zeros: written (its m = 2^32 fits in 64 bits) though no reader accepts it.
        {4294967295u, std::string(32, '0') + "1" + std::string(32, '0')},
    };
    for (const Case& c : cases) {
        H264Bits::Writer writer;
        writer.ue(c.value);
        EXPECT_EQ(writer.position(), static_cast<std::int64_t>(c.code.size())) << c.value;
        EXPECT_EQ(writer.bytes(), bits(c.code)) << c.value;
    }
    // Every value but the last reads back.
    for (const Case& c : cases) {
        if (c.value == 4294967295u) {
            continue;
        }
        H264Bits::Writer writer;
        writer.u(3, 5);
        writer.ue(c.value);
        writer.bit(1);
        H264Bits::Reader reader(writer.bytes());
        EXPECT_EQ(reader.u(3), 5u);
        EXPECT_EQ(reader.ue(), c.value);
        EXPECT_EQ(reader.u(1), 1u);
    }
}

TEST(H264Bits, ReadsAndWritesFixedWidthFields) {
    H264Bits::Writer writer;
    writer.u(1, 1);
    writer.u(32, 0xDEADBEEF);
    writer.u(0, 7);
    // Only the low 4 bits of the value; bits above 31 of a wide field are zeros.
    writer.u(4, 0xFA);
    writer.u(36, 0xFFFFFFFF);
    EXPECT_EQ(writer.position(), 1 + 32 + 4 + 36);
    EXPECT_EQ(writer.bytes(), bits("1"
                                   "11011110101011011011111011101111"
                                   "1010"
                                   "0000" +
                                   std::string(32, '1')));

    H264Bits::Reader reader(writer.bytes());
    EXPECT_EQ(reader.u(1), 1u);
    EXPECT_EQ(reader.u(32), 0xDEADBEEFu);
    EXPECT_EQ(reader.u(0), 0u);
    EXPECT_EQ(reader.u(4), 0xAu);
    EXPECT_EQ(shapeText([&] { reader.u(33); }), "truncated NAL unit");
    reader.setPosition(reader.bitCount() - 3);
    EXPECT_EQ(shapeText([&] { reader.u(4); }), "truncated NAL unit");
    EXPECT_EQ(reader.position(), reader.bitCount() - 3) << "a failed read does not move";
    EXPECT_EQ(reader.u(3), 0u) << "the padding of the last byte";
}

TEST(H264Bits, CopiesBitRangesAndFindsTheStopBit) {
    const Bytes source = bits("1011001110001111");
    H264Bits::Reader reader(source, 3);
    H264Bits::Writer writer;
    writer.bit(0);
    writer.copy(reader, 10);
    EXPECT_EQ(writer.bytes(), bits("0"
                                   "1001110001"));
    EXPECT_EQ(reader.position(), 13);
    EXPECT_EQ(shapeText([&] { writer.copy(reader, -1); }), "bad bit range");
    EXPECT_EQ(shapeText([&] { writer.copy(reader, 4); }), "truncated NAL unit");

    EXPECT_EQ(H264Bits::payloadBits(Bytes{0x65, 0x80}), 8);
    EXPECT_EQ(H264Bits::payloadBits(Bytes{0x65, 0x88}), 12);
    EXPECT_EQ(H264Bits::payloadBits(Bytes{0x65, 0x01, 0x00, 0x00}), 15);
    EXPECT_EQ(shapeText([] { H264Bits::payloadBits(Bytes{0x00, 0x00}); }), "no stop bit");
    EXPECT_EQ(shapeText([] { H264Bits::payloadBits(Bytes{}); }), "no stop bit");
}

TEST(H264StreamError, PrintsItsCaseAndPayload) {
    EXPECT_STREQ(H264StreamError::unsupportedShape("CAVLC").what(), "unsupportedShape(\"CAVLC\")");
    EXPECT_STREQ(H264StreamError::coreMedia(-12710).what(), "coreMedia(-12710)");
    EXPECT_EQ(H264StreamError::coreMedia(-1), H264StreamError::coreMedia(-1));
    EXPECT_FALSE(H264StreamError::unsupportedShape("a") == H264StreamError::unsupportedShape("b"));
}

}  // namespace
}  // namespace tavrin
