// Path and file helpers over a temporary folder.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/resource_fork.h"
#include "host/folder_listing.h"
#include "host/platform_files.h"
#include "tests/host/child_process.h"
#include "tests/host/temp_dir.h"

namespace {

class PlatFiles : public TempDirTest {
 protected:
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  int entries() const {  // everything in the folder, dot files included, to catch a stray temporary
    int n = 0;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = d ? readdir(d) : nullptr)
      n += strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0;
    if (d) closedir(d);
    return n;
  }
};

}  // namespace

TEST_F(PlatFiles, MkdirMakesEveryLevelAndReportsTheResult) {
  EXPECT_EQ(plat_mkdir(path("a/b/c").c_str()), 0);
  EXPECT_EQ(plat_is_dir(path("a").c_str()), 1);
  EXPECT_EQ(plat_is_dir(path("a/b/c").c_str()), 1);
  EXPECT_EQ(plat_mkdir(path("a/b/c").c_str()), 0);
  EXPECT_EQ(plat_mkdir(path("p\\q/").c_str()), 0);  // backslash separates too; trailing separator
  EXPECT_EQ(plat_is_dir(path("p").c_str()), 1);
  EXPECT_EQ(plat_is_dir(path("p\\q").c_str()), 1);

  write("file", "keep");
  EXPECT_EQ(plat_mkdir(path("file").c_str()), -1);
  EXPECT_EQ(read("file"), "keep");
  EXPECT_EQ(plat_mkdir(path("file/sub").c_str()), -1);
}

TEST_F(PlatFiles, MkdirPathLengthLimit) {
  // 1023 characters work, 1024 fail before anything is made.
  std::string base = path("L");
  std::string ok = base + "/" + std::string(1023 - base.size() - 1, 'x');
  ASSERT_EQ(ok.size(), 1023u);
  // A single name may not exceed the host's limit, so split the long tail into folders.
  for (size_t i = base.size() + 200; i < ok.size(); i += 200) ok[i] = '/';
  EXPECT_EQ(plat_mkdir(ok.c_str()), 0);
  std::string too_long = path("M") + "/" + std::string(1024 - path("M").size() - 1, 'y');
  ASSERT_EQ(too_long.size(), 1024u);
  EXPECT_EQ(plat_mkdir(too_long.c_str()), -1);
  EXPECT_EQ(plat_exists(path("M").c_str()), 0);
}

TEST_F(PlatFiles, ExistsIsDirAndStat) {
  write("f", "12345");
  ASSERT_EQ(symlink("nowhere", path("dangling").c_str()), 0);
  ASSERT_EQ(mkdir(path("d").c_str(), 0755), 0);
  ASSERT_EQ(symlink("d", path("link-to-d").c_str()), 0);
  struct Case { const char* name; int exists, is_dir; };
  const Case cases[] = {{"f", 1, 0}, {"d", 1, 1}, {"link-to-d", 1, 1}, {"dangling", 0, 0}, {"none", 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(plat_exists(path(c.name).c_str()), c.exists) << c.name;
    EXPECT_EQ(plat_is_dir(path(c.name).c_str()), c.is_dir) << c.name;
  }
  int64_t size = -1, ct = -1, mt = -1;
  EXPECT_EQ(plat_stat(path("f").c_str(), &size, &ct, &mt), 0);
  EXPECT_EQ(size, 5);
  EXPECT_GT(mt, 1600000000);
  EXPECT_GT(ct, 1600000000);
  EXPECT_EQ(plat_stat(path("f").c_str(), nullptr, nullptr, nullptr), 0);
  size = 77;
  EXPECT_EQ(plat_stat(path("none").c_str(), &size, nullptr, nullptr), -1);
  EXPECT_EQ(size, 77);
}

TEST_F(PlatFiles, NthFileListsPlainFilesOnly) {
  write(".hidden", "");
  ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
  write("x", "");
  write("y", "");
  ASSERT_EQ(symlink("gone", path("z").c_str()), 0);  // cannot be examined: no file
  char name[64];
  std::set<std::string> seen;
  for (int n = 1; n <= 2; n++) {
    ASSERT_EQ(plat_nth_file(dir.c_str(), n, name, sizeof name), 1) << n;
    seen.insert(name);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"x", "y"}));
  EXPECT_EQ(plat_nth_file(dir.c_str(), 3, name, sizeof name), 0);
  EXPECT_EQ(plat_nth_file(dir.c_str(), 0, name, sizeof name), 0);
  EXPECT_EQ(plat_nth_file(path("missing").c_str(), 1, name, sizeof name), 0);
  // A small buffer cuts the name.
  write("longname", "");
  bool cut = false;
  for (int n = 1; n <= 3; n++) {
    char small[5];
    ASSERT_EQ(plat_nth_file(dir.c_str(), n, small, sizeof small), 1);
    cut |= std::string(small) == "long";
  }
  EXPECT_TRUE(cut);
}

