/*
 * Checks CQ5MSettings' archive form and its record checks. StoredBytes must match the layout
 * q5m_test::Settings builds through GoldenBytes. LoadFrom must read versions 1 and 2 back, leave
 * the record alone for other versions, and read a short archive only as far as it goes. MarkRecord
 * gives each test the same spread of non-default values, and WithHeader puts GoldenBytes' header
 * in front of a body so the result can be compared with, or loaded like, what StoredBytes writes.
 * Output-lock detection, ClearLocks, IsValid and copying are checked on the same record.
 */
#include "devices/shared/CQ5MSettings.h"

#include "tests/devices/q5m/Q5MSettingsBytes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Values that differ from every default and sit at distinct places of the record, so that a swapped or shifted
// block shows up in the bytes. Thresholds stay inside the range a zero level maximum allows.
void MarkRecord(CQ5MSettings& s)
{
    s.gains[5].gain = -1234;
    s.gains[0].flags = 1;
    s.delays[11].delay = 4321;
    s.InputBand(2, 4).frequency = 250000;
    s.inputHighPass[3].type = 105;
    s.InputDynamicBand(1, 1).ratio = 5;
    s.compressors[2].knee = 300;
    s.OutputBand(6, 7).gain = 600;
    s.outputHighPass[1].frequency = 8000;
    s.outputLowPass[7].flags = 1;
    s.OutputDynamicBand(4, 0).attack = 1000;
    s.limiters[3].attack = 2000;
    s.MatrixGain(3, 1).gain = -500;
    s.MatrixGain(2, 6).flags = 1;
}

// Copies the body's bytes one by one after a fresh header, giving the whole archive to compare
// with StoredBytes or to pass to LoadFrom.
std::vector<char> WithHeader(GoldenBytes body)
{
    GoldenBytes all;
    all.Header();
    const auto& bytes = body.Get();
    for (char b : bytes)
        all.Byte(std::uint8_t(b));
    return all.Get();
}

TEST(CQ5MSettingsTest, WritesTheDocumentedLayoutVersionTwo)
{
    CQ5MSettings settings;
    MarkRecord(settings);
    GoldenBytes body;
    q5m_test::Settings(body, settings);

    const auto written = StoredBytes(settings);
    EXPECT_EQ(written, WithHeader(body));
    // Version word, 12 x (gain 18 + delay 13), 4 x (7 filters 22 + 2 DEQ 47 + compressor 28), 8 x (10 filters 22 +
    // 2 DEQ 47 + limiter 29 + 4 gains 18).
    EXPECT_EQ(written.size(), 4u + 4u + 12u * 31u + 4u * (7u * 22u + 94u + 28u) + 8u * (220u + 94u + 29u + 72u));
}

TEST(CQ5MSettingsTest, ReadsBackWhatItWroteWithLocks)
{
    CQ5MSettings written;
    MarkRecord(written);
    // Lock bits set on top of MarkRecord's values must survive the round trip in the version 2
    // layout.
    written.limiters[0].lockBits = 0x81;
    written.InputBand(0, 0).lockBits = 2;
    CQ5MSettings read;
    LoadFrom(StoredBytes(written), read);
    EXPECT_EQ(StoredBytes(read), StoredBytes(written));
    EXPECT_EQ(read.MatrixGain(3, 1).gain, -500);
    EXPECT_EQ(read.limiters[0].lockBits, 0x81);
}

TEST(CQ5MSettingsTest, VersionOneComesBackWithoutLocks)
{
    CQ5MSettings locked;
    MarkRecord(locked);
    locked.gains[7].lockBits = 1;
    locked.MatrixGain(0, 0).lockBits = 1;
    locked.OutputBand(2, 2).lockBits = 0x80;
    GoldenBytes body;
    // The third argument asks for the version 1 layout, which carries no lock bits, so every lock
    // reads back as 0.
    q5m_test::Settings(body, locked, 1);

    CQ5MSettings read;
    LoadFrom(WithHeader(body), read);
    EXPECT_EQ(read.gains[5].gain, -1234);
    EXPECT_EQ(read.MatrixGain(3, 1).gain, -500);
    EXPECT_EQ(read.gains[7].lockBits, 0);
    EXPECT_EQ(read.MatrixGain(0, 0).lockBits, 0);
    EXPECT_EQ(read.OutputBand(2, 2).lockBits, 0);
}

