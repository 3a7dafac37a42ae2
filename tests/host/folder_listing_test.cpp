// The kept listing of a folder: indexed calls see every change made between them, by this process or by
// another, however close together, and a pass over an unchanged folder reads it once.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/folder_listing.h"
#include "tests/host/child_process.h"
#include "tests/host/folder_stamps.h"
#include "tests/host/temp_dir.h"

namespace {

class FolderListing : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    plat_forget_listing();
  }
  void TearDown() override {
    unpin_folder_stamps();
    TempDirTest::TearDown();
  }
  void touch(const std::string& name) const {
    FILE* f = fopen(path(name).c_str(), "wb");
    ASSERT_NE(f, nullptr) << name;
    fclose(f);
  }
  // Every file the indexed calls list, in their order.
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    char name[256];
    for (int n = 1; plat_nth_file(dir.c_str(), n, name, sizeof name); n++) names.push_back(name);
    EXPECT_EQ(plat_file_count(dir.c_str()), int(names.size()));
    return names;
  }
  // The folder's plain files as the host lists them now, read afresh: readdir's order, only regular
  // files and links to them, dot files skipped.
  std::vector<std::string> host_listing() const {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    while (struct dirent* e = d ? readdir(d) : nullptr) {
      struct stat st;
      if (e->d_name[0] == '.' || stat(path(e->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      names.push_back(e->d_name);
    }
    if (d) closedir(d);
    return names;
  }
  // Waits until the folder's last change lies well in the past, where a listing read now is kept.
  void settle() const {
    struct stat st;
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    int64_t age = (now.tv_sec - st.st_ctim.tv_sec) * SECOND_NS + (now.tv_nsec - st.st_ctim.tv_nsec);
    if (age < 150 * MS_NS) usleep(useconds_t((150 * MS_NS - age) / 1000));
  }
};

// Each change is made by another program right after a listing that the indexed calls keep (the folder
// had not changed for a while, so its stamps are trusted), within the same second; the next listing
// must show the folder as it is, in the host's order.
TEST_F(FolderListing, ChangesByAnotherProcessAreSeenAtTheNextCall) {
  for (const char* n : {"alpha", "beta", "gamma", "delta"}) touch(n);
  ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("nowhere", path("dangling").c_str()), 0);  // cannot be examined: no file
  ASSERT_EQ(symlink("sub", path("link to sub").c_str()), 0);   // a link to a folder is a folder
  struct Change {
    const char* what;
    std::vector<std::string> command;
  };
  const Change changes[] = {
      {"a file created", {"touch", path("epsilon")}},
      {"a file removed", {"rm", path("beta")}},
      {"a file renamed", {"mv", path("alpha"), path("zeta")}},
      {"a file moved into a subfolder", {"mv", path("gamma"), path("sub/gamma")}},
      {"a file moved out of a subfolder", {"mv", path("sub/gamma"), path("eta")}},
      {"a folder made", {"mkdir", path("theta")}},
      {"a dot file created", {"touch", path(".hidden")}},
  };
  for (const Change& c : changes) {
    settle();
    std::vector<std::string> before = listing();
    int64_t reads = plat_listing_reads();
    ASSERT_EQ(listing(), before) << c.what;
    ASSERT_EQ(plat_listing_reads(), reads) << c.what << ": an unchanged folder is not read again";
    Child child = spawn(c.command, {}, false);
    ASSERT_EQ(finish(child.pid, 10000), 0) << c.what;
    EXPECT_EQ(listing(), host_listing()) << c.what;
  }
  EXPECT_EQ(host_listing().size(), 4u);  // delta, epsilon, zeta and eta
}

// Where the folder's stamps cannot tell a change from no change (a change within the tick of the last
// one), a listing read within that tick is read again at every call, so the change is still seen. The
// tick of whole-second stamps, and of the two-second stamps of FAT, is longer than that of fine ones.
TEST_F(FolderListing, ChangesWithinTheStampsTickAreSeen) {
  struct Case {
    const char* what;
    int64_t age_ns;
    bool whole_seconds;
  };
  const Case cases[] = {
      {"fine stamps 10 ms old", 10 * MS_NS, false},
      {"fine stamps 60 ms old", 60 * MS_NS, false},
      {"whole-second stamps 1 s old", SECOND_NS, true},
      {"whole-second stamps 2 s old", 2 * SECOND_NS, true},
  };
  touch("first");
  int made = 0;
  for (const Case& c : cases) {
    pin_folder_stamps(stamp_ago(c.age_ns, c.whole_seconds));
    ASSERT_EQ(listing(), host_listing()) << c.what;
    touch("made " + std::to_string(++made));
    EXPECT_EQ(listing(), host_listing()) << c.what << ": a file created";
    ASSERT_EQ(unlink(path("first").c_str()), 0);
    EXPECT_EQ(listing(), host_listing()) << c.what << ": a file removed";
    touch("first");
  }
}

// With stamps old enough to be trusted, a pass over every index and the count read the folder once;
// the listing is read again when the program says it changed the folder, and when the folder was
// replaced by another one with the same stamps.
TEST_F(FolderListing, APassOverAnUnchangedFolderReadsItOnce) {
  for (int i = 0; i < 50; i++) touch("file " + std::to_string(i));
  pin_folder_stamps(stamp_ago(3600 * SECOND_NS, false));
  int64_t reads = plat_listing_reads();
  EXPECT_EQ(listing(), host_listing());
  EXPECT_EQ(plat_file_count(dir.c_str()), 50);
  EXPECT_EQ(plat_listing_reads() - reads, 1);

  touch("made by the program");
  plat_forget_listing();
  EXPECT_EQ(listing(), host_listing());

  std::string old = dir + "-old";
  ASSERT_EQ(rename(dir.c_str(), old.c_str()), 0);
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  touch("in the new folder");
  EXPECT_EQ(listing(), (std::vector<std::string>{"in the new folder"}));

  ASSERT_EQ(remove_tree(dir), 0);
  char name[64];
  EXPECT_EQ(plat_nth_file(dir.c_str(), 1, name, sizeof name), 0) << "a folder gone lists nothing";
  EXPECT_EQ(plat_file_count(dir.c_str()), 0);
  ASSERT_EQ(rename(old.c_str(), dir.c_str()), 0);
}

}  // namespace
