// Mac seconds and calendar fields: conversion both ways over the Mac clock's range, normalisation of
// out-of-range fields, and the register-based Secs2Date and Date2Secs words on a DateTimeRec.
#include <gtest/gtest.h>

#include "core/date_time.h"
#include "core/memory.h"
#include "core/utility_traps.h"

namespace {

struct DateCase {
  uint32_t secs;
  DateTime date;  // year, month, day, hour, minute, second, dayOfWeek (1 = Sunday)
};

constexpr DateCase DATES[] = {
    {0x00000000, {1904, 1, 1, 0, 0, 0, 6}},     // the Mac epoch, a Friday
    {0x7C25B080, {1970, 1, 1, 0, 0, 0, 5}},     // the Unix epoch
    {0x80000000, {1972, 1, 19, 3, 14, 8, 4}},   // above 2^31: seconds are unsigned
    {0xB492F3FF, {1999, 12, 31, 23, 59, 59, 6}},
    {0xB492F400, {2000, 1, 1, 0, 0, 0, 7}},
    {0xB4E16D70, {2000, 2, 29, 12, 34, 56, 3}}, // leap day of a century leap year
    {0xFFFFFFFF, {2040, 2, 6, 6, 28, 15, 2}},   // the last second the clock holds
};

void expect_date(const DateTime& got, const DateTime& want, uint32_t secs) {
  EXPECT_EQ(got.year, want.year) << std::hex << secs;
  EXPECT_EQ(got.month, want.month) << std::hex << secs;
  EXPECT_EQ(got.day, want.day) << std::hex << secs;
  EXPECT_EQ(got.hour, want.hour) << std::hex << secs;
  EXPECT_EQ(got.minute, want.minute) << std::hex << secs;
  EXPECT_EQ(got.second, want.second) << std::hex << secs;
  EXPECT_EQ(got.day_of_week, want.day_of_week) << std::hex << secs;
}

TEST(DateTime, SecondsToDateAndBack) {
  for (const DateCase& c : DATES) {
    DateTime d{};
    ASSERT_EQ(secs_to_date(c.secs, &d), 1);
    expect_date(d, c.date, c.secs);
    EXPECT_EQ(date_to_secs(c.date), c.secs) << std::hex << c.secs;
  }
}

TEST(DateTime, OutOfRangeFieldsAreNormalised) {
  const struct { DateTime date; uint32_t secs; } cases[] = {
      {{1999, 13, 1, 0, 0, 0, 0}, 0xB492F400},     // month 13 is January of the next year
      {{2000, 1, 0, 23, 59, 59, 0}, 0xB492F3FF},   // day 0 is the last day of the previous month
      {{2000, 1, 1, 0, 0, -1, 0}, 0xB492F3FF},     // a negative second borrows
      {{1970, 1, 1, 48, 0, 0, 4}, 0x7C25B080 + 2 * 86400},
      {{1903, 12, 31, 23, 59, 59, 0}, 0xFFFFFFFF}, // before 1904: taken modulo 2^32
  };
  for (const auto& c : cases) EXPECT_EQ(date_to_secs(c.date), c.secs) << c.date.year << "-" << c.date.month;
}

constexpr uint32_t REC = 0x6000;

TEST(DateTraps, Secs2DateWritesTheRecordAndKeepsD0) {
  for (uint32_t word : {0xA9C6u, 0xADC6u}) {  // the auto-pop bit changes nothing
    for (uint32_t i = 0; i < 14; i++) wb(REC + i, 0xEE);
    OsRegs r{0xB4E16D70, REC, 0};
    ASSERT_EQ(misc_reg_regs(word, &r), 1);
    EXPECT_EQ(r.d0, 0xB4E16D70u);
    const uint32_t want[7] = {2000, 2, 29, 12, 34, 56, 3};
    for (int i = 0; i < 7; i++) EXPECT_EQ(rw(REC + 2 * i), want[i]) << "field " << i;
  }
}

TEST(DateTraps, Date2SecsReadsSignedWordsAndIgnoresDayOfWeek) {
  const int16_t fields[7] = {1970, 1, 1, 0, 0, 0, 99};
  for (int i = 0; i < 7; i++) ww(REC + 2 * i, static_cast<uint16_t>(fields[i]));
  OsRegs r{0x12345678, REC, 0};
  ASSERT_EQ(misc_reg_regs(0xA9C7, &r), 1);
  EXPECT_EQ(r.d0, 0x7C25B080u);

  ww(REC + 10, 0xFFFF);  // second -1
  ASSERT_EQ(misc_reg_regs(0xA9C7, &r), 1);
  EXPECT_EQ(r.d0, 0x7C25B07Fu);

  EXPECT_EQ(misc_reg_regs(0xA9E1, &r), 0) << "HandToHand is the Memory Manager's";
}

}  // namespace