TEST(CQ5MSettingsTest, UnknownVersionOrShortArchiveKeepsTheRecord)
{
    CQ5MSettings source;
    MarkRecord(source);
    GoldenBytes other;
    // LoadFrom does not read version 3, so the record keeps its defaults: gains[5] stays 0, not
    // -1234.
    q5m_test::Settings(other, source, 3);
    CQ5MSettings untouched;
    LoadFrom(WithHeader(other), untouched);
    EXPECT_EQ(untouched.gains[5].gain, 0);

    // Cut inside the output section: everything before the cut is read, nothing past it is invented.
    GoldenBytes body;
    q5m_test::Settings(body, source);
    const auto full = WithHeader(body);
    // Cutting 300 bytes, less than one output's 415, falls inside the last output's part. Output
    // 6's band and matrix flag are still read, while output 7's low-pass flags keep their default.
    const std::vector<char> cut(full.begin(), full.begin() + std::ptrdiff_t(full.size() - 300));
    CQ5MSettings partial;
    LoadFrom(cut, partial);
    EXPECT_EQ(partial.gains[5].gain, -1234);
    EXPECT_EQ(partial.OutputBand(6, 7).gain, 600);
    EXPECT_EQ(partial.MatrixGain(2, 6).flags, 1);
    EXPECT_EQ(partial.outputLowPass[7].flags, 0);
}

TEST(CQ5MSettingsTest, OutputLocksLookOnlyAtTheOutputSide)
{
    struct Case {
        const char* what;
        std::function<void(CQ5MSettings&)> lock;
        bool expected;
    };
    // Locks on output gains, delays, bands, crossovers and limiters must count. Input locks,
    // matrix locks and the spare fields of dynamic bands and compressors must not.
    const Case cases[] = {
        {"output gain", [](CQ5MSettings& s) { s.gains[4].lockBits = 1; }, true},
        {"output delay", [](CQ5MSettings& s) { s.delays[11].lockBits = 1; }, true},
        {"output band", [](CQ5MSettings& s) { s.OutputBand(7, 7).lockBits = 4; }, true},
        {"output high-pass", [](CQ5MSettings& s) { s.outputHighPass[0].lockBits = 2; }, true},
        {"output low-pass", [](CQ5MSettings& s) { s.outputLowPass[5].lockBits = 0x80; }, true},
        {"limiter", [](CQ5MSettings& s) { s.limiters[2].lockBits = 1; }, true},
        {"input gain", [](CQ5MSettings& s) { s.gains[3].lockBits = 1; }, false},
        {"input delay", [](CQ5MSettings& s) { s.delays[0].lockBits = 1; }, false},
        {"input band", [](CQ5MSettings& s) { s.InputBand(3, 5).lockBits = 1; }, false},
        {"matrix gain", [](CQ5MSettings& s) { s.MatrixGain(1, 1).lockBits = 1; }, false},
        {"output dynamic band", [](CQ5MSettings& s) { s.OutputDynamicBand(6, 1).spare1 = 1; }, false},
        {"input dynamic band", [](CQ5MSettings& s) { s.InputDynamicBand(0, 0).spare2 = 3; }, false},
        {"compressor", [](CQ5MSettings& s) { s.compressors[1].spare = 0x80000000; }, false},
    };
    for (const Case& c : cases) {
        CQ5MSettings settings;
        EXPECT_FALSE(settings.HasOutputLocks());
        c.lock(settings);
        EXPECT_EQ(settings.HasOutputLocks(), c.expected) << c.what;
        settings.ClearLocks();
        EXPECT_FALSE(settings.HasOutputLocks()) << c.what;
        // After ClearLocks, the record stores the same bytes as a default one, whichever field the
        // case set.
        EXPECT_EQ(StoredBytes(settings), StoredBytes(*std::make_unique<CQ5MSettings>())) << c.what;
    }
}

TEST(CQ5MSettingsTest, ValidityLeavesMatrixAndMetersOut)
{
    CQ5MSettings settings;
    EXPECT_TRUE(settings.IsValid());
    // Out-of-range matrix gains and meter levels do not affect IsValid, while a ratio of 99 on an
    // output dynamic band does.
    settings.MatrixGain(2, 2).gain = 99999999;
    settings.levelMeters[3].level = -99999999;
    EXPECT_TRUE(settings.IsValid());
    settings.OutputDynamicBand(7, 1).ratio = 99;
    EXPECT_FALSE(settings.IsValid());
}

TEST(CQ5MSettingsTest, CopyIsIndependent)
{
    CQ5MSettings original;
    MarkRecord(original);
    CQ5MSettings copy(original);
    copy.gains[5].gain = 0;
    EXPECT_EQ(original.gains[5].gain, -1234);
    // The copy changes only a value, never the size of what it stores.
    EXPECT_EQ(StoredBytes(copy).size(), StoredBytes(original).size());
}

} // namespace
