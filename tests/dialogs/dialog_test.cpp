// Dialog records, items, events and editing, alerts and the Dialog Manager trap words.
#include "dialogs/dialog_fixture.h"
#include "tests/core/allocation_probe.h"

namespace {

const std::vector<TestItem> FORM = {
    {4, rect_make(100, 210, 120, 280), "OK"},
    {16, rect_make(20, 20, 36, 200), "Hello"},
    {8, rect_make(50, 20, 70, 280), "Static ^0"},
    {16, rect_make(80, 20, 96, 200), "2nd"},
};

struct EditCase {
  std::string text;
  int start, end, key;
  std::string after;
  int afterStart, afterEnd;
};

TEST_F(DialogTest, EditingTable) {
  const std::string big(600, 'x'), full(255, 'y');
  const EditCase cases[] = {
      {"Hello", 0, 0, 8, "Hello", 0, 0},               // backspace at 0 changes nothing
      {"Hello", 5, 5, 8, "Hell", 4, 4},
      {"Hello", 1, 4, 8, "Ho", 1, 1},                  // a selection is removed
      {"Hello", 5, 5, 0x1D, "Hello", 5, 5},            // right arrow at the end stays there
      {"Hello", 3, 6, 0x1C, "Hello", 2, 2},            // left with a selection: a caret before it
      {"Hello", 2, 4, 0x1D, "Hello", 5, 5},            // right with a selection: a caret after it
      {"Hello", 0, 0, 0x1C, "Hello", 0, 0},
      {"Hello", 1, 3, 'a', "Halo", 2, 2},              // typing replaces the selection
      {std::string(254, 'y'), 254, 254, 'z', std::string(254, 'y') + "z", 255, 255},
      {full, 255, 255, 'z', full, 255, 255},           // 255 bytes: further bytes are dropped
      {"Hello", 2, 2, 1, "Hello", 2, 2},               // other control bytes change nothing
      {big, 600, 600, 0x1C, big, 599, 599},            // no key cuts a long text
      {big, 600, 600, 8, std::string(599, 'x'), 599, 599},
      {big, 0, 0, 'q', big, 0, 0},
      {"Hello", -7, -3, 0x1D, "Hello", 1, 1},          // negative ends are clamped to the text
      {"Hello", -7, -3, 'Z', "ZHello", 1, 1},
      {"Hello", 9, 40, 8, "Hell", 4, 4},
  };
  uint32_t d = dialog(FORM);
  for (const EditCase& c : cases) {
    set_text(d, 2, c.text);
    ww(d + DLG_EDIT_FIELD, 1);
    g_sel_start = c.start;
    g_sel_end = c.end;
    EXPECT_EQ(dialog_event(d, key_event(c.key)), 2) << c.text.substr(0, 8) << " " << c.key;
    EXPECT_EQ(text(d, 2), c.after) << c.text.substr(0, 8) << " " << c.key;
    EXPECT_EQ(g_sel_start, c.afterStart) << c.text.substr(0, 8) << " " << c.key;
    EXPECT_EQ(g_sel_end, c.afterEnd) << c.text.substr(0, 8) << " " << c.key;
  }
}

TEST_F(DialogTest, AKeyThatChangesNothingLeavesTheHandleAsItIs) {
  uint32_t d = dialog(FORM);
  set_text(d, 2, std::string(600, 'x'));
  uint32_t h = text_of(d, 2), block = rl(h);
  ww(d + DLG_EDIT_FIELD, 1);
  g_sel_start = g_sel_end = 300;
  for (int key : {0x1C, 0x1D, int('a'), 1}) dialog_event(d, key_event(key));
  EXPECT_EQ(rl(h), block);
  EXPECT_EQ(mm_handlesize(h), 600u);
}

// Text handles whose header says they hold 2 GB, which the Memory Manager cuts at the end of the heap
// (about 12 MB here): the edit field is edited as its first ITEM_TEXT_MAX bytes, a key that changes it
// leaves it that long (and says so), one that does not leaves it alone, and neither a key nor drawing
// the dialog makes a host allocation of more than twice that.
TEST_F(DialogTest, TextHandlesWhoseHeaderSaysTwoGigabytes) {
  uint32_t d = dialog(FORM);
  uint32_t edit = text_of(d, 2), stat = text_of(d, 3);
  for (uint32_t h : {edit, stat}) wl((rl(h) & ADDR_MASK) - 8, 0x80000000);
  ASSERT_GT(mm_handlesize(edit), 10u << 20);
  ww(d + DLG_EDIT_FIELD, 1);
  g_sel_start = g_sel_end = 0x7FFFFFFF;
  uint32_t unchanged = 0;
  std::string log;
  size_t largest = largest_allocation_during([&] {
    EXPECT_EQ(dialog_event(d, key_event(0x1C)), 2);  // left arrow: from the end of the edited text
    unchanged = mm_handlesize(edit);
    testing::internal::CaptureStderr();
    EXPECT_EQ(dialog_event(d, key_event(8)), 2);
    log = testing::internal::GetCapturedStderr();
    dlg_draw(d);
  });
  EXPECT_LE(largest, 2 * ITEM_TEXT_MAX);
  EXPECT_GT(unchanged, 10u << 20);
  EXPECT_EQ(g_sel_start, int(ITEM_TEXT_MAX) - 2);
  EXPECT_EQ(mm_handlesize(edit), ITEM_TEXT_MAX - 1);
  EXPECT_EQ(text(d, 2).substr(0, 5), "Hello");
  EXPECT_NE(log.find("[dlg] edit text of "), std::string::npos) << log;
}

// SetIText redraws the item in the Window Manager's own dialogs only: a record the game links into the
// window list itself, however much it looks like a dialog, is not drawn into.
TEST_F(DialogTest, SetITextLeavesRecordsThatAreNoWindowsAlone) {
  uint32_t d = dialog(FORM);
  uint32_t fake = mm_newptr(DIALOG_SIZE, 0);
  ram_move(fake, d, DIALOG_SIZE);  // d's items, regions and port fields
  ww(fake + PORT_TX_SIZE, 9);
  wl(fake + WIN_NEXT, rl(LM_WINDOW_LIST));
  wl(LM_WINDOW_LIST, fake);
  put_pstr(0x6100, "New");
  call(0xA98F, {L(text_of(d, 2)), L(0x6100)});
  EXPECT_EQ(text(d, 2), "New");
  EXPECT_EQ(g_sel_start, 3);
  EXPECT_EQ(rw(fake + PORT_TX_SIZE), 9u);
}

TEST_F(DialogTest, SelITextClampsBothEnds) {
  uint32_t d = dialog(FORM);
  call(0xA97E, {L(d), W(4), W(2), W(0xFFFB)});  // item 4 "2nd", from 2 to -5
  EXPECT_EQ(static_cast<int16_t>(rw(d + DLG_EDIT_FIELD)), 3);
  EXPECT_EQ(g_sel_start, 2);
  EXPECT_EQ(g_sel_end, 0);
  dialog_event(d, key_event(0x1D));
  EXPECT_EQ(g_sel_start, 1);
  dialog_event(d, key_event('X'));
  EXPECT_EQ(text(d, 4), "2X" "nd");
  call(0xA97E, {L(d), W(2), W(0), W(32767)});
  EXPECT_EQ(g_sel_start, 0);
  EXPECT_EQ(g_sel_end, 5);
  call(0xA97E, {L(d), W(3), W(0), W(1)});  // a static text is no edit field
  EXPECT_EQ(static_cast<int16_t>(rw(d + DLG_EDIT_FIELD)), 1);
}

TEST_F(DialogTest, MakingADialogSelectsTheFirstEditTextOnly) {
  uint32_t d = dialog(FORM);
  EXPECT_EQ(static_cast<int16_t>(rw(d + DLG_EDIT_FIELD)), 1);
  EXPECT_EQ(g_sel_start, 0);
  EXPECT_EQ(g_sel_end, 5);
  EXPECT_EQ(rw(d + WIN_KIND), 2u);
  EXPECT_EQ(rw(d + DLG_DEF_ITEM), 1u);
  EXPECT_EQ(rw(d + PORT_TX_SIZE), 12u);
  EXPECT_EQ(item_count(d), 4);
  EXPECT_EQ(ctl_kind(cp(text_of(d, 1))), ControlKind::Button);
}

TEST_F(DialogTest, TabReturnAndCommandKeys) {
  uint32_t d = dialog(FORM);
  EXPECT_EQ(dialog_event(d, key_event(9)), 0);
  EXPECT_EQ(static_cast<int16_t>(rw(d + DLG_EDIT_FIELD)), 3);
  EXPECT_EQ(g_sel_end, 3);
  dialog_event(d, key_event(9));  // wraps around to the first edit field
  EXPECT_EQ(static_cast<int16_t>(rw(d + DLG_EDIT_FIELD)), 1);
  EXPECT_EQ(dialog_event(d, key_event('a', 0x0100)), 0);  // Command: nothing typed
  EXPECT_EQ(text(d, 2), "Hello");

  uint32_t before = g_fake_ms;
  EXPECT_EQ(dialog_event(d, key_event(13)), 1);  // the default button flashes twice
  EXPECT_EQ(g_fake_ms - before, 180u);
  EXPECT_EQ(rb(cp(text_of(d, 1)) + CTL_HILITE), 0u);
  EXPECT_EQ(dialog_event(d, key_event(3)), 1);  // Enter
  wb(cp(text_of(d, 1)) + CTL_HILITE, HILITE_INACTIVE);
  EXPECT_EQ(dialog_event(d, key_event(13)), 0);
  ww(d + DLG_DEF_ITEM, 3);  // a static text as the default: Return is ignored
  EXPECT_EQ(dialog_event(d, key_event(13)), 0);
}

TEST_F(DialogTest, ClicksOnItems) {
  uint32_t d = dialog({{16, rect_make(20, 20, 36, 200), "Hello"},
                       {0x88, rect_make(50, 20, 70, 280), "Off"},
                       {8, rect_make(80, 20, 100, 280), "On"},
                       {16, rect_make(110, 20, 126, 200), "abc"}});
  EXPECT_EQ(dialog_event(d, click_event(150, 175)), 4);  // global = local + (100, 60)
  EXPECT_EQ(static_cast<int16_t>(rw(d + DLG_EDIT_FIELD)), 3);
  EXPECT_EQ(g_sel_start, 3);  // the caret goes to the end, wherever the click fell
  EXPECT_EQ(g_sel_end, 3);
  EXPECT_EQ(dialog_event(d, click_event(150, 115)), 0);  // disabled: found but not reported
  EXPECT_EQ(dialog_event(d, click_event(150, 145)), 3);
  EXPECT_EQ(dialog_event(d, click_event(150, 135)), 0);  // between items
}

// An invisible dialog's buttons stay off the screen until it is shown; a disabled button is dimmed.
TEST_F(DialogTest, ItemsAppearWhenTheDialogIsShown) {
  Rows before = screen(160, 310, 180, 380);
  uint32_t d = dialog({{4, rect_make(100, 210, 120, 280), "OK"}, {0x84, rect_make(70, 210, 90, 280), "No"}}, 0);
  EXPECT_EQ(screen(160, 310, 180, 380), before);
  wm_show(d, 1);
  ASSERT_TRUE(wm_has_update(d));
  wm_begin_update(d);
  dlg_draw(d);
  wm_end_update(d);
  EXPECT_NE(screen(160, 310, 180, 380), before);
  EXPECT_EQ(screen(170, 310, 171, 311), (Rows{"#"}));  // the button's left edge
  EXPECT_EQ(rb(cp(text_of(d, 2)) + CTL_HILITE), static_cast<uint32_t>(HILITE_INACTIVE));
}

TEST_F(DialogTest, CloseDialogLeavesTheCallersItemListToTheCaller) {
  uint32_t list = list_handle(FORM);
  put_pstr(0x9000, "");
  rect_put(0x9100, rect_make(60, 100, 200, 400));
  auto new_dialog = [&](uint32_t items) {
    TrapCall tc = call(0xA97D, {L(0), L(0x9100), L(0x9000), W(0x0100), W(1), L(0xFFFFFFFF), W(0), L(0), L(items)});
    EXPECT_EQ(tc.pop, 30u);
    return rl(ARGS_AT + 30);
  };
  uint32_t d = new_dialog(list);
  ASSERT_NE(d, 0u);
  EXPECT_EQ(rl(d + DLG_ITEMS), list);
  uint32_t text = text_of(d, 2);
  call(0xA982, {L(d)});  // CloseDialog
  EXPECT_TRUE(mm_is_handle(list));
  EXPECT_FALSE(mm_is_handle(text));  // what the Dialog Manager made itself is freed
  EXPECT_EQ(ditl_count(g_ram + (rl(list) & ADDR_MASK), mm_handlesize(list)), 4);
  uint32_t again = new_dialog(list);  // the caller uses the list again
  EXPECT_EQ(item_count(again), 4);
  call(0xA983, {L(again)});  // DisposDialog frees the list
  EXPECT_FALSE(mm_is_handle(list));
}

TEST_F(DialogTest, HideShowAndFindItems) {
  uint32_t d = dialog(FORM);
  auto find = [&](int h, int v) {
    TrapCall tc = call(0xA984, {L(d), L((static_cast<uint32_t>(v) << 16) | static_cast<uint16_t>(h))});
    EXPECT_EQ(tc.pop, 8u);
    return static_cast<int16_t>(rw(ARGS_AT + 8));
  };
  EXPECT_EQ(find(220, 110), 0);   // item 1
  EXPECT_EQ(find(5, 5), -1);
  EXPECT_EQ(find(18, 18), 1);     // item 2, an edit text grown by 3
  call(0xA827, {L(d), W(1)});
  call(0xA827, {L(d), W(1)});
  EXPECT_EQ(item_rect(item_rec(d, 1)), rect_make(100, 210 + 16384, 120, 280 + 16384));
  EXPECT_EQ(find(220, 110), -1);
  call(0xA828, {L(d), W(1)});
  call(0xA828, {L(d), W(1)});
  EXPECT_EQ(item_rect(item_rec(d, 1)), rect_make(100, 210, 120, 280));
}

TEST_F(DialogTest, ItemTextsThroughTheTraps) {
  uint32_t d = dialog(FORM);
  uint32_t h = text_of(d, 2);
  TrapCall tc = call(0xA98D, {L(d), W(2), L(0x9000), L(0x9004), L(0x9008)});
  EXPECT_EQ(tc.pop, 18u);
  EXPECT_EQ(rw(0x9000), 16u);
  EXPECT_EQ(rl(0x9004), h);
  EXPECT_EQ(argrect(0x9008), rect_make(20, 20, 36, 200));
  put_pstr(0x9100, "Goodbye");
  EXPECT_EQ(call(0xA98F, {L(h), L(0x9100)}).pop, 8u);
  EXPECT_EQ(text(d, 2), "Goodbye");
  EXPECT_EQ(g_sel_start, 7);  // the active field of a visible dialog: a caret at the end
  EXPECT_EQ(call(0xA990, {L(h), L(0x9200)}).pop, 8u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(g_ram + 0x9200), 8), "\x07Goodbye");
  call(0xA990, {L(0x1234), L(0x9200)});
  EXPECT_EQ(rb(0x9200), 0u);
  call(0xA98E, {L(d), W(3), W(0x88), L(0x4444), L(0x9008)});
  EXPECT_EQ(item_type(item_rec(d, 3)), 0x88);
  EXPECT_EQ(rl(item_rec(d, 3) + ITEM_HANDLE), 0x4444u);
  call(0xA98D, {L(d), W(9), L(0x9300), L(0x9304), L(0x9308)});  // no item 9: untouched
  EXPECT_EQ(rw(0x9300), 0u);
}

