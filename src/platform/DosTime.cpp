// The packed DOS date and time: local time, two-second steps, years 1980..2107.
#include "platform/DosFs.h"

namespace tolvane::dos {

namespace {

std::uint32_t PackLocalTime(time_t seconds) {
  std::tm local{};
  if (!localtime_r(&seconds, &local)) local.tm_year = 80;
  const int year = local.tm_year + 1900;
  if (year < 1980) return (1u << 5 | 1u) << 16;  // 1980-01-01 00:00:00
  if (year > 2107) return ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);
  const auto date = static_cast<std::uint32_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  const auto clock = static_cast<std::uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  return date << 16 | clock;
}

}  // namespace

std::uint32_t PackDosTime(const timespec& time) {
  // Every listed entry is converted, and localtime_r takes one lock of the whole process: the
  // threads that list ahead of a walk queue on it. The files of a folder mostly share their
  // second, so each thread keeps its last conversion (the program never changes its zone).
  thread_local bool kept = false;
  thread_local time_t keptSeconds = 0;
  thread_local std::uint32_t keptPacked = 0;
  if (!kept || time.tv_sec != keptSeconds) {
    keptPacked = PackLocalTime(time.tv_sec);
    keptSeconds = time.tv_sec;
    kept = true;
  }
  return keptPacked;
}

timespec UnpackDosTime(std::uint32_t packed) {
  const std::uint32_t date = packed >> 16;
  const std::uint32_t clock = packed & 0xFFFF;
  std::tm local{};
  local.tm_year = static_cast<int>(date >> 9) + 80;
  local.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
  local.tm_mday = static_cast<int>(date & 0x1F);
  local.tm_hour = static_cast<int>(clock >> 11);
  local.tm_min = static_cast<int>((clock >> 5) & 0x3F);
  local.tm_sec = static_cast<int>(clock & 0x1F) * 2;
  local.tm_isdst = -1;
  return timespec{mktime(&local), 0};
}

}  // namespace tolvane::dos
