// The Event Manager's queues: host input moved from the host input ring into a main queue of 128
// events, a queue of 8 activate events that the Window Manager posts, update events made up from the
// windows' update regions, and the 16-byte EventRecord the game reads.
#include "toolbox/event_queue.h"

#include <cstdlib>

#include "core/host_tick.h"
#include "core/log.h"
#include "core/memory.h"
#include "host/host_input.h"
#include "toolbox/window_manager.h"

namespace {

constexpr uint32_t TICKS = 0x16A;

// Taking an entry out shifts the later ones down, so both queues always stay in arrival order.
EventEntry g_q[EVT_QUEUE_SLOTS];
int g_qn = 0;
EventEntry g_act[EVT_ACTIVATE_SLOTS];
int g_actn = 0;
int g_mh = 0, g_mv = 0;  // last known global mouse position

void take_out(EventEntry* q, int* n, int i) {
  for (int j = i + 1; j < *n; j++) q[j - 1] = q[j];
  (*n)--;
}

int kind_in(uint32_t mask, int32_t what) { return (mask >> (static_cast<uint32_t>(what) & 31)) & 1; }

void queue_host_event(const HostEvent& e) {
  if (e.kind == 6) {  // the host asked to quit: never an event, it ends every wait
    g_quit = 1;
    return;
  }
  if (e.kind < 1 || e.kind > 5 || g_qn >= EVT_QUEUE_SLOTS) return;
  int32_t message = e.kind <= 2 ? 0 : (e.keyCode << 8) | (e.charCode & 0xFF);
  g_q[g_qn++] = {e.kind, message, rl(TICKS), e.h, e.v, e.modifiers};
}

// btnState reflects the button when the record is written, not when the event happened.
void fill(uint32_t rec, const EventEntry& e) {
  int down;
  host_mouse(&g_mh, &g_mv, &down);
  if (e.what != 0 && getenv("VDR_EVLOG"))
    logf_("[ev] what=%d msg=%08X at %d,%d mods=%04X\n", e.what, static_cast<uint32_t>(e.message), e.h, e.v,
          e.modifiers);
  ww(rec, static_cast<uint32_t>(e.what));
  wl(rec + 2, static_cast<uint32_t>(e.message));
  wl(rec + 6, e.when);
  ww(rec + 10, static_cast<uint32_t>(e.v));
  ww(rec + 12, static_cast<uint32_t>(e.h));
  ww(rec + 14, (e.modifiers & 0xFF00) | (e.modifiers & 0xFF) | (down ? 0 : EVT_BTN_STATE));
}

}  // namespace

void evt_pump() {
  host_pump();
  int down;
  host_mouse(&g_mh, &g_mv, &down);
  HostEvent e;
  while (host_next_event(&e)) queue_host_event(e);
}

void evt_post(int32_t what, int32_t message, int32_t h, int32_t v, int32_t modifiers) {
  EventEntry e{what, message, rl(TICKS), h ? h : g_mh, v ? v : g_mv, modifiers | host_modifiers()};
  if (what == EVT_ACTIVATE) {
    if (g_actn < EVT_ACTIVATE_SLOTS) g_act[g_actn++] = e;
  } else if (g_qn < EVT_QUEUE_SLOTS) {
    g_q[g_qn++] = e;
  }
}

int evt_get(uint32_t mask, uint32_t rec, int remove) {
  evt_pump();
  if ((mask & EVT_ACTIVATE_MASK) && g_actn > 0) {
    fill(rec, g_act[0]);
    if (remove) take_out(g_act, &g_actn, 0);
    return 1;
  }
  for (int i = 0; i < g_qn; i++) {
    if (!kind_in(mask, g_q[i].what)) continue;
    fill(rec, g_q[i]);
    if (remove) take_out(g_q, &g_qn, i);
    return 1;
  }
  EventEntry made{EVT_NULL, 0, rl(TICKS), g_mh, g_mv, host_modifiers()};
  uint32_t w = 0;
  int found = (mask & EVT_UPDATE_MASK) && wm_update_pending(&w);
  if (found) {
    made.what = EVT_UPDATE;
    made.message = static_cast<int32_t>(w);
  }
  fill(rec, made);
  return found;
}

int evt_flush(uint32_t mask, uint32_t stop_mask) {
  evt_pump();
  int kept = 0, i = 0;
  for (; i < g_qn && !kind_in(stop_mask, g_q[i].what); i++)
    if (!kind_in(mask, g_q[i].what)) g_q[kept++] = g_q[i];
  for (; i < g_qn; i++) g_q[kept++] = g_q[i];
  g_qn = kept;
  return g_qn;
}

void evt_mouse(int* h, int* v) {
  int down;
  host_mouse(&g_mh, &g_mv, &down);
  *h = g_mh;
  *v = g_mv;
}

int evt_take_mouse_up() {
  for (int i = 0; i < g_qn; i++) {
    if (g_q[i].what != EVT_MOUSE_UP) continue;
    g_mh = g_q[i].h;
    g_mv = g_q[i].v;
    take_out(g_q, &g_qn, i);
    return 1;
  }
  return 0;
}

int evt_mouse_down() {
  evt_pump();
  if (evt_take_mouse_up()) return 0;
  int h, v, down;
  host_mouse(&h, &v, &down);
  return down;
}

int evt_queued(int32_t what) {
  for (int i = 0; i < g_qn; i++)
    if (g_q[i].what == what) return 1;
  return 0;
}

void evt_reset() {
  g_qn = g_actn = 0;
  g_mh = g_mv = 0;
}