// The window list lies in emulated memory: a game that makes it loop (the dialog naming itself as the
// next window) does not keep SetIText walking it for ever.
TEST_F(DialogTest, SetITextEndsOnALoopingWindowList) {
  uint32_t d = dialog(FORM);
  uint32_t h = text_of(d, 2);
  ASSERT_EQ(rl(0x9D6), d);  // WindowList
  wl(d + WIN_NEXT, d);
  put_pstr(0x9100, "Loop");
  EXPECT_EQ(call(0xA98F, {L(h), L(0x9100)}).pop, 8u);
  EXPECT_EQ(text(d, 2), "Loop");
}

TEST_F(DialogTest, EveryWordPopsItsParameterList) {
  struct Case { uint32_t word, pop; };
  for (Case c : {Case{0xA979, 2}, Case{0xA97A, 2}, Case{0xA97B, 4}, Case{0xA989, 2}, Case{0xA98A, 2},
                 Case{0xA98C, 4}, Case{0xA9CC, 0}, Case{0xA9D8, 4}, Case{0xA9D9, 4}, Case{0xA9DA, 4}}) {
    TrapCall tc = push_args(c.word, {L(0), L(0)});
    dlg_trap(c.word, &tc);
    EXPECT_EQ(tc.handled, 1);
    EXPECT_EQ(tc.pop, c.pop) << std::hex << c.word;
  }
  uint32_t d = dialog(FORM);
  EXPECT_EQ(call(0xA978, {L(d), L(0)}).pop, 8u);
  EXPECT_EQ(call(0xA981, {L(d)}).pop, 4u);
  EXPECT_EQ(call(0xA98B, {L(0), L(0), L(0), L(0)}).pop, 16u);
  TrapCall none = push_args(0xA992, {});
  dlg_trap(0xA992, &none);
  EXPECT_EQ(none.handled, 0);
}

