/*
 * Pins down how DPI values turn into the codes a sensor understands and back, and which range each
 * sensor accepts. Fixed examples cover single values and the points where a scale changes its
 * step. A parameterised test then walks the whole range of each listed sensor in both table
 * variants, taking its limits from LookupSensorLimits and its stride from StepAt. The last tests
 * cover clamping and the limits table itself.
 */
#include <gtest/gtest.h>

#include "device/protocol/dpi_codes.h"

namespace pointrix::test {
namespace {

using namespace device;

TEST(DpiCodes, DocumentedExamples) {
    EXPECT_EQ(EncodeDpi(4, 1600), 16);
    EXPECT_EQ(EncodeDpi(17, 12000), 220);
    EXPECT_EQ(DecodeDpi(17, 220), 12000);
    // Sensor 38 encodes one lower than its step suggests, 5000 / 100 - 1 = 49, and decoding does
    // not add the one back: 49 * 100 = 4900.
    EXPECT_EQ(EncodeDpi(38, 5000), 49);
    EXPECT_EQ(DecodeDpi(38, 49), 4900);
    EXPECT_EQ(EncodeDpi(38, 5500), 51);
    EXPECT_EQ(DecodeDpi(38, 51), 6000);
    EXPECT_EQ(EncodeDpi(149, 1000), 19);
    EXPECT_EQ(DecodeDpi(149, 19), 950);
    EXPECT_EQ(EncodeDpi(99, 1000), 19);  // unknown sensors encode like 149 ...
    EXPECT_EQ(DecodeDpi(99, 19), 1000);  // ... but decode with the extra 50
}

// The value at a boundary still has the last fine code. Sensor 17 gives 10000 / 50 = 200, and from
// there each 100 DPI adds one, so 10100 is 201.
TEST(DpiCodes, BoundariesOfTheTwoScales) {
    EXPECT_EQ(EncodeDpi(5, 6400), 128);
    EXPECT_EQ(EncodeDpi(5, 6500), 129);
    EXPECT_EQ(DecodeDpi(5, 128), 6400);
    EXPECT_EQ(DecodeDpi(5, 129), 6500);
    EXPECT_EQ(EncodeDpi(17, 10000), 200);
    EXPECT_EQ(EncodeDpi(17, 10100), 201);
    EXPECT_EQ(DecodeDpi(17, 200), 10000);
    EXPECT_EQ(EncodeDpi(25, 16000), 160);
    EXPECT_EQ(EncodeDpi(25, 17000), 161);
    EXPECT_EQ(DecodeDpi(25, 161), 17000);
    EXPECT_EQ(EncodeDpi(37, 5000), 50);
    EXPECT_EQ(EncodeDpi(37, 5500), 51);
    EXPECT_EQ(DecodeDpi(37, 51), 5500);
}

// Steps a sensor's stages move in, per range: decoding what was encoded
// gives the value back for every sensor but 38 and 149, whose codes are
// off by one stage by design.
int StepAt(int sensor, int dpi) {
    // The result is the distance to the next value, so a boundary already takes the coarse step.
    // With 50 at 10000 on sensor 17, the walk would try 10050, which has no code of its own
    // between 200 and 201.
    switch (sensor) {
        case 5:
            return dpi < 6400 ? 50 : 100;
        case 17:
            return dpi < 10000 ? 50 : 100;
        case 25:
            return dpi < 16000 ? 100 : 1000;
        case 37:
        case 38:
            return dpi < 5000 ? 100 : 500;
        case 4:
        case 16:
        case 18:
        case 53:
            return 100;
        default:
            return 50;
    }
}

class DpiRoundTrip : public testing::TestWithParam<int> {};

TEST_P(DpiRoundTrip, WholeRangeOfTheSensor) {
    const int sensor = GetParam();
    for (auto variant : {SensorTableVariant::kRefresh, SensorTableVariant::kLinked}) {
        const auto limits = LookupSensorLimits(sensor, variant);
        // Starting at -1 lets code 0 pass the strictly rising check: sensor 149 encodes 50 DPI as
        // 50 / 50 - 1 = 0. It starts again for each variant.
        int previousCode = -1;
        for (int dpi = limits.lowestDpi; dpi <= limits.highestDpi; dpi += StepAt(sensor, dpi)) {
            const int code = EncodeDpi(sensor, ClampDpi(dpi, limits));
            ASSERT_GE(code, 0);
            ASSERT_LE(code, 0xFFFF);
            ASSERT_GT(code, previousCode) << "sensor " << sensor << " dpi " << dpi;
            previousCode = code;
            const int back = DecodeDpi(sensor, code);
            // Sensor 38 comes back 100 low up to 5000 and 500 high above it: 5000 gives 49 and
            // 4900, 5500 gives 51 and 6000. Code 50 is skipped between them.
            if (sensor == 38 && dpi <= 5000) {
                EXPECT_EQ(back, dpi - 100) << "sensor 38 dpi " << dpi;
            } else if (sensor == 149) {
                EXPECT_EQ(back, dpi - 50) << "sensor 149 dpi " << dpi;
            } else if (sensor == 38) {
                EXPECT_EQ(back, dpi + 500) << "sensor 38 dpi " << dpi;
            } else {
                EXPECT_EQ(back, dpi) << "sensor " << sensor << " dpi " << dpi;
            }
        }
    }
}

// 0 and 200 have no case in StepAt and use its default step of 50, as 149 does, but unlike 149
// they must decode to the exact value.
INSTANTIATE_TEST_SUITE_P(Sensors, DpiRoundTrip,
                         testing::Values(4, 5, 16, 17, 18, 25, 37, 38, 53, 149, 0, 200));

TEST(DpiClamping, LimitsToTheSensorRange) {
    const auto limits = LookupSensorLimits(4, SensorTableVariant::kRefresh);
    EXPECT_EQ(ClampDpi(50, limits), 100);
    EXPECT_EQ(ClampDpi(-400, limits), 100);
    EXPECT_EQ(ClampDpi(9000, limits), 8000);
    EXPECT_EQ(ClampDpi(1600, limits), 1600);
    // Without clamping a value below the range would not fit a code.
    EXPECT_EQ(EncodeDpi(149, 0), 0);
    // 10,000,000 / 100 is 100,000, more than 16 bits hold, so the code stops at 0xFFFF.
    EXPECT_EQ(EncodeDpi(4, 10'000'000), 0xFFFF);
}

// The variants can differ in the lowest DPI, the highest DPI or the last field alone, as 183 and
// 184 for sensor 5 show. A sensor without an entry of its own, here 7, gets 50 to 26000 in both.
TEST(SensorTable, BothVariants) {
    using V = SensorTableVariant;
    EXPECT_EQ(LookupSensorLimits(4, V::kRefresh), (SensorLimits{100, 8000, 80}));
    EXPECT_EQ(LookupSensorLimits(5, V::kRefresh), (SensorLimits{50, 12000, 183}));
    EXPECT_EQ(LookupSensorLimits(5, V::kLinked), (SensorLimits{50, 12000, 184}));
    EXPECT_EQ(LookupSensorLimits(16, V::kLinked), (SensorLimits{100, 4800, 48}));
    EXPECT_EQ(LookupSensorLimits(17, V::kRefresh), (SensorLimits{100, 12000, 220}));
    EXPECT_EQ(LookupSensorLimits(17, V::kLinked), (SensorLimits{50, 24000, 232}));
    EXPECT_EQ(LookupSensorLimits(18, V::kRefresh), (SensorLimits{100, 4800, 48}));
    EXPECT_EQ(LookupSensorLimits(25, V::kLinked), (SensorLimits{100, 24000, 167}));
    EXPECT_EQ(LookupSensorLimits(37, V::kRefresh), (SensorLimits{100, 10000, 60}));
    EXPECT_EQ(LookupSensorLimits(38, V::kLinked), (SensorLimits{200, 10000, 59}));
    EXPECT_EQ(LookupSensorLimits(53, V::kRefresh), (SensorLimits{100, 16000, 160}));
    EXPECT_EQ(LookupSensorLimits(149, V::kRefresh), (SensorLimits{100, 26000, 520}));
    EXPECT_EQ(LookupSensorLimits(149, V::kLinked), (SensorLimits{50, 26000, 520}));
    EXPECT_EQ(LookupSensorLimits(7, V::kRefresh), (SensorLimits{50, 26000, 520}));
    EXPECT_EQ(LookupSensorLimits(7, V::kLinked), (SensorLimits{50, 26000, 520}));
}

}  // namespace
}  // namespace pointrix::test
