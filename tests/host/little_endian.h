#pragma once

// Little-endian byte writers for the BMP, GIF and TIFF headers the tests build by hand.

#include <cstdint>
#include <string>

inline void Put_U16(std::string& out, unsigned value) {
    out += char(value & 255);
    out += char((value >> 8) & 255);
}

inline void Put_U32(std::string& out, std::uint32_t value) {
    Put_U16(out, value & 0xFFFF);
    Put_U16(out, value >> 16);
}
