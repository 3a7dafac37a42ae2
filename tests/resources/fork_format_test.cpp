// The resource-fork file format: reading hand-made forks, wrappers, damaged files, the writer's exact
// bytes and limits, and the crash-safe file write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/resource_fork.h"
#include "os/file_manager.h"
#include "tests/resources/fork_test_util.h"

namespace fs = std::filesystem;

// A fork made by hand, not by our writer: the data area at 16 (not 256), a pad byte before the map,
// two types, a named locked resource and an unnamed empty one with a negative ID.
static std::vector<uint8_t> hand_fork() {
  return {
      0x00, 0x00, 0x00, 0x10,  0x00, 0x00, 0x00, 0x1C,  // data at 16, map at 28
      0x00, 0x00, 0x00, 0x0B,  0x00, 0x00, 0x00, 0x49,  // data 11 bytes, map 73 bytes
      0x00, 0x00, 0x00, 0x03, 'a', 'b', 'c',            // STR  128: "abc"
      0x00, 0x00, 0x00, 0x00,                           // DATA -1: empty
      0xEE,                                             // pad
      // map
      0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,
      0, 0, 0, 0,  0, 0,                               // next map, file ref
      0x00, 0x80,                                      // map attributes
      0x00, 0x1C,  0x00, 0x46,                         // type list at 28, name list at 70
      0x00, 0x01,                                      // two types
      'S', 'T', 'R', ' ', 0x00, 0x00, 0x00, 0x12,      // one reference at 18
      'D', 'A', 'T', 'A', 0x00, 0x00, 0x00, 0x1E,      // one reference at 30
      0x00, 0x80, 0x00, 0x00, 0x30, 0x00, 0x00, 0x00, 0, 0, 0, 0,  // 128, name 0, attrs $30, data 0
      0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x07, 0, 0, 0, 0,  // -1, no name, data at 7
      0x02, 'H', 'i',                                  // name list
  };
}

TEST(ForkReader, ReadsHandMadeForkExactly) {
  std::vector<uint8_t> f = hand_fork();
  ForkContents c;
  ASSERT_EQ(fork_parse(f.data(), uint32_t(f.size()), &c), 1);
  EXPECT_EQ(c.attributes, 0x80u);
  ASSERT_EQ(c.items.size(), 2u);
  EXPECT_EQ(c.items[0].type, fourcc("STR "));
  EXPECT_EQ(c.items[0].id, 128);
  EXPECT_EQ(pstr(c.items[0].name), "Hi");
  EXPECT_EQ(c.items[0].attributes, 0x30u);
  EXPECT_EQ(bytes_of(c.items[0]), "abc");
  EXPECT_EQ(c.items[1].type, fourcc("DATA"));
  EXPECT_EQ(c.items[1].id, -1);
  EXPECT_EQ(pstr(c.items[1].name), "");
  EXPECT_EQ(c.items[1].length, 0u);
}

TEST(ForkReader, EmptyAndShortFiles) {
  ForkContents c;
  EXPECT_EQ(fork_parse(nullptr, 0, &c), 1);
  EXPECT_TRUE(c.items.empty());
  std::vector<uint8_t> f = hand_fork();
  for (uint32_t len = 1; len <= 15; len++) EXPECT_EQ(fork_parse(f.data(), len, &c), 0) << len;
}

