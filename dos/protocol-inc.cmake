# Turns the driver's definitions header (src/platform/DriverProtocol.h) into a nasm include, so
# the driver, its DOS tools and the program share one set of numbers.
# usage: cmake -DHEADER=... -DOUTPUT=... -P protocol-inc.cmake
file(STRINGS ${HEADER} _lines REGEX "inline constexpr std::uint(8|16)_t k[A-Za-z0-9]+ = ")
set(_text "; Made from DriverProtocol.h by protocol-inc.cmake: edit the header, not this file.\n")
set(_count 0)
foreach(_line ${_lines})
  if(NOT _line MATCHES "inline constexpr std::uint(8|16)_t (k[A-Za-z0-9]+) = (0x[0-9A-Fa-f]+|[0-9]+);")
    message(FATAL_ERROR "protocol-inc: cannot read the line: ${_line}")
  endif()
  string(APPEND _text "${CMAKE_MATCH_2} equ ${CMAKE_MATCH_3}\n")
  math(EXPR _count "${_count} + 1")
endforeach()
if(_count EQUAL 0)
  message(FATAL_ERROR "protocol-inc: no definitions in ${HEADER}")
endif()
# Written only when it changes, so the DOS files are not rebuilt for nothing.
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${_text}" @ONLY)
