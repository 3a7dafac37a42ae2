// The input ring, SDL events turned into ring entries, scripted input and the key map.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/host_tick.h"
#include "core/memory.h"
#include "host/host_input.h"
#include "host/host_sdl.h"

namespace {

// Empties the ring by asking for entries until none is left and gives them back oldest first.
// Reading consumes the entries, so each check after a drain sees only what was queued since, and
// an empty result shows that the events before it queued nothing.
std::vector<HostEvent> drain() {
  std::vector<HostEvent> out;
  HostEvent e;
  while (host_next_event(&e)) out.push_back(e);
  return out;
}

// The event is zeroed first, so its own modifier field stays 0; the tests hand the modifiers to
// host_handle_event as a second argument instead. A nonzero repeat marks the press as one the
// keyboard repeats by itself.
SDL_Event key(Uint32 type, SDL_Scancode sc, SDL_Keycode sym, int repeat = 0) {
  SDL_Event e;
  memset(&e, 0, sizeof e);
  e.type = type;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = sym;
  e.key.repeat = static_cast<Uint8>(repeat);
  return e;
}

// Text longer than SDL's fixed array would be cut to fit, with its closing zero byte kept.
SDL_Event text(const char* s) {
  SDL_Event e;
  memset(&e, 0, sizeof e);
  e.type = SDL_TEXTINPUT;
  snprintf(e.text.text, sizeof e.text.text, "%s", s);
  return e;
}

SDL_Event button(Uint32 type, int b, int x, int y) {
  SDL_Event e;
  memset(&e, 0, sizeof e);
  e.type = type;
  e.button.button = static_cast<Uint8>(b);
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Kinds used in these tests: 1 and 2 are button press and release, 3 and 4 key down and up, 5 a
// repeated key, 6 the quit request. The pointer position is not compared here; tests that care
// about h and v check them on their own.
void expect_event(const HostEvent& e, int kind, int key_code, int ch, int mods) {
  EXPECT_EQ(e.kind, kind);
  EXPECT_EQ(e.keyCode, key_code);
  EXPECT_EQ(e.charCode, ch);
  EXPECT_EQ(e.modifiers, mods);
}

class HostInput : public ::testing::Test {
 protected:
  // The ring and the pointer state outlive a single test, and some tests end with entries still
  // queued or the button down, so each one begins with a reset.
  void SetUp() override { host_input_reset(); }
};

}  // namespace

// A full ring keeps its oldest entries: of the 300 added, those with characters 0 to 254 stay and
// 255 to 299 are lost. The number travels in charCode, the third field of the entry.
TEST_F(HostInput, RingHoldsAtMost255AndDropsNewEntriesWhenFull) {
  for (int i = 0; i < 300; i++) host_ring_add({3, 0, i, 0, 0, 0});
  std::vector<HostEvent> got = drain();
  ASSERT_EQ(got.size(), 255u);
  for (int i = 0; i < 255; i++) EXPECT_EQ(got[i].charCode, i);
  // Wrapping around the end of the slots keeps the order.
  for (int round = 0; round < 3; round++) {
    // The three rounds put 600 more entries through a ring that holds 255, each round within its
    // limit, so none may be dropped. Only the count and the two ends are compared.
    for (int i = 0; i < 200; i++) host_ring_add({3, 0, i, 0, 0, 0});
    got = drain();
    ASSERT_EQ(got.size(), 200u);
    EXPECT_EQ(got.front().charCode, 0);
    EXPECT_EQ(got.back().charCode, 199);
  }
}

// Code 127 means that a key has no counterpart. The numbers -1 and 512 lie just outside SDL's
// scancode table, so the lookup has to check its range before it indexes. Left and right Control
// share one code, 0x3B.
TEST_F(HostInput, KeyMapTable) {
  struct Case { int scancode, mac; };
  const Case cases[] = {
      {SDL_SCANCODE_A, 0x00}, {SDL_SCANCODE_Z, 0x06}, {SDL_SCANCODE_Q, 0x0C}, {SDL_SCANCODE_1, 0x12},
      {SDL_SCANCODE_5, 0x17}, {SDL_SCANCODE_0, 0x1D}, {SDL_SCANCODE_RETURN, 0x24},
      {SDL_SCANCODE_SEMICOLON, 0x29}, {SDL_SCANCODE_CAPSLOCK, 0x39}, {SDL_SCANCODE_F1, 0x7A},
      {SDL_SCANCODE_F5, 0x60}, {SDL_SCANCODE_F12, 0x6F}, {SDL_SCANCODE_DELETE, 0x75},
      {SDL_SCANCODE_UP, 0x7E}, {SDL_SCANCODE_KP_ENTER, 0x4C}, {SDL_SCANCODE_KP_7, 0x59},
      {SDL_SCANCODE_KP_8, 0x5B}, {SDL_SCANCODE_KP_EQUALS, 0x51}, {SDL_SCANCODE_LCTRL, 0x3B},
      {SDL_SCANCODE_RCTRL, 0x3B}, {SDL_SCANCODE_RSHIFT, 0x38}, {SDL_SCANCODE_RALT, 0x3A},
      {SDL_SCANCODE_LGUI, 0x37},
      // Keys without a Macintosh code
      {SDL_SCANCODE_NONUSHASH, 127}, {SDL_SCANCODE_NONUSBACKSLASH, 127}, {SDL_SCANCODE_INSERT, 127},
      {SDL_SCANCODE_PRINTSCREEN, 127}, {SDL_SCANCODE_F13, 127}, {0, 127}, {-1, 127}, {512, 127},
  };
  for (const Case& c : cases) EXPECT_EQ(mac_keycode(c.scancode), c.mac) << "scancode " << c.scancode;
}

TEST_F(HostInput, KeyMapBitsFromKeyboardState) {
  // One byte per scancode, nonzero while the key is held, in the layout of SDL's own keyboard
  // state.
  uint8_t state[SDL_NUM_SCANCODES] = {};
  state[SDL_SCANCODE_A] = 1;       // bit 0
  state[SDL_SCANCODE_LSHIFT] = 1;  // both Shift keys land on 0x38
  state[SDL_SCANCODE_RSHIFT] = 1;
  state[SDL_SCANCODE_INSERT] = 1;  // unmapped keys land on bit 127
  state[SDL_SCANCODE_F13] = 1;
  state[SDL_SCANCODE_UP] = 1;      // 0x7E
  uint8_t km[16];
  // Filled with a pattern so that a byte the function leaves unwritten, or only adds bits to,
  // shows up as a difference.
  memset(km, 0xAA, sizeof km);
  mac_keymap_from(state, SDL_NUM_SCANCODES, km);
  // Code c sets bit c % 8 of byte c / 8, counting from the lowest bit. Shift, 0x38 = 56, gives
  // byte 7, bit 0, or 0x01; Up, 126, gives byte 15, bit 6, or 0x40; the unmapped keys, 127, give
  // bit 7 of the same byte, or 0x80.
  const uint8_t want[16] = {0x01, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x80 | 0x40};
  for (int i = 0; i < 16; i++) EXPECT_EQ(km[i], want[i]) << "byte " << i;
}

// Left and right variants fold into one bit, and Num Lock and Mode have none. The last case holds
// one key of each of the five kinds: 0x0100 + 0x0200 + 0x0400 + 0x0800 + 0x1000 = 0x1F00.
TEST_F(HostInput, ModifierBits) {
  struct Case { int sdl, mac; };
  const Case cases[] = {
      {KMOD_NONE, 0}, {KMOD_LGUI, 0x0100}, {KMOD_RGUI, 0x0100}, {KMOD_LSHIFT, 0x0200},
      {KMOD_RSHIFT, 0x0200}, {KMOD_CAPS, 0x0400}, {KMOD_RALT, 0x0800}, {KMOD_LCTRL, 0x1000},
      {KMOD_NUM | KMOD_MODE, 0}, {KMOD_LGUI | KMOD_RSHIFT | KMOD_CAPS | KMOD_LALT | KMOD_RCTRL, 0x1F00},
  };
  for (const Case& c : cases) EXPECT_EQ(mac_modifiers(c.sdl), c.mac) << std::hex << c.sdl;
}

// Printable keys without Command or Option give their characters through text input only.
TEST_F(HostInput, TypingTakesCharactersFromTextInput) {
  // This press queues nothing yet; its key code is remembered and goes out with the character of
  // the text event that follows.
  host_handle_event(key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), 0);
  host_handle_event(text("a"), 0);
  host_handle_event(key(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a), 0);
  host_handle_event(key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), KMOD_LSHIFT);
  host_handle_event(key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), KMOD_LSHIFT);
  host_handle_event(text("A"), KMOD_LSHIFT);
  host_handle_event(key(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a), KMOD_LSHIFT);
  host_handle_event(key(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), 0);
  std::vector<HostEvent> got = drain();
  // Eight events give five entries: the two presses of A wait for their text and the press of
  // Shift types nothing, while all three releases are queued.
  ASSERT_EQ(got.size(), 5u);
  expect_event(got[0], 3, 0x00, 'a', 0);
  expect_event(got[1], 4, 0x00, 0, 0);
  expect_event(got[2], 3, 0x00, 'A', 0x0200);
  expect_event(got[3], 4, 0x00, 0, 0x0200);
  expect_event(got[4], 4, 0x38, 0, 0);
}