// Each damage of the hand-made fork points something outside the file or makes it contradict itself;
// the reader refuses the whole fork rather than reading past the buffer or keeping part of it.
TEST(ForkReader, RefusesDamagedForks) {
  struct Damage {
    const char* what;
    size_t at;
    std::vector<uint8_t> bytes;
  };
  const Damage cases[] = {
      {"map runs past the end", 12, {0x00, 0x00, 0x00, 0x4A}},
      {"map offset past the end", 4, {0x00, 0x00, 0x10, 0x00}},
      {"map offset wraps around", 4, {0xFF, 0xFF, 0xFF, 0xF0}},
      {"map shorter than its header", 12, {0x00, 0x00, 0x00, 0x1D}},
      {"data area past the end", 8, {0x00, 0x01, 0x00, 0x00}},
      {"data area overlaps the map", 8, {0x00, 0x00, 0x00, 0x0D}},
      {"type list offset past the map", 28 + 24, {0x01, 0x00}},
      {"type count beyond the map", 28 + 28, {0x00, 0x40}},
      {"reference list outside the map", 28 + 30 + 6, {0x00, 0x50}},
      {"reference count beyond the map", 28 + 30 + 4, {0xFF, 0xFF}},
      {"name offset past the map", 28 + 46 + 2, {0x00, 0x09}},
      {"name runs past the map", 28 + 70, {0x05}},
      {"data offset past the data area", 28 + 46 + 5, {0x00, 0x00, 0x0B}},
      {"resource length past the data area", 16, {0x00, 0x00, 0x00, 0x08}},
      {"resource length wraps around", 16, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Damage& d : cases) {
    std::vector<uint8_t> f = hand_fork();
    memcpy(f.data() + d.at, d.bytes.data(), d.bytes.size());
    ForkContents c;
    EXPECT_EQ(fork_parse(f.data(), uint32_t(f.size()), &c), 0) << d.what;
    EXPECT_TRUE(c.items.empty()) << d.what;
  }
}

// Two type entries sharing one reference list of 5,000 entries would list 10,000 resources from a map
// that holds 5,000: refused, so a small file cannot make the reader multiply its work.
TEST(ForkReader, RefusesReferenceListsSharedBetweenTypes) {
  std::vector<ForkItem> items(5000);
  for (size_t i = 0; i < items.size(); i++) items[i] = item("DATA", int32_t(i), "", "x");
  items.push_back(item("MORE", 1, "", "y"));
  std::vector<uint8_t> f;
  ASSERT_EQ(fork_build(items.data(), items.size(), 0, &f), 0);
  uint32_t map = be32(f.data() + 4);
  uint8_t* types = f.data() + map + 28;
  memcpy(types + 10, types + 2, 8);  // the second type entry repeats the first
  memcpy(types + 10, "MORE", 4);
  ForkContents c;
  EXPECT_EQ(fork_parse(f.data(), uint32_t(f.size()), &c), 0);
}

TEST(ForkWriter, EmptyForkIsExactly288Bytes) {
  std::vector<uint8_t> f;
  ASSERT_EQ(fork_build(nullptr, 0, 0x1234, &f), 0);
  ASSERT_EQ(f.size(), 288u);
  const uint8_t head[16] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 32};
  EXPECT_EQ(memcmp(f.data(), head, 16), 0);
  for (size_t i = 16; i < 256; i++) ASSERT_EQ(f[i], 0) << i;
  EXPECT_EQ(memcmp(f.data() + 256, head, 16), 0);
  const uint8_t tail[16] = {0, 0, 0, 0, 0, 0, 0x12, 0x34, 0, 28, 0, 32, 0xFF, 0xFF, 0, 0};
  EXPECT_EQ(memcmp(f.data() + 272, tail, 16), 0);
  ForkContents c;
  EXPECT_EQ(fork_parse(f.data(), uint32_t(f.size()), &c), 1);
  EXPECT_TRUE(c.items.empty());
  EXPECT_EQ(c.attributes, 0x1234u);
}

TEST(ForkWriter, RoundTripGroupsByTypeInFirstSeenOrder) {
  std::vector<ForkItem> in = {
      item("STR ", 128, "first", "one"), item("CODE", 0, "", std::string(300, 'c')),
      item("STR ", -5, "", ""),          item("snd ", 9, std::string(255, 'n'), "zz", 0x50),
      item("CODE", 1, "seg", "x"),
  };
  std::vector<uint8_t> f;
  ASSERT_EQ(fork_build(in.data(), in.size(), 0, &f), 0);
  // The map's fixed layout: the name list follows the reference lists after two zero bytes.
  uint32_t map = be32(f.data() + 4);
  uint32_t name_list = 32 + 8 * 3 + 12 * 5;
  EXPECT_EQ(be16(f.data() + map + 26), name_list);
  EXPECT_EQ(be16(f.data() + map + name_list - 2), 0u);
  ForkContents c;
  ASSERT_EQ(fork_parse(f.data(), uint32_t(f.size()), &c), 1);
  const int order[] = {0, 2, 1, 4, 3};
  ASSERT_EQ(c.items.size(), 5u);
  for (int i = 0; i < 5; i++) {
    const ForkItem& a = in[order[i]];
    const ForkItem& b = c.items[i];
    EXPECT_EQ(b.type, a.type) << i;
    EXPECT_EQ(b.id, a.id) << i;
    EXPECT_EQ(pstr(b.name), pstr(a.name)) << i;
    EXPECT_EQ(b.attributes, a.attributes) << i;
    EXPECT_EQ(bytes_of(b), bytes_of(a)) << i;
  }
}

