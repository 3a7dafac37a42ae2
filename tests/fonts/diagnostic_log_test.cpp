// The diagnostic log lines of text drawing (VDR_TEXTLOG) and CopyBits (VDR_CBLOG), verbatim.
#include <cstdlib>

#include "qd_fixture.h"
#include "quickdraw/qd_services.h"

// Captures stderr around one text draw and then two bitmap copies, comparing each capture with the
// exact expected text. Both stages share one port, reached through g_qdg.
extern uint32_t g_qdg;

namespace {

TEST(DiagnosticLogs, TextAndCopyBitsLines) {
  qd_reset_memory();
  // Eight bytes per row make 64 pixels, hence the right edge of 64 in the logged bounds.
  uint32_t port = make_port(0x200000, 8, 24);
  g_qdg = 0x300000;
  wl(g_qdg, port);
  // The pen is stored vertical first, so v 16 and h 4 are logged as "at 4,16".
  ww(port + PORT_PN_LOC, 16);
  ww(port + PORT_PN_LOC + 2, 4);
  ww(port + PORT_TX_MODE, MODE_SRC_OR);
  setenv("VDR_TEXTLOG", "1", 1);
  setenv("VDR_CBLOG", "1", 1);
  testing::internal::CaptureStderr();
  const uint8_t text[] = {'i', 'i'};
  qd_draw_text(port, text, 2);
  char want[512];
  std::snprintf(want, sizeof want,
                "[text] port=%06X base=200000 bounds=(0,0,24,64) clip=(0,0,24,64) vis=(0,0,24,64) at 4,16 "
                "font=0/0 mode=1 'ii'\n[text]   -> 36 black pixels in clip, pnVis=0 rb=8\n",
                port);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), want);  // the system font's i: 18 pixels each

  // The 14 bytes are a 4-byte base address, 2 row bytes and an 8-byte bounds rectangle.
  uint32_t bm = mm_newptr(14, 1);
  wl(bm, 0x200000);
  ww(bm + 4, 8);
  rect_put(bm + 6, rect_make(0, 0, 24, 64));
  testing::internal::CaptureStderr();
  qd_copybits(bm, port + PORT_BITS, rect_make(0, 0, 8, 8), rect_make(8, 8, 16, 24), 36, 0);
  qd_copybits(bm, port + PORT_BITS, rect_make(0, 0, 0, 8), rect_make(8, 8, 16, 24), 0, 0);  // empty: no line
  std::snprintf(want, sizeof want,
                "[cb] port=%06X src=200000(0,0,24,64) dst=200000(0,0,24,64) sr=(0,0,8,8) dr=(8,8,16,24) "
                "clip=(0,0,24,64) mode=36 fg=1 bk=0\n",
                port);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), want);
  // The environment and g_qdg outlive this test, so both are reset for later ones.
  unsetenv("VDR_TEXTLOG");
  unsetenv("VDR_CBLOG");
  g_qdg = 0;
}

}  // namespace