TEST_F(DialogTest, IsDialogEventAndDialogSelect) {
  uint32_t d = dialog(FORM);
  TrapCall tc = call(0xA97F, {L(key_event('k'))});
  EXPECT_EQ(rb(ARGS_AT + 4), 1u);
  ww(REC, 0);  // a null event counts while the front dialog has an edit field
  call(0xA97F, {L(REC)});
  EXPECT_EQ(rb(ARGS_AT + 4), 1u);
  call(0xA97F, {L(click_event(5, 5))});  // on the desk
  EXPECT_EQ(rb(ARGS_AT + 4), 0u);

  tc = call(0xA980, {L(key_event('k')), L(0x9000), L(0x9004)});
  EXPECT_EQ(tc.pop, 12u);
  EXPECT_EQ(rb(ARGS_AT + 12), 1u);
  EXPECT_EQ(rl(0x9000), d);
  EXPECT_EQ(rw(0x9004), 2u);
  EXPECT_EQ(text(d, 2), "k");
  wl(0x9000, 0x7777);
  call(0xA980, {L(click_event(5, 5)), L(0x9000), L(0x9004)});
  EXPECT_EQ(rb(ARGS_AT + 12), 0u);
  EXPECT_EQ(rl(0x9000), 0x7777u);  // not a dialog: the VARs are untouched
}

