/*
 * Both directions shift by the 1904 offset and leave the calendar arithmetic to the host's UTC
 * functions.
 */
#include "core/date_time.h"

#include <ctime>

#include "host/platform_files.h"

int secs_to_date(uint32_t mac_secs, DateTime* out) {
  // Widening to 64 bits first lets times before 1970 go negative instead of wrapping: 0 becomes
  // -2082844800.
  time_t t = static_cast<time_t>(static_cast<int64_t>(mac_secs) - MAC_EPOCH_OFFSET);
  struct tm tm {};
  if (!gmtime_r(&t, &tm)) return 0;
  out->year = static_cast<int16_t>(tm.tm_year + 1900);
  out->month = static_cast<int16_t>(tm.tm_mon + 1);
  out->day = static_cast<int16_t>(tm.tm_mday);
  out->hour = static_cast<int16_t>(tm.tm_hour);
  out->minute = static_cast<int16_t>(tm.tm_min);
  out->second = static_cast<int16_t>(tm.tm_sec);
  out->day_of_week = static_cast<int16_t>(tm.tm_wday + 1);
  return 1;
}

uint32_t date_to_secs(const DateTime& d) {
  struct tm tm {};
  tm.tm_year = d.year - 1900;
  tm.tm_mon = d.month - 1;
  tm.tm_mday = d.day;
  tm.tm_hour = d.hour;
  tm.tm_min = d.minute;
  tm.tm_sec = d.second;
  int64_t unix_secs = static_cast<int64_t>(plat_timegm(&tm));
  // The sum wraps modulo 2^32, so -1 becomes 0xFFFFFFFF.
  return static_cast<uint32_t>(static_cast<uint64_t>(unix_secs + MAC_EPOCH_OFFSET));
}
