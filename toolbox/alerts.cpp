// Alerts: an 'ALRT' template's first stage decides the beeps, whether the alert is shown and its default
// item; the alert is a dialog run modally and removed before the call returns.
#include "core/host_tick.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/resource_files.h"
#include "host/audio.h"
#include "quickdraw/qd_globals.h"
#include "quickdraw/qd_services.h"
#include "toolbox/dialogs.h"

namespace {

constexpr uint32_t ALRT = 0x414C5254, DITL = 0x4449544C, ICON = 0x49434F4E;
constexpr uint32_t ALRT_SIZE = 12;  // bounds, items id, stages
constexpr uint32_t IN_FRONT = 0xFFFFFFFF;
constexpr int DBOX_PROC = 1;

void beep() {
  host_beep();
  g_dlg_beeps++;
}

// The icon of a note, caution or stop alert, at its fixed place.
void plot_icon(uint32_t dialog, int iconID) {
  if (iconID < 0) return;
  uint32_t h = rs_get(ICON, static_cast<int16_t>(iconID));
  if (!h || !(rl(h) & ADDR_MASK)) return;
  uint32_t saved = qd_port();
  qd_setport(dialog);
  qd_plot_icon(dialog, rect_make(10, 20, 42, 52), rl(h) & ADDR_MASK);
  qd_setport(saved);
}

}  // namespace

int run_alert(int alertID, uint32_t filterProc, int iconID) {
  // Quitting: answered at once, so an alert whose frame stays in place does not run again and again.
  if (hle_quit_pending()) return 1;
  uint32_t a = rs_get(ALRT, static_cast<int16_t>(alertID));
  if (!a) {
    beep();
    return -1;
  }
  if (mm_handlesize(a) < ALRT_SIZE) {
    logf_("[dlg] ALRT %d is %u bytes, too short\n", alertID, mm_handlesize(a));
    beep();
    return -1;
  }
  uint32_t t = rl(a) & ADDR_MASK;
  PackedRect bounds = argrect(t);
  int itemsID = static_cast<int16_t>(rw(t + 8)), stage = rb(t + 11) & 0x0F;
  uint32_t d = rs_get(DITL, static_cast<int16_t>(itemsID));
  if (!d) return -1;
  uint32_t copy = mm_newhandle(mm_handlesize(d), 0);
  if (!copy) return -1;
  ram_move(rl(copy) & ADDR_MASK, rl(d) & ADDR_MASK, mm_handlesize(d));
  for (int i = 0; i < (stage & 3); i++) beep();
  if (!(stage & 4)) {
    mm_disposhandle(copy);
    return -1;
  }
  const uint8_t noTitle[1] = {0};
  uint32_t dialog = make_dialog(0, bounds, noTitle, 0, DBOX_PROC, IN_FRONT, 0, 0, copy, false);
  if (!dialog) {
    mm_disposhandle(copy);
    return -1;
  }
  ww(dialog + DLG_DEF_ITEM, stage & 8 ? 2 : 1);
  wm_show(dialog, 1);
  uint32_t saved = qd_port();
  qd_setport(dialog);
  dlg_draw(dialog);
  plot_icon(dialog, iconID);
  qd_setport(saved);
  wm_validate_all(dialog);
  uint32_t itemHit = mm_newptr(2, 1);
  int item = modal_loop(dialog, filterProc, itemHit);
  mm_disposptr(itemHit);
  dispose_dialog(dialog, 1);
  return item;
}