TEST_F(PlatFiles, TruncateCutsAndExtendsWithZeros) {
  write("t", "abcdef");
  FILE* f = fopen(path("t").c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(fseek(f, 2, SEEK_SET), 0);
  ASSERT_EQ(fputc('X', f), 'X');  // buffered: must reach the file before it is cut
  EXPECT_EQ(plat_truncate(f, 4), 0);
  EXPECT_EQ(ftell(f), 3);
  EXPECT_EQ(plat_truncate(f, 8), 0);
  fclose(f);
  EXPECT_EQ(read("t"), std::string("abXd\0\0\0\0", 8));
}

TEST_F(PlatFiles, CopyReplacesTheDestinationWithTheSourceBytes) {
  std::string big(200000, '\0');
  for (size_t i = 0; i < big.size(); i++) big[i] = static_cast<char>(i * 7 + i / 300);
  write("src", big);
  write("dst", std::string(300000, 'z'));  // longer than the source
  EXPECT_EQ(plat_copy(path("src").c_str(), path("dst").c_str()), 0);
  EXPECT_EQ(read("dst"), big);
  write("empty", "");
  EXPECT_EQ(plat_copy(path("empty").c_str(), path("new").c_str()), 0);
  EXPECT_EQ(plat_exists(path("new").c_str()), 1);
  EXPECT_EQ(read("new"), "");
  EXPECT_EQ(entries(), 4);  // src, dst, empty, new: no temporary left behind
}

TEST_F(PlatFiles, FailedCopyNeverDamagesTheDestination) {
  write("src", "source bytes");
  write("dst", "precious");
  // Missing source.
  EXPECT_EQ(plat_copy(path("missing").c_str(), path("dst").c_str()), -1);
  EXPECT_EQ(read("dst"), "precious");
  // Copy of a file onto itself, directly and through a link.
  EXPECT_EQ(plat_copy(path("dst").c_str(), path("dst").c_str()), -1);
  EXPECT_EQ(read("dst"), "precious");
  ASSERT_EQ(symlink("dst", path("alias").c_str()), 0);
  EXPECT_EQ(plat_copy(path("alias").c_str(), path("dst").c_str()), -1);
  EXPECT_EQ(read("dst"), "precious");
  // A source that cannot be read as a file.
  ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
  EXPECT_EQ(plat_copy(path("folder").c_str(), path("dst").c_str()), -1);
  EXPECT_EQ(read("dst"), "precious");
  // Destination folder missing.
  EXPECT_EQ(plat_copy(path("src").c_str(), path("nofolder/dst").c_str()), -1);
  // A folder in the destination's place stays.
  EXPECT_EQ(plat_copy(path("src").c_str(), path("folder").c_str()), -1);
  EXPECT_EQ(plat_is_dir(path("folder").c_str()), 1);
  EXPECT_EQ(entries(), 4);  // src, dst, alias, folder: no temporary left behind
}

// Only a regular file is copied, and opening it never waits: a named pipe (an ordinary open waits for
// a writer) and a device (/dev/zero never ends) are refused at once, the destination untouched.
TEST_F(PlatFiles, CopyTakesRegularFilesOnly) {
  write("dst", "precious");
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
  for (const std::string& src : {path("pipe"), std::string("/dev/zero")}) {
    EXPECT_EQ(run_in_child([&] { return plat_copy(src.c_str(), path("dst").c_str()) == -1 ? 0 : 1; }, 40000, OverLimit::Kills), 0)
        << src << " (-1: the copy waited or did not end)";
    EXPECT_EQ(read("dst"), "precious");
  }
  EXPECT_EQ(entries(), 2);  // dst, pipe
}

// A copy killed halfway leaves its temporary file beside the destination under the name every save's
// temporary file has, which start-up recognises as a leftover and removes.
TEST_F(PlatFiles, ACopyKilledHalfwayLeavesATemporaryFileNamedAsASavesIs) {
  write("src", std::string(100000, 'a'));
  EXPECT_EQ(run_in_child([&] { return plat_copy(path("src").c_str(), path("dst").c_str()); }, 40000, OverLimit::Kills), -1);
  std::set<std::string> left;
  DIR* d = opendir(dir.c_str());
  while (dirent* e = readdir(d)) left.insert(e->d_name);
  closedir(d);
  left.erase(".");
  left.erase("..");
  left.erase("src");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(fork_is_temp(left.begin()->c_str()), 1) << *left.begin();
  EXPECT_EQ(left.begin()->rfind(".dst", 0), 0u) << *left.begin();
}

TEST_F(PlatFiles, CopyFailsWhenWritesFail) {
  // A file-size limit makes the writes fail halfway (as a full disk would); run in a child process
  // so the limit does not reach the rest of the tests.
  write("src", std::string(100000, 'a'));
  write("dst", "precious");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = {40000, 40000};
    setrlimit(RLIMIT_FSIZE, &lim);
    _exit(plat_copy(path("src").c_str(), path("dst").c_str()) == -1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "plat_copy reported success after failed writes";
  EXPECT_EQ(read("dst"), "precious");
  EXPECT_EQ(entries(), 2);  // no partial temporary left behind
}

TEST(PlatPaths, UserDirFollowsHome) {
  const char* old = getenv("HOME");
  std::string saved = old ? old : "";
  char out[600];
  setenv("HOME", "/home/u", 1);
  plat_user_dir(out, sizeof out);
  EXPECT_STREQ(out, "/home/u/Library/Application Support/Veldramo");
  unsetenv("HOME");
  int n = plat_user_dir(out, 10);
  EXPECT_STREQ(out, "./Library");
  EXPECT_EQ(n, static_cast<int>(strlen("./Library/Application Support/Veldramo")));
  if (old) setenv("HOME", saved.c_str(), 1);
}

TEST(PlatPaths, ExeDirIsTheTestBinaryFolder) {
  char out[600];
  plat_exe_dir(out, sizeof out);
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = '\0';
  std::string s = self;
  EXPECT_EQ(std::string(out), s.substr(0, s.rfind('/')));
  EXPECT_EQ(out[0], '/');
  // Too small a buffer cuts the path; it is never overrun.
  char small[8];
  memset(small, 'Q', sizeof small);
  plat_exe_dir(small, 6);
  EXPECT_LT(strlen(small), 6u);
  EXPECT_EQ(small[7], 'Q');
}

TEST(PlatStrings, CaseInsensitiveOnlyForAsciiLetters) {
  EXPECT_EQ(plat_stricmp("ABC", "abc"), 0);
  EXPECT_LT(plat_stricmp("abc", "ABD"), 0);
  EXPECT_NE(plat_stricmp("\xC9t\xE9", "\xE9t\xE9"), 0);  // Latin-1 E-acute vs e-acute
  EXPECT_EQ(plat_strnicmp("FONTxyz", "fontABC", 4), 0);
  EXPECT_NE(plat_strnicmp("FONTxyz", "fontABC", 5), 0);
}

TEST(PlatTime, TimegmReadsUtcAndNormalises) {
  struct Case { int year, mon, mday, hour, min, sec; int64_t want; };
  const Case cases[] = {
      {70, 0, 1, 0, 0, 0, 0},
      {4, 0, 1, 0, 0, 0, -2082844800},       // 1904-01-01, the Macintosh epoch
      {100, 1, 29, 12, 0, 0, 951825600},     // 2000-02-29 12:00
      {138, 0, 19, 3, 14, 8, 2147483648LL},  // one second past the 32-bit signed limit
      {99, 11, 31, 23, 59, 60, 946684800},   // a 60th second rolls over into 2000
      {100, 12, 1, 0, 0, 0, 978307200},      // month 12 is January of the next year
  };
  for (const Case& c : cases) {
    struct tm t = {};
    t.tm_year = c.year;
    t.tm_mon = c.mon;
    t.tm_mday = c.mday;
    t.tm_hour = c.hour;
    t.tm_min = c.min;
    t.tm_sec = c.sec;
    EXPECT_EQ(plat_timegm(&t), c.want) << c.year << "-" << c.mon << "-" << c.mday;
  }
}
