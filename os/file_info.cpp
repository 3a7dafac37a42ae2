// The File Manager's information calls. Not served yet: each answers paramErr and logs the call, so a
// game that depends on one shows it at once.
#include "os/file_info.h"

#include "core/log.h"
#include "os/file_manager.h"

int16_t fs_info_trap(uint32_t trap, uint32_t pb) {
  logf_("[fs] unhandled file trap %04X\n", trap);
  return fs_err::paramErr;
}

int16_t fs_info_hfs(uint32_t selector, uint32_t pb) {
  logf_("[fs] unhandled file trap A260 selector %u\n", selector);
  return fs_err::paramErr;
}
