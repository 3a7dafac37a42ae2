// Macintosh clock values: seconds since 1 January 1904 00:00 UTC, and their calendar fields.
// No time-zone or daylight-saving correction is applied anywhere.
#pragma once

#include <cstdint>

constexpr int64_t MAC_EPOCH_OFFSET = 2082844800;  // Mac seconds = Unix seconds + this

// The fields of a DateTimeRec, in its order.
struct DateTime {
  int16_t year, month, day, hour, minute, second, day_of_week;  // month 1-12, day_of_week 1 = Sunday
};

// Breaks Mac seconds into UTC fields; 0 when the host cannot break the time down.
int secs_to_date(uint32_t mac_secs, DateTime* out);
// Converts the fields as a UTC date (out-of-range fields normalised, day_of_week ignored) into Mac
// seconds modulo 2^32.
uint32_t date_to_secs(const DateTime& d);