TEST_F(HostInput, CommandAndOptionTakeTheCharacterFromTheKey) {
  host_handle_event(key(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q), KMOD_LGUI);
  host_handle_event(text("q"), KMOD_LGUI);  // ignored: the key already gave it
  // Shift turns the letter into a capital here, but in the next event the digit stays '1' and does
  // not become the character printed above it.
  host_handle_event(key(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q), KMOD_LGUI | KMOD_LSHIFT);
  host_handle_event(key(SDL_KEYDOWN, SDL_SCANCODE_1, SDLK_1), KMOD_RGUI | KMOD_RSHIFT);
  host_handle_event(key(SDL_KEYDOWN, SDL_SCANCODE_E, SDLK_e), KMOD_LALT);
  host_handle_event(text("e"), KMOD_LALT);
  std::vector<HostEvent> got = drain();
  // Both text events are swallowed; if they were not, q and e would be typed twice and six entries
  // would come out.
  ASSERT_EQ(got.size(), 4u);
  expect_event(got[0], 3, 0x0C, 'q', 0x0100);
  expect_event(got[1], 3, 0x0C, 'Q', 0x0300);
  expect_event(got[2], 3, 0x12, '1', 0x0300);
  expect_event(got[3], 3, 0x0E, 'e', 0x0800);
}