// The map's 16-bit offsets, each reached exactly and passed by one step: the name list's offset (32 + 8
// a type + 12 a resource; 65,532 is the highest that layout reaches) and a name's offset ($FFFE at
// most, $FFFF meaning no name). What fits is written and read back whole; what does not is refused.
TEST(ForkWriter, FillsTheMapToItsLimitsAndRefusesPastThem) {
  auto types = [](int n) {
    std::vector<ForkItem> v;
    for (int t = 0; t < n; t++) {
      char type[5];
      snprintf(type, sizeof type, "T%03X", t);
      v.push_back(item(type, 0, "", "x"));
    }
    return v;
  };
  auto resources = [](int n) {
    std::vector<ForkItem> v;
    for (int i = 0; i < n; i++) v.push_back(item("DATA", i, "", ""));
    return v;
  };
  // A shorter name first, then 256 of the longest: the first of these goes last in the name list, so
  // with a first name of 253 characters the last name starts at 254 + 255 x 256 = 65,534.
  auto names = [](int first) {
    std::vector<ForkItem> v = {item("NAME", 0, std::string(first, 's'), "")};
    for (int i = 1; i <= 256; i++) v.push_back(item("NAME", i, std::string(255, char('a' + i % 26)), ""));
    return v;
  };
  struct Case {
    const char* what;
    std::vector<ForkItem> items;
    uint32_t name_list;  // 0: refused
  };
  const Case cases[] = {
      {"3,275 types", types(3275), 65532},
      {"3,276 types", types(3276), 0},
      {"5,457 resources of one type", resources(5457), 65524},
      {"5,458 resources of one type", resources(5458), 0},
      {"the last name at $FFFE", names(253), 32 + 8 + 12 * 257},
      {"the last name at $FFFF", names(254), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> f = {1, 2, 3};
    if (!c.name_list) {
      EXPECT_EQ(fork_build(c.items.data(), c.items.size(), 0, &f), -1);
      EXPECT_TRUE(f.empty());
      continue;
    }
    ASSERT_EQ(fork_build(c.items.data(), c.items.size(), 0, &f), 0);
    uint32_t map = be32(f.data() + 4);
    EXPECT_EQ(be16(f.data() + map + 26), c.name_list);
    ForkContents back;
    ASSERT_EQ(fork_parse(f.data(), uint32_t(f.size()), &back), 1);
    ASSERT_EQ(back.items.size(), c.items.size());
    for (size_t i = 0; i < c.items.size(); i++) {
      ASSERT_EQ(back.items[i].type, c.items[i].type) << i;
      ASSERT_EQ(back.items[i].id, c.items[i].id) << i;
      ASSERT_EQ(pstr(back.items[i].name), pstr(c.items[i].name)) << i;
    }
  }
}

TEST(ForkWrappers, MacBinaryAndAppleDouble) {
  std::vector<ForkItem> one = {item("DATA", 7, "", "payload")};
  std::vector<uint8_t> fork;
  ASSERT_EQ(fork_build(one.data(), 1, 0, &fork), 0);

  // MacBinary with a 1-byte data fork: the resource fork starts at 256.
  std::vector<uint8_t> mb(256, 0);
  mb[1] = 5;
  memcpy(mb.data() + 2, "Hello", 5);
  mb[83 + 3] = 1;
  put_be32(mb.data() + 87, uint32_t(fork.size()));
  mb[128] = 'D';
  mb.insert(mb.end(), fork.begin(), fork.end());
  mb.resize(mb.size() + 50, 0);  // padding after the fork

  // AppleDouble with two resource-fork entries: the second one counts.
  std::vector<uint8_t> ad(64, 0);
  const uint8_t magic[4] = {0x00, 0x05, 0x16, 0x07};
  memcpy(ad.data(), magic, 4);
  ad[25] = 2;
  put_be32(ad.data() + 26, 2);
  put_be32(ad.data() + 30, 0);
  put_be32(ad.data() + 34, 20);
  put_be32(ad.data() + 38, 2);
  put_be32(ad.data() + 42, 64);
  put_be32(ad.data() + 46, uint32_t(fork.size()));
  ad.insert(ad.end(), fork.begin(), fork.end());

  std::vector<uint8_t> cut(ad.begin(), ad.end() - 1);
  for (std::vector<uint8_t>* w : {&mb, &ad}) {
    uint32_t len = uint32_t(w->size());
    fork_unwrap(w->data(), &len);
    ASSERT_EQ(len, fork.size());
    EXPECT_EQ(memcmp(w->data(), fork.data(), len), 0);
  }

  // A wrapper whose fork would run past the file stays as it is (and is then no valid plain fork).
  uint32_t len = uint32_t(cut.size());
  fork_unwrap(cut.data(), &len);
  EXPECT_EQ(len, cut.size());
  ForkContents c;
  EXPECT_EQ(fork_parse(cut.data(), len, &c), 0);
}

class ForkSave : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override { dir = make_temp_dir(); }
  void TearDown() override {
    g_fork_fwrite = real_fwrite;
    g_fork_mkstemp = mkstemp;
    fs::remove_all(dir);
  }
  static size_t (*real_fwrite)(const void*, size_t, FILE*);
};
size_t (*ForkSave::real_fwrite)(const void*, size_t, FILE*) = g_fork_fwrite;

static size_t failing_write(const void*, size_t len, FILE*) { return len / 2; }

