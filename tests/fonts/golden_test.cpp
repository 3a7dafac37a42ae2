// Whole images compared with golden PBM files that were checked by eye: a proof sheet of the three
// built-in fonts in the text styles, and a picture with every kind of opcode drawn scaled.
// VDR_UPDATE_GOLDEN=1 rewrites the files (then look at them: tools/pbm_to_png.py makes PNGs).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "qd_fixture.h"
#include "quickdraw/font_manager.h"
#include "quickdraw/qd_services.h"
#include "quickdraw/shapes.h"

extern uint32_t g_qdg;

namespace {

constexpr uint32_t BASE = 0x400000, GLOBALS = 0x300000;
constexpr int W = 512, H = 256;

std::string pbm(uint32_t base) {
  std::string out = "P4\n" + std::to_string(W) + " " + std::to_string(H) + "\n";
  out.append(reinterpret_cast<const char*>(g_ram + base), W / 8 * H);
  return out;
}

void compare_with_golden(const std::string& name, const std::string& image) {
  std::string path = std::string(VDR_GOLDEN_DIR) + "/" + name;
  if (std::getenv("VDR_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << image;
    GTEST_SKIP() << "wrote " << path;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing " << path;
  std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(golden.size(), image.size());
  // Report the first differing row rather than a wall of bytes.
  size_t header = golden.size() - W / 8 * H;
  for (int v = 0; v < H; ++v)
    ASSERT_EQ(golden.compare(header + v * (W / 8), W / 8, image, header + v * (W / 8), W / 8), 0) << name << " row " << v;
}

class Golden : public ::testing::Test {
 protected:
  uint32_t port = 0;
  void SetUp() override {
    qd_reset_memory();
    port = make_port(BASE, W / 8, H);
    g_qdg = GLOBALS;
    wl(GLOBALS, port);
  }
  void TearDown() override { g_qdg = 0; }
  void text(int font, int size, int face, int mode, int h, int v, const std::string& s) {
    ww(port + PORT_TX_FONT, font);
    ww(port + PORT_TX_SIZE, size);
    wb(port + PORT_TX_FACE, face);
    ww(port + PORT_TX_MODE, mode);
    ww(port + PORT_PN_LOC, v);
    ww(port + PORT_PN_LOC + 2, h);
    qd_draw_text(port, reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size()));
  }
};

TEST_F(Golden, ProofSheetOfTheBuiltinFonts) {
  std::string ascii;
  for (int c = 32; c < 127; ++c) ascii += static_cast<char>(c);
  std::string extra = "\x11\x12\x13\x14 \xB0 \xC6 \x01\xFF";
  int v = 14;
  for (auto [font, size, step] : {std::tuple{0, 12, 16}, std::tuple{4, 9, 12}, std::tuple{4, 12, 16}}) {
    text(font, size, 0, MODE_SRC_OR, 4, v, ascii.substr(0, 48));
    v += step;
    text(font, size, 0, MODE_SRC_OR, 4, v, ascii.substr(48) + "  " + extra);
    v += step;
  }
  const std::pair<int, const char*> styles[] = {
      {FACE_BOLD, "Bold"}, {FACE_ITALIC, "Italic"}, {FACE_UNDERLINE, "Underline"}, {FACE_OUTLINE, "Outline"},
      {FACE_SHADOW, "Shadow"}, {FACE_CONDENSE, "Condense"}, {FACE_EXTEND, "Extend"},
      {FACE_BOLD | FACE_ITALIC | FACE_UNDERLINE, "All three"}};
  int h = 4;
  for (auto [face, name] : styles) {
    text(0, 12, face, MODE_SRC_OR, h, v + 4, name);
    h += 62;
  }
  v += 24;
  // The copy modes on a gray field.
  uint8_t gray[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  qd_fill_rect(port, rect_make(v, 0, v + 40, W), gray, MODE_PAT_COPY);
  text(0, 12, 0, MODE_SRC_COPY, 4, v + 16, "srcCopy");
  text(0, 12, 0, MODE_NOT_SRC_COPY, 100, v + 16, "notSrcCopy");
  text(0, 12, 0, MODE_SRC_XOR, 220, v + 16, "srcXor");
  text(0, 12, 0, MODE_SRC_BIC, 320, v + 16, "srcBic");
  text(4, 9, FACE_BOLD, MODE_SRC_COPY, 4, v + 34, "Monospaced bold in srcCopy 0123456789");
  compare_with_golden("font_proof.pbm", pbm(BASE));
}

// The picture fixture: every family of opcodes, drawn 1.5 times its frame.
std::vector<uint8_t> picture_fixture() {
  std::vector<uint8_t> b;
  auto op = [&](int o) { b.push_back(static_cast<uint8_t>(o)); };
  auto w = [&](int v) { op(v >> 8), op(v & 0xFF); };
  auto rect = [&](int t, int l, int bo, int r) { w(t), w(l), w(bo), w(r); };
  w(0), rect(0, 0, 160, 320);
  op(0x11), op(0x01);
  op(0x01), w(10), rect(0, 0, 160, 320);                    // clip region (skipped)
  op(0xA1), w(100), w(3), op('a'), op('b'), op('c');        // long comment
  op(0x30), rect(4, 4, 40, 80);                              // frameRect
  op(0x0A); for (int k = 0; k < 8; ++k) op(k % 2 ? 0x55 : 0xAA);  // fillPat gray
  op(0x34), rect(8, 8, 36, 76);                              // fillRect gray
  op(0x07), w(2), w(2);                                      // pnSize 2 x 2
  op(0x0B), w(12), w(16);                                    // oval size
  op(0x40), rect(4, 90, 40, 170);                            // frameRRect
  op(0x51), rect(4, 180, 40, 230);                           // paintOval
  op(0x59), op(0x5B);                                        // paint and invert the same oval
  op(0x62), rect(4, 240, 40, 300), w(45), w(270);            // eraseArc (nothing to erase)
  op(0x61), rect(4, 240, 40, 300), w(45), w(270);            // paintArc
  op(0x07), w(1), w(1);
  op(0x20), w(50), w(4), w(90), w(80);                       // line
  op(0x21), w(50), w(80);                                    // lineFrom
  op(0x22), w(90), w(90), op(20), op(static_cast<uint8_t>(-30));  // shortLine
  op(0x23), op(30), op(0);                                   // shortLineFrom
  op(0x71), w(10 + 4 * 4), rect(0, 0, 0, 0);                 // paintPoly, closed triangle
  w(50), w(160), w(90), w(200), w(90), w(130), w(50), w(160);
  op(0x70), w(10 + 4 * 3), rect(0, 0, 0, 0);                 // framePoly, open
  w(50), w(220), w(90), w(260), w(50), w(300);
  op(0x03), w(0), op(0x0D), w(12), op(0x04), op(1);          // Chicago-like 12 bold
  op(0x28), w(112), w(6), op(11); for (char c : std::string("Hello world")) op(c);
  op(0x04), op(0), op(0x03), w(4), op(0x0D), w(9);
  op(0x29), op(100), op(5); for (char c : std::string("radar")) op(c);
  op(0x2A), op(14), op(3); for (char c : std::string("9pt")) op(c);
  // A packed 32 x 16 checker image scaled into a 64 x 32 rectangle of the picture.
  op(0x98), w(8), rect(0, 0, 16, 64), rect(0, 0, 16, 32), rect(120, 200, 152, 264), w(0);
  for (int r = 0; r < 16; ++r) {
    op(2), op(0xFD), op((r / 4) % 2 ? 0xF0 : 0x0F);  // four repeats of one byte
  }
  op(0xFF);
  return b;
}

TEST_F(Golden, PictureFixtureScaled) {
  std::vector<uint8_t> pic = picture_fixture();
  uint32_t h = mm_newhandle_from(pic.data(), static_cast<uint32_t>(pic.size()));
  qd_draw_picture(port, h, rect_make(8, 8, 8 + 240, 8 + 480));
  compare_with_golden("picture_fixture.pbm", pbm(BASE));
}

}  // namespace
