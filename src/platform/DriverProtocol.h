#pragma once
// The clock driver's interrupt numbers and fixed words: the one definition for both sides. The
// program includes this header; the build turns the same lines into protocol.inc for the
// driver and its DOS tools (dos/protocol-inc.cmake), so the two can never disagree. Keep every
// value on a line of its own in the form `inline constexpr std::uintN_t kName = 0x...;`.
#include <cstdint>

namespace tolvane::dos {

// Presence check: interrupt 14h with AX, BX, CX = "TV" "Y2" "KD"; the driver answers AX = "OK".
// Every other interrupt 14h call goes on to the BIOS serial service.
inline constexpr std::uint8_t kPresenceInterrupt = 0x14;
inline constexpr std::uint16_t kDriverQueryAX = 0x5456;
inline constexpr std::uint16_t kDriverQueryBX = 0x5932;
inline constexpr std::uint16_t kDriverQueryCX = 0x4B44;
inline constexpr std::uint16_t kDriverReplyAX = 0x4F4B;

// Interrupt 81h: AL = A0h sets the start year from BX (AH keeps the reply's high byte);
// AL = A1h gives the start year back in BX.
inline constexpr std::uint8_t kSetYearInterrupt = 0x81;
inline constexpr std::uint8_t kSetYearFunction = 0xA0;
inline constexpr std::uint8_t kGetYearFunction = 0xA1;

// Services that a two-byte patch calls in place of one instruction (docs/DRIVER.md).
inline constexpr std::uint8_t kYearAamInterrupt = 0x82;      // in place of AAM
inline constexpr std::uint8_t kYearAdd1900Interrupt = 0x83;  // in place of ADD AX,1900
inline constexpr std::uint8_t kBiosDateInterrupt = 0x84;     // in place of INT 1Ah
inline constexpr std::uint8_t kYearDiv10Interrupt = 0x85;    // in place of DIV/IDIV r16 by ten

// The start year the driver takes when its line names none, and the years it accepts.
inline constexpr std::uint16_t kDriverDefaultYear = 1950;
inline constexpr std::uint16_t kDriverFirstYear = 100;
inline constexpr std::uint16_t kDriverLastYear = 9900;

}  // namespace tolvane::dos