// A 68k filter: TRUE with itemHit left 0 for every keyDown, FALSE for everything else.
constexpr uint32_t KEY_FILTER = 0x4100;
constexpr uint8_t KEY_FILTER_CODE[] = {
    0x20, 0x6F, 0x00, 0x08,              // movea.l 8(sp),a0       the EventRecord
    0x0C, 0x50, 0x00, 0x03,              // cmpi.w  #3,(a0)        keyDown?
    0x66, 0x06,                          // bne.s   done
    0x1F, 0x7C, 0x00, 0x01, 0x00, 0x10,  // move.b  #1,16(sp)      TRUE
    0x4E, 0x74, 0x00, 0x0C,              // done: rtd #12
};

// TRUE from the filter means it dealt with the event: a swallowed key is not typed, and with no item
// ModalDialog goes on to the next event.
TEST_F(DialogTest, AFilterThatHandlesAnEventWithoutAnItemKeepsTheDialogGoing) {
  ram_write(KEY_FILTER, KEY_FILTER_CODE, sizeof KEY_FILTER_CODE);
  uint32_t d = dialog(FORM);
  uint32_t itemHit = mm_newptr(2, 1);
  script_load("100:key q;200:key \\r;300:click 320 170");  // the OK button at global (310-380, 160-180)
  EXPECT_EQ(modal_loop(d, KEY_FILTER, itemHit), 1);
  EXPECT_EQ(text(d, 2), "Hello");
  EXPECT_GE(g_fake_ms, 10300u);  // Return was swallowed too: the click ended it
}

