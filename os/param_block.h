// ParamBlockRec: the File Manager's parameter block, read and written field by field at these offsets
// (big-endian) by the File Manager, its information calls and the .Sound driver.
#pragma once

#include <cstdint>

constexpr uint32_t IO_COMPLETION = 12;  // completion routine
constexpr uint32_t IO_RESULT = 16;
constexpr uint32_t IO_NAME = 18;        // ioNamePtr
constexpr uint32_t IO_VREFNUM = 22;
constexpr uint32_t IO_REFNUM = 24;      // ioRefNum, ioFRefNum
constexpr uint32_t IO_PERM = 27;
constexpr uint32_t IO_MISC = 28;        // ioMisc, ioFDirIndex (word)
constexpr uint32_t IO_BUFFER = 32;
constexpr uint32_t IO_REQCOUNT = 36;
constexpr uint32_t IO_ACTCOUNT = 40;
constexpr uint32_t IO_POSMODE = 44;
constexpr uint32_t IO_POSOFFSET = 46;
