/*
 * Checks the free functions that turn numbers into panel text, and widenFlatRange, which spreads a
 * colour range too narrow to tell values apart. Each test runs a table of inputs with their
 * expected results, and the functions share no state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tarnAppCore/gcodePreview/GCodeColoring.h"
#include "tarnAppCore/gcodePreview/GCodeStatsModel.h"

// The texts of the G-code panels: durations, lengths, and the widening of a flat colour range.
namespace tarn::app {
namespace {

TEST(PanelTexts, DurationsWrapTheClockAndCountDays)
{
    // Fractions of a second are cut off, not rounded, and negative or NaN input reads as zero.
    // 90061 is 86400 + 3600 + 60 + 1, so one day and 1:01:01.
    const struct {
        double seconds;
        const char* text;
    } rows[] = {
        {0.0, "0:00:00"},          {59.0, "0:00:59"},         {59.9, "0:00:59"},
        {307.0, "0:05:07"},        {90061.0, "1 days, 1:01:01"}, {2 * 86400.0 + 3723.0, "2 days, 1:02:03"},
        {-5.0, "0:00:00"},         {std::nan(""), "0:00:00"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(secondsToStr(row.seconds).toStdString(), row.text) << row.seconds;
}

// The finish time reads on the 12-hour clock with its am or pm, never "14:45 pm".
TEST(PanelTexts, FinishTimesUseTheTwelveHourClock)
{
    const struct {
        QTime time;
        const char* text;
    } rows[] = {
        {QTime(0, 5), "12:05 am"}, {QTime(9, 30), "9:30 am"}, {QTime(12, 0), "12:00 pm"},
        {QTime(14, 45), "2:45 pm"}, {QTime(23, 59), "11:59 pm"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(clockTimeToStr(row.time).toStdString(), row.text) << row.text;
}

TEST(PanelTexts, LengthsChooseTheirUnitBeforeRounding)
{
    // The unit follows from the unrounded value: 999.9996 is below 1000, so it stays in
    // millimetres and only then rounds to 1000.000.
    const struct {
        double mm;
        const char* text;
    } rows[] = {
        {0.0, "0.000 mm"},       {999.5, "999.500 mm"}, {999.9996, "1000.000 mm"},
        {1500.0, "1.500 m"},     {2000000.0, "2.000 km"}, {999999.0, "999.999 m"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(mmToStr(row.mm).toStdString(), row.text) << row.mm;
}

TEST(PanelTexts, FlatRangesWidenFromTheirMagnitude)
{
    // Each widened end moves by half the power of ten at or below the magnitude: 210 gives 100 / 2
    // = 50, and 0.4 gives 0.1 / 2 = 0.05. Zero has no such power and stays as it is, as does the
    // wide range 1 to 5.
    const struct {
        float min, max, low, high;
    } rows[] = {
        {200.0f, 200.0f, 150.0f, 250.0f},   {210.0f, 210.0f, 160.0f, 260.0f}, {0.4f, 0.4f, 0.35f, 0.45f},
        {0.0f, 0.0f, 0.0f, 0.0f},           {-200.0f, -200.0f, -250.0f, -150.0f},
        {200.0f, 200.01f, 150.0f, 250.01f}, {1.0f, 5.0f, 1.0f, 5.0f},
    };
    for (const auto& row : rows) {
        // widenFlatRange changes its arguments in place, so it works on copies of the constant
        // row.
        float min = row.min;
        float max = row.max;
        widenFlatRange(min, max);
        EXPECT_NEAR(min, row.low, 1e-4f) << row.min << " " << row.max;
        EXPECT_NEAR(max, row.high, 1e-4f) << row.min << " " << row.max;
        EXPECT_TRUE(std::isfinite(min) && std::isfinite(max));
    }
}

} // namespace
} // namespace tarn::app
