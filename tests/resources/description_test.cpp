// The description format of mkrsrc: every kind of source, escapes, and a clear file:line message for each
// malformed line.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/resources/fork_test_util.h"
#include "tools/rsrc_description.h"

// Runs parse_description over in-memory text and checks both outcomes. A good description gives 0
// and one DescribedResource for each resource line, which build_described_fork then turns into a
// fork that fork_parse must read back. A bad one gives -1 and a message that starts with the name
// passed in and the line number.
TEST(Description, EverySourceAndOption) {
  std::filesystem::path dir = make_temp_dir();
  // The explicit length 3 is needed because the data starts with a zero byte, where a plain C
  // string would end.
  write_file((dir / "blob.bin").string(), std::string("\x00\x01\x02", 3));
  const std::string text =
      "# a comment\n"
      "\n"
      "'CODE' 0 file=blob.bin\r\n"
      "  'snd ' -3 name=\"Boom \\\"big\\\"\" attrs=$30 hex=DEADbeef\n"
      "'STR ' 128 attrs=16 pstr=\"a\\\\b\\n\\r\\x7F\"\n"
      "'TEXT' 32767 name=\"\" text=\"\"\n";
  std::vector<DescribedResource> res;
  std::string err;
  ASSERT_EQ(parse_description(text, dir.string(), "d.txt", &res, &err), 0) << err;
  ASSERT_EQ(res.size(), 4u);
  EXPECT_EQ(res[0].type, fourcc("CODE"));
  EXPECT_EQ(res[0].data, (std::vector<uint8_t>{0, 1, 2}));
  EXPECT_EQ(res[1].type, fourcc("snd "));
  EXPECT_EQ(res[1].id, -3);
  EXPECT_EQ(res[1].name, "Boom \"big\"");
  EXPECT_EQ(res[1].attributes, 0x30u);
  EXPECT_EQ(res[1].data, (std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));
  // The leading 6 counts bytes after the escapes are decoded: a, backslash, b, newline, return,
  // $7F.
  EXPECT_EQ(res[2].data, (std::vector<uint8_t>{6, 'a', '\\', 'b', '\n', '\r', 0x7F}));
  // Without a $ the number is decimal; read as hex, 16 would give 22.
  EXPECT_EQ(res[2].attributes, 16u);
  EXPECT_EQ(res[3].id, 32767);
  EXPECT_TRUE(res[3].data.empty());

  // The fork mkrsrc writes from it reads back through the program's reader.
  std::vector<uint8_t> fork;
  ASSERT_EQ(build_described_fork(res, &fork), 0);
  ForkContents c;
  ASSERT_EQ(fork_parse(fork.data(), uint32_t(fork.size()), &c), 1);
  ASSERT_EQ(c.items.size(), 4u);
  EXPECT_EQ(pstr(c.items[1].name), "Boom \"big\"");
  EXPECT_EQ(bytes_of(c.items[1]), "\xDE\xAD\xBE\xEF");
  std::filesystem::remove_all(dir);
}

TEST(Description, MalformedLinesNameFileAndLine) {
  // Each message is only a fragment to look for. The source must come last, so name= is refused
  // after hex= though the first test accepts it before.
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"'STR' 1 hex=00", "four characters in single quotes"},
      {"STR  1 hex=00", "four characters in single quotes"},
      {"'STR ' 32768 hex=00", "signed decimal"},
      {"'STR ' $10 hex=00", "signed decimal"},
      {"'STR ' 1x hex=00", "signed decimal"},
      {"'STR ' 1", "missing source"},
      {"'STR ' 1 attrs=256 hex=00", "attrs must be"},
      {"'STR ' 1 hex=0", "even number"},
      {"'STR ' 1 hex=0g", "no hex digit"},
      {"'STR ' 1 hex=00 name=\"late\"", "nothing may follow"},
      {"'STR ' 1 pstr=\"open", "unterminated"},
      {"'STR ' 1 text=\"\\q\"", "unknown escape"},
      {"'STR ' 1 text=\"\\x4\"", "two hex digits"},
      {"'STR ' 1 colour=red hex=00", "unknown key"},
      {"'STR ' 1 file=missing.bin", "cannot read"},
      {"'STR ' 1 text=\"a\"b", "expected a blank"},
  };
  for (const auto& c : cases) {
    std::vector<DescribedResource> res;
    std::string err;
    // The bad line is the third, so the expected number 3 shows that comment lines are counted
    // too.
    std::string text = "# header\n'OKAY' 1 hex=00\n" + std::string(c.line) + "\n";
    EXPECT_EQ(parse_description(text, "/nonexistent", "desc.txt", &res, &err), -1) << c.line;
    EXPECT_EQ(err.rfind("desc.txt:3: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.line << " -> " << err;
  }
  std::vector<DescribedResource> res;
  std::string err;
  // One byte more than a Pascal string's length byte can count (255).
  std::string pstr256 = "'STR ' 2 pstr=\"" + std::string(256, 'a') + "\"";
  EXPECT_EQ(parse_description(pstr256, ".", "d", &res, &err), -1);
  EXPECT_EQ(parse_description("'STR ' 2 hex=00\n'STR ' 2 hex=01", ".", "d", &res, &err), -1);
  // Matching the whole text also shows that the earlier call's message was replaced, not added to.
  EXPECT_EQ(err, "d:2: this type and ID were already described");
}
