// PrGlue: the long at A+0 selects the routine; its high byte names it and its third byte counts the
// argument bytes above the selector. Every call leaves iPrAbort in PrintErr, so the game sees each
// print job cancelled: the dialogs answer FALSE, PrOpenDoc gives no port, PrError iPrAbort.
#include "os/print_glue.h"

#include "core/memory.h"

namespace {

constexpr uint32_t LM_PRINT_ERR = 0x944;
constexpr uint16_t PR_ABORT = 128;  // iPrAbort

struct PrintResult {
  uint8_t routine;
  uint8_t width;  // bytes of the function result
  uint16_t value;
};
constexpr PrintResult PRINT_RESULTS[] = {
    {0x04, 4, 0},          // PrOpenDoc: no printing port
    {0x2A, 2, 0},          // PrStlDialog
    {0x32, 2, 0},          // PrJobDialog
    {0x3C, 4, 0},          // PrStlInit
    {0x44, 4, 0},          // PrJobInit
    {0x4A, 2, 0},          // PrDlgMain
    {0x52, 2, 0},          // PrValidate
    {0x94, 4, 0},          // PrDrvrDCE
    {0x9A, 2, 0},          // PrDrvrVers
    {0xBA, 2, PR_ABORT},   // PrError
};

}  // namespace

void print_glue(TrapCall* tc) {
  uint32_t selector = rl(tc->args);
  uint32_t routine = selector >> 24;
  uint32_t arg_bytes = (selector >> 8) & 0xFF;
  ww(LM_PRINT_ERR, PR_ABORT);
  uint32_t result = tc->args + 4 + arg_bytes;
  for (const PrintResult& r : PRINT_RESULTS) {
    if (r.routine != routine) continue;
    if (r.width == 4)
      wl(result, r.value);
    else
      ww(result, r.value);
  }
  tc->pop = arg_bytes + 4;
}