TEST_F(ForkSave, ReplacesWholeFileAndLeavesNoTemporary) {
  std::string p = (dir / "f.rsrc").string();
  write_file(p, "old contents that are longer");
  const uint8_t b[] = {1, 2, 3};
  ASSERT_EQ(fork_save(p.c_str(), b, 3), 0);
  EXPECT_EQ(read_file(p), std::string("\x01\x02\x03"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(ForkSave, FailedWriteKeepsOldFile) {
  std::string p = (dir / "f.rsrc").string();
  write_file(p, "old");
  g_fork_fwrite = failing_write;
  const uint8_t b[] = {1, 2, 3, 4};
  EXPECT_EQ(fork_save(p.c_str(), b, 4), -1);
  EXPECT_EQ(read_file(p), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  // A folder that is a plain file cannot hold the temporary file.
  write_file((dir / "plain").string(), "x");
  EXPECT_EQ(fork_save((dir / "plain" / "f.rsrc").c_str(), b, 4), -1);
}

// The name of the temporary file a save writes, read while it is being written.
static std::string g_temp_name;
static size_t naming_write(const void* p, size_t len, FILE* f) {
  char link[64], target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(f));
  ssize_t n = readlink(link, target, sizeof target - 1);
  g_temp_name = n > 0 ? fs::path(std::string(target, size_t(n))).filename().string() : "";
  return fwrite(p, 1, len, f);
}

// A save's temporary file has a form no name a game gives can take (the File Manager's mapping of the
// name itself comes out as another name), so start-up can tell it from any file of the game's or the
// player's; a target whose name is near the host's limit of 255 bytes is saved all the same.
TEST_F(ForkSave, TheTemporaryFileHasAFormNoGameNameHas) {
  const uint8_t b[] = {7};
  for (const std::string& base : {std::string("VDR Settings.rsrc"), std::string(250, 'n')}) {
    g_fork_fwrite = naming_write;
    g_temp_name.clear();
    ASSERT_EQ(fork_save((dir / base).c_str(), b, 1), 0) << base.size();
    EXPECT_EQ(read_file((dir / base).string()), "\x07");
    EXPECT_EQ(fork_is_temp(g_temp_name.c_str()), 1) << g_temp_name;
    EXPECT_EQ(g_temp_name.rfind("." + base.substr(0, 100), 0), 0u) << g_temp_name;
    EXPECT_EQ(fork_is_temp(fs_host_name(g_temp_name).c_str()), 0) << fs_host_name(g_temp_name);
  }
  struct Case {
    const char* name;
    int temp;
    const char* older_base;  // the NAME of the older form ".NAME.XXXXXX", null when it is not of that form
  };
  const Case cases[] = {
      {".VDR Settings.rsrc:saving:a1B2c3", 1, nullptr},
      {".Scores.backup", 0, "Scores"},
      {".VDR Settings.rsrc.a1B2c3", 0, "VDR Settings.rsrc"},
      {"x:saving:a1B2c3", 0, nullptr},   // no leading '.'
      {".x:saving:a1B2c", 0, nullptr},   // five characters after the mark
      {".x:saving:a1_2c3", 0, nullptr},  // not a letter or digit
      {".x.a1_2c3", 0, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fork_is_temp(c.name), c.temp) << c.name;
    std::string base;
    EXPECT_EQ(fork_temp_base(c.name, &base), c.older_base ? 1 : 0) << c.name;
    if (c.older_base) {
      EXPECT_EQ(base, c.older_base) << c.name;
    }
  }
}

// A file system that refuses names with ':' as the temporary form has them, with this error.
static int g_colon_errno;
static int colon_refusing_mkstemp(char* name) {
  if (strchr(name, ':')) {
    errno = g_colon_errno;
    return -1;
  }
  return mkstemp(name);
}

// Where the temporary name with ':' cannot be made, however the file system says so, the save goes
// through the older form ".NAME.XXXXXX" and lands; only EEXIST, every name mkstemp tried being taken,
// is not a refusal of the name.
TEST_F(ForkSave, AFileSystemThatRefusesColonsStillTakesTheSave) {
  struct Case {
    int err;
    bool lands;
  };
  const Case cases[] = {{EINVAL, true}, {ENOENT, true}, {EIO, true}, {EACCES, true}, {EEXIST, false}};
  const uint8_t b[] = {4, 2};
  std::string p = (dir / "VDR Settings.rsrc").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(strerror(c.err));
    write_file(p, "old");
    g_colon_errno = c.err;
    g_fork_mkstemp = colon_refusing_mkstemp;
    g_fork_fwrite = naming_write;
    g_temp_name.clear();
    EXPECT_EQ(fork_save(p.c_str(), b, 2), c.lands ? 0 : -1);
    EXPECT_EQ(read_file(p), c.lands ? std::string("\x04\x02") : "old");
    std::string base;
    EXPECT_EQ(fork_temp_base(g_temp_name.c_str(), &base), c.lands ? 1 : 0) << g_temp_name;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }
}