class Alerts : public DialogTest {
 protected:
  static std::string alrt(int itemsID, int stages) {
    std::string b = {0, 80, 0, 106, 0, char(180), 1, char(150)};
    b += static_cast<char>(itemsID >> 8);
    b += static_cast<char>(itemsID);
    b += static_cast<char>(stages >> 8);
    b += static_cast<char>(stages);
    return b;
  }
  void SetUp() override {
    DialogTest::SetUp();
    std::string items = ditl({{4, rect_make(70, 200, 90, 270), "OK"}, {4, rect_make(70, 110, 90, 180), "Cancel"}});
    open_resources({{"ALRT", 200, alrt(200, 0x4)}, {"ALRT", 201, alrt(200, 0x9)}, {"ALRT", 202, alrt(200, 0xC)},
                    {"ALRT", 203, alrt(250, 0x4)}, {"ALRT", 204, alrt(200, 0x7)}, {"ALRT", 205, alrt(200, 0x3)},
                    {"ALRT", 206, std::string(5, '\0')}, {"DITL", 200, items}});
  }
  int alert(int id, const char* script) {
    hle_tick_start();
    script_load(script);
    return run_alert(id, 0, -1);
  }
};

TEST_F(Alerts, StageNibbles) {
  struct Case { int id; const char* script; int result; uint32_t beeps; };
  const Case cases[] = {
      {200, "100:key \\r", 1, 0},   // shown, item 1 the default, no beep
      {201, "", -1, 1},             // one beep, not shown
      {202, "100:key \\r", 2, 0},   // item 2 the default
      {203, "", -1, 0},             // no 'DITL': silent
      {204, "100:key \\r", 1, 3},   // three beeps, then shown
      {205, "", -1, 3},
      {999, "", -1, 1},             // no 'ALRT': one beep
      {200, "100:click 5 5;200:click 320 150", 1, 1},  // a click outside beeps; the OK button answers
  };
  for (const Case& c : cases) {
    g_dlg_beeps = 0;
    EXPECT_EQ(alert(c.id, c.script), c.result) << c.id;
    EXPECT_EQ(g_dlg_beeps, c.beeps) << c.id;
    EXPECT_EQ(wm_front(), 0u) << c.id;  // the alert has removed itself
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(alert(206, ""), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[dlg] ALRT 206 is 5 bytes, too short\n");
}

// Under quit an alert answers 1 at once, before it reads its template or beeps.
TEST_F(Alerts, QuitAnswersAtOnce) {
  g_quit = 1;
  for (int id : {200, 201, 999}) {
    EXPECT_EQ(run_alert(id, 0, -1), 1);
  }
  EXPECT_EQ(g_dlg_beeps, 0u);
  EXPECT_EQ(wm_front(), 0u);
}

}  // namespace