// These keys get their character at the press, with no text event. Caps Lock is on throughout to
// show that it reaches the modifiers, as 0x0400, without changing the character.
TEST_F(HostInput, SpecialKeysGiveFixedCharacters) {
  struct Case { SDL_Scancode sc; SDL_Keycode sym; int mac, ch; };
  const Case cases[] = {
      {SDL_SCANCODE_RETURN, SDLK_RETURN, 0x24, 13}, {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0x4C, 13},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0x33, 8}, {SDL_SCANCODE_TAB, SDLK_TAB, 0x30, 9},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0x35, 27}, {SDL_SCANCODE_DELETE, SDLK_DELETE, 0x75, 127},
      {SDL_SCANCODE_HOME, SDLK_HOME, 0x73, 1}, {SDL_SCANCODE_END, SDLK_END, 0x77, 4},
      {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0x74, 11}, {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0x79, 12},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, 0x7B, 28}, {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0x7C, 29},
      {SDL_SCANCODE_UP, SDLK_UP, 0x7E, 30}, {SDL_SCANCODE_DOWN, SDLK_DOWN, 0x7D, 31},
      {SDL_SCANCODE_F1, SDLK_F1, 0x7A, 16}, {SDL_SCANCODE_F5, SDLK_F5, 0x60, 16},
      {SDL_SCANCODE_F12, SDLK_F12, 0x6F, 16},
  };
  for (const Case& c : cases) {
    host_handle_event(key(SDL_KEYDOWN, c.sc, c.sym), KMOD_CAPS);
    std::vector<HostEvent> got = drain();
    ASSERT_EQ(got.size(), 1u) << "scancode " << c.sc;
    expect_event(got[0], 3, c.mac, c.ch, 0x0400);
  }
  // Keys that type nothing by themselves: modifiers, Insert, F13, keypad digits (their text comes later).
  host_handle_event(key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), 0);
  host_handle_event(key(SDL_KEYDOWN, SDL_SCANCODE_INSERT, SDLK_INSERT), 0);
  host_handle_event(key(SDL_KEYDOWN, SDL_SCANCODE_F13, SDLK_F13), 0);
  // Even Command, which makes a printable key give its character at once, draws nothing from a
  // keypad digit.
  host_handle_event(key(SDL_KEYDOWN, SDL_SCANCODE_KP_5, SDLK_KP_5), KMOD_LGUI);
  host_handle_event(key(SDL_KEYDOWN, SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK), 0);
  EXPECT_TRUE(drain().empty());
  // A release is queued even where the press was not, with 127 as the code of an unmapped key.
  host_handle_event(key(SDL_KEYUP, SDL_SCANCODE_INSERT, SDLK_INSERT), 0);
  std::vector<HostEvent> got = drain();
  ASSERT_EQ(got.size(), 1u);
  expect_event(got[0], 4, 127, 0, 0);
}

