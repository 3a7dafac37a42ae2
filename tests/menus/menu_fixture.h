// Shared set-up of the menu tests: fresh memory and heap, no resource files, a Window Manager port over
// the screen, an empty menu bar; and the Menu Manager's traps called the way the dispatcher calls them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/host_tick.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "core/resource_files.h"
#include "quickdraw/qd_services.h"
#include "tests/quickdraw/qd_fixture.h"
#include "tests/resources/trap_call.h"
#include "toolbox/menu_bar.h"
#include "toolbox/menu_records.h"

constexpr uint32_t TEXT = 0x2000;   // a Pascal string argument
constexpr uint32_t OUT = 0x2400;    // VAR results

class MenuTest : public ::testing::Test {
 protected:
  uint32_t port = 0;

  void SetUp() override {
    qd_reset_memory();
    rs_reset();
    port = make_port(SCREEN_BASE, g_scr_rb, g_scr_h);
    wl(LM_WMGR_PORT, port);
    call_trap(menu_trap, 0xA930, {});  // InitMenus
  }

  static uint32_t new_menu(int16_t id, const std::string& title) {
    return uint32_t(call_trap(menu_trap, 0xA931, {W(id), L(put_pstr(TEXT, title))}, 4));
  }
  static void append(uint32_t menu, const std::string& items) {
    call_trap(menu_trap, 0xA933, {L(menu), L(put_pstr(TEXT, items))});
  }
  static void insert(uint32_t menu, int16_t before) { call_trap(menu_trap, 0xA935, {L(menu), W(before)}); }
  static uint32_t enable_flags(uint32_t menu) { return rl(mdata(menu) + MENU_ENABLE); }
  static std::vector<uint8_t> bytes_of(uint32_t h) {
    uint32_t p = mdata(h);
    return std::vector<uint8_t>(g_ram + p, g_ram + p + mm_handlesize(h));
  }
  static std::vector<int16_t> bar_ids() {
    std::vector<int16_t> ids;
    for (int i = 0; i < g_nmenus; i++) ids.push_back(menu_id(g_menus[i]));
    return ids;
  }
  static std::string item_name(uint32_t menu, int k) {
    call_trap(menu_trap, 0xA946, {L(menu), W(k), L(OUT)});  // GetItem
    return std::string(reinterpret_cast<const char*>(g_ram + OUT + 1), rb(OUT));
  }
  // A width in the menu text state: the system font at 12 points, plain.
  int text_width(const std::string& s) {
    ww(port + PORT_TX_FONT, 0);
    ww(port + PORT_TX_SIZE, 12);
    wb(port + PORT_TX_FACE, 0);
    return qd_text_width(port, reinterpret_cast<const uint8_t*>(s.data()), int(s.size()));
  }
};
