// Fuzz target: any bytes as a FONT resource. A record the parser accepts is measured and drawn in
// every character and a spread of styles; the plot callback checks that every pixel lies inside the
// box the header allows, and AddressSanitizer that nothing outside the bytes is read.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "quickdraw/font_manager.h"

namespace {

struct Box {
  int left, right, top, bottom;
};

void check_plot(int h, int v, void* ctx) {
  const Box* b = static_cast<const Box*>(ctx);
  if (h < b->left || h >= b->right || v < b->top || v >= b->bottom) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's length, so any read past the end is caught.
  std::vector<uint8_t> bytes(data, data + size);
  FontRecord f{};
  if (!font_parse(&f, bytes.data(), static_cast<uint32_t>(bytes.size()))) return 0;
  static constexpr int FACES[] = {0, FACE_BOLD, FACE_ITALIC | FACE_UNDERLINE, 0x7F};
  // Glyph columns span at most rowWords * 16; offsets up to 255, kernMax and italic shift widen it.
  int span = f.rowWords * 16 + 255 + 2 * 32768 + 300;
  Box box{-span, span, -70000, 70000};
  for (int face : FACES)
    for (int ch = 0; ch < 256; ++ch) {
      int w = font_glyph_width(&f, face, ch);
      int adv = font_draw_glyph(&f, face, ch, 0, 0, check_plot, &box);
      if (w != adv) std::abort();
    }
  return 0;
}