TEST_F(HostInput, RepeatsBecomeAutoKeyEntries) {
  host_handle_event(key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT), 0);
  host_handle_event(key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT, 1), 0);
  host_handle_event(key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT, 1), 0);
  // A repeated printable key: its text input inherits the repeat flag and the key code.
  host_handle_event(key(SDL_KEYDOWN, SDL_SCANCODE_X, SDLK_x, 1), 0);
  host_handle_event(text("x"), 0);
  std::vector<HostEvent> got = drain();
  // Five events, four entries: the repeated X waits for its text like a first press, so only the
  // text event produces an entry.
  ASSERT_EQ(got.size(), 4u);
  expect_event(got[0], 3, 0x7B, 28, 0);
  expect_event(got[1], 5, 0x7B, 28, 0);
  expect_event(got[2], 5, 0x7B, 28, 0);
  expect_event(got[3], 5, 0x07, 'x', 0);
}

// Each character of the text gets an entry of its own, and a multi-byte sequence counts as one
// character whatever its length: three entries from the first text, two from the second, none from
// the empty one. With no other key pressed in between, they all carry the code of E, 0x0E.
TEST_F(HostInput, MultiByteTextBecomesOneQuestionMark) {
  host_handle_event(key(SDL_KEYDOWN, SDL_SCANCODE_E, SDLK_e), 0);
  host_handle_event(text("a\xC3\xA9!"), 0);        // a, e-acute, !
  host_handle_event(text("\xE2\x82\xAC\xF0\x9F\x98\x80"), 0);  // euro sign, then a four-byte emoji
  host_handle_event(text(""), 0);
  std::vector<HostEvent> got = drain();
  ASSERT_EQ(got.size(), 5u);
  const int want[] = {'a', '?', '!', '?', '?'};
  for (int i = 0; i < 5; i++) expect_event(got[i], 3, 0x0E, want[i], 0);
}

// Text is queued character by character, not all or nothing: 253 entries leave two places, so x
// and y go in at 253 and 254 and only z is lost.
TEST_F(HostInput, TextInputDropsOnlyWhatDoesNotFit) {
  for (int i = 0; i < 253; i++) host_ring_add({3, 0, 0, 0, 0, 0});
  host_handle_event(text("xyz"), 0);  // room for two
  std::vector<HostEvent> got = drain();
  ASSERT_EQ(got.size(), 255u);
  EXPECT_EQ(got[253].charCode, 'x');
  EXPECT_EQ(got[254].charCode, 'y');
}

TEST_F(HostInput, LeftButtonOnlyAndMotion) {
  SDL_Event motion;
  memset(&motion, 0, sizeof motion);
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = -7;  // over the black border: not clamped
  motion.motion.y = 400;
  host_handle_event(motion, 0);
  int h, v, down;
  host_mouse(&h, &v, &down);
  EXPECT_EQ(h, -7);
  EXPECT_EQ(v, 400);
  EXPECT_EQ(down, 0);
  EXPECT_TRUE(drain().empty());

  // The right button is ignored whole: its position of 50, 60 must not move the pointer either,
  // which stays at -7.
  host_handle_event(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 50, 60), 0);
  host_mouse(&h, &v, &down);
  EXPECT_EQ(h, -7);
  EXPECT_EQ(down, 0);
  EXPECT_TRUE(drain().empty());

  host_handle_event(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), KMOD_LSHIFT);
  host_mouse(&h, &v, &down);
  EXPECT_EQ(down, 1);
  // A button event moves the pointer by itself, so the release reads as 11, 21 with no motion
  // event before it.
  host_handle_event(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 11, 21), 0);
  host_mouse(&h, &v, &down);
  EXPECT_EQ(h, 11);
  EXPECT_EQ(v, 21);
  EXPECT_EQ(down, 0);
  std::vector<HostEvent> got = drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, 1);
  EXPECT_EQ(got[0].modifiers, 0x0200);
  EXPECT_EQ(got[0].h, 10);
  EXPECT_EQ(got[0].v, 20);
  EXPECT_EQ(got[1].kind, 2);
  EXPECT_EQ(got[1].h, 11);
  // A key entry carries the current mouse position.
  host_handle_event(key(SDL_KEYUP, SDL_SCANCODE_B, SDLK_b), 0);
  got = drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].h, 11);
  EXPECT_EQ(got[0].v, 21);
}

// The arguments of host_inject are kind, h, v, character and modifiers, while an entry has its
// position last. A scripted key ignores the position it is given and takes the pointer's: x lands
// at 100, 50 from the move, q at 7, 8 from the release before it. Its key code is 0.
TEST_F(HostInput, ScriptedInput) {
  host_inject(0, 100, 50, 0, 0);  // a move queues nothing
  EXPECT_TRUE(drain().empty());
  host_inject(3, 0, 0, 'x', 0);   // a key keeps the position
  host_inject(1, 5, 6, 0, 0);
  host_inject(2, 7, 8, 0, 0);
  host_inject(3, 0, 0, 'q', 0x0100);
  std::vector<HostEvent> got = drain();
  ASSERT_EQ(got.size(), 4u);
  const HostEvent want[] = {
      {3, 0, 'x', 0, 100, 50}, {1, 0, 0, 0, 5, 6}, {2, 0, 0, 0, 7, 8}, {3, 0, 'q', 0x0100, 7, 8}};
  for (int i = 0; i < 4; i++) {
    expect_event(got[i], want[i].kind, want[i].keyCode, want[i].charCode, want[i].modifiers);
    EXPECT_EQ(got[i].h, want[i].h);
    EXPECT_EQ(got[i].v, want[i].v);
  }
  int h, v, down;
  host_inject(1, 9, 9, 0, 0);
  host_mouse(&h, &v, &down);
  EXPECT_EQ(down, 1);
}

// The answer left_held gives when the tick asks whether the real button is down; the test changes
// it to play the host's part.
int g_left_held = 0;
int left_held() { return g_left_held; }

// A press in the window whose release never reached it (the window had no input focus): the next host
// tick asks the host, queues the release at the pointer's current position and lets the button read as
// up, in MBState too. The host's own release, should it come late, is not queued a second time.
TEST_F(HostInput, AReleaseTheHostLostIsQueuedByTheNextTick) {
  host_set_button_report(left_held);
  // Must be set before the first tick, which would otherwise take the press for one whose release
  // was lost and end it at once.
  g_left_held = 1;
  host_handle_event(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 10), 0);
  SDL_Event motion;
  memset(&motion, 0, sizeof motion);
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 120;
  motion.motion.y = 80;
  host_handle_event(motion, 0);
  hle_idle(0);  // still held: nothing changes
  int h, v, down;
  host_mouse(&h, &v, &down);
  EXPECT_EQ(down, 1);
  // MBState reads 0x00 while the button is down and 0x80 while it is up.
  EXPECT_EQ(rb(0x172), 0x00);
  std::vector<HostEvent> got = drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, 1);

  g_left_held = 0;
  hle_idle(0);
  host_mouse(&h, &v, &down);
  EXPECT_EQ(down, 0);
  EXPECT_EQ(rb(0x172), 0x80);
  got = drain();
  ASSERT_EQ(got.size(), 1u);
  // The position is that of the last motion, 120, 80, not that of the press at 30, 10.
  const HostEvent up{2, 0, 0, 0, 120, 80};
  EXPECT_EQ(memcmp(&got[0], &up, sizeof up), 0) << got[0].kind << " at " << got[0].h << "," << got[0].v;

  // The button already counts as up, so this late release adds no entry.
  host_handle_event(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 121, 81), 0);
  EXPECT_TRUE(drain().empty());
  // The next click is the host's own, press and release.
  host_handle_event(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6), 0);
  host_handle_event(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 6), 0);
  // The report still says the button is up, but the release has arrived by now, so the tick has
  // nothing to add and two entries remain.
  hle_idle(0);
  got = drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, 1);
  EXPECT_EQ(got[1].kind, 2);

  // A scripted press has no host button behind it and stays down.
  host_inject(1, 40, 40, 0, 0);
  // The report says up here too, yet no release is made: the tick only ends presses that came from
  // a real button event.
  hle_idle(0);
  host_mouse(&h, &v, &down);
  EXPECT_EQ(down, 1);
  EXPECT_EQ(drain().size(), 1u);
  // Takes the report away again, so ticks in later tests do not ask left_held.
  host_set_button_report(nullptr);
}

// Runs the real pump over SDL's event queue (dummy video driver), in a process of its own.
TEST_F(HostInput, QuitRequestIsQueuedOnceAndSticks) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  EXPECT_EQ(host_pump(), 1);
  // Throws away whatever starting SDL's video may have queued, so that only the quit request is
  // counted below.
  drain();
  SDL_Event q;
  memset(&q, 0, sizeof q);
  q.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&q), 1);
  EXPECT_EQ(host_pump(), 0);
  // SDL's queue no longer holds the request at the second call, yet the pump still answers 0, and
  // no second entry of kind 6 is made.
  EXPECT_EQ(host_pump(), 0);
  std::vector<HostEvent> got = drain();
  ASSERT_EQ(got.size(), 1u);
  const HostEvent want{6, 0, 0, 0, 0, 0};
  EXPECT_EQ(memcmp(&got[0], &want, sizeof want), 0);
  SDL_Quit();
}
