// Runs the single-instruction test vectors of the 68000 subset: one gtest case per instruction file.
// Each vector gives registers and memory before and after exactly one instruction.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/m68k.h"
#include "test_bus.h"

namespace {

// Registers are held in the order of REG_NAMES, so index 15 is USP, 16 ISP, 17 SR and 18 PC.
struct Vector {
  std::string name;
  // SR bits to compare; a K line narrows them.
  uint32_t sr_mask = 0xFFFF;
  uint32_t in[19] = {}, out[19] = {};
  std::vector<std::pair<uint32_t, uint8_t>> mem_in, mem_out;
};

const char* const REG_NAMES[19] = {"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "A0", "A1",
                                   "A2", "A3", "A4", "A5", "A6", "USP", "ISP", "SR", "PC"};

// A file that cannot be opened gives empty text, which parses to no vectors and so fails the
// assertion in run_file.
std::string read_gz(const std::string& path) {
  std::string text;
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return text;
  char buf[1 << 16];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) text.append(buf, size_t(n));
  gzclose(f);
  return text;
}

// A T line starts a vector and the lines after it fill that vector, whatever their order. Lines
// before the first T are skipped.
std::vector<Vector> parse(const std::string& text) {
  std::vector<Vector> v;
  std::istringstream is(text);
  std::string line;
  while (std::getline(is, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == 'T') {
      v.emplace_back();
      v.back().name = line.substr(2);
      continue;
    }
    if (v.empty()) continue;
    Vector& t = v.back();
    std::istringstream ss(line.substr(1));
    ss >> std::hex;
    if (line[0] == 'K') ss >> t.sr_mask;
    else if (line[0] == 'I') for (auto& r : t.in) ss >> r;
    else if (line[0] == 'F') for (auto& r : t.out) ss >> r;
    else if (line[0] == 'm' || line[0] == 'M') {
      uint32_t a;
      std::string b;
      ss >> a >> b;
      auto& dst = line[0] == 'm' ? t.mem_in : t.mem_out;
      // Two hex digits make one byte: address 1000 with 4E71 gives 0x4E at 0x1000 and 0x71 at
      // 0x1001. An odd last digit is dropped.
      for (size_t i = 0; i + 1 < b.size(); i += 2)
        dst.emplace_back((a + uint32_t(i / 2)) & TEST_MEM_MASK, uint8_t(std::stoi(b.substr(i, 2), nullptr, 16)));
    }
  }
  return v;
}

// Runs one vector; returns an empty string when it passes, else a description of the differences.
// With `direct` the core reads and writes the test memory through its direct-memory path, whose
// writes bypass the callbacks: the bytes the vector lists are then the ones cleared afterwards.
std::string run_vector(const Vector& t, bool direct) {
  // Zeroes just the bytes the previous vector touched, which spares clearing all 16 MB for each
  // vector. The log must therefore still hold that vector's addresses on entry.
  for (uint32_t a : g_test_written) g_test_mem[a] = 0;
  g_test_written.clear();
  for (auto [a, b] : t.mem_in) g_test_mem[a] = b;
  for (auto [a, b] : t.mem_in) g_test_written.push_back(a);  // cleared before the next vector
  if (direct)
    for (auto [a, b] : t.mem_out) g_test_written.push_back(a);

  m68k_set_reg(M68K_REG_SR, t.in[17]);
  m68k_set_reg(M68K_REG_USP, t.in[15]);
  m68k_set_reg(M68K_REG_ISP, t.in[16]);
  // Stops at A6: A7 is covered by the two stack pointers, set by name above.
  for (int i = 0; i < 15; ++i) m68k_set_reg(M68K_REG_D0 + i, t.in[i]);
  m68k_set_reg(M68K_REG_PC, t.in[18]);
  // Entries below this index are there for cleanup; those from it on are writes the core makes
  // during this vector.
  size_t before = g_test_written.size();
  // The first instruction uses up a budget of one cycle, so exactly one runs.
  m68k_execute(1);

  std::ostringstream diff;
  diff << std::hex;
  uint32_t got[19];
  for (int i = 0; i < 15; ++i) got[i] = m68k_get_reg(nullptr, M68K_REG_D0 + i);
  got[15] = m68k_get_reg(nullptr, M68K_REG_USP);
  got[16] = m68k_get_reg(nullptr, M68K_REG_ISP);
  got[17] = m68k_get_reg(nullptr, M68K_REG_SR);
  got[18] = m68k_get_reg(nullptr, M68K_REG_PC);
  for (int i = 0; i < 19; ++i) {
    uint32_t mask = i == 17 ? t.sr_mask : 0xFFFFFFFF;
    if ((got[i] & mask) != (t.out[i] & mask))
      diff << " " << REG_NAMES[i] << "=" << got[i] << " want " << t.out[i];
  }
  // Going through a map leaves one expected value per address; if a vector lists an address twice,
  // the last value counts.
  std::map<uint32_t, uint8_t> expected;
  for (auto [a, b] : t.mem_out) expected[a] = b;
  for (auto [a, b] : expected)
    if (g_test_mem[a] != b) diff << " mem[" << a << "]=" << int(g_test_mem[a]) << " want " << int(b);
  // Bytes written that the vector does not list must still hold their initial value.
  std::map<uint32_t, uint8_t> initial;
  for (auto [a, b] : t.mem_in) initial[a] = b;
  for (size_t i = before; i < g_test_written.size(); ++i) {
    uint32_t a = g_test_written[i];
    if (expected.count(a)) continue;
    // A byte the vector does not set up started as zero, thanks to the clearing above. A stray
    // write that leaves the initial value in place is not reported.
    uint8_t want = initial.count(a) ? initial[a] : 0;
    if (g_test_mem[a] != want) diff << " stray write mem[" << a << "]=" << int(g_test_mem[a]);
  }
  return diff.str();
}

// The error code keeps a missing folder from throwing while the test cases are being registered;
// the list is then empty.
std::vector<std::string> vector_files() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(CPU_TESTS_DIR, ec)) {
    std::string n = e.path().filename().string();
    // Cuts the seven characters of the extension; run_file puts them back to build the path.
    if (n.size() > 7 && n.ends_with(".txt.gz")) names.push_back(n.substr(0, n.size() - 7));
  }
  // Directory order is unspecified, so sorting keeps the order of the cases stable.
  std::sort(names.begin(), names.end());
  return names;
}

// The parameter is a vector file's name without folder or extension.
class CpuVectors : public ::testing::TestWithParam<std::string> {
 protected:
  void run_file(bool direct);
};

void CpuVectors::run_file(bool direct) {
  // The core is set up once per process and shared by all cases. No reset is needed between
  // vectors, as each one loads the registers it compares.
  static bool inited = false;
  if (!inited) {
    m68k_init();
    m68k_set_cpu_type(M68K_CPU_TYPE_68020);
    m68k_pulse_reset();
    inited = true;
  }
  m68k_set_instr_hook_callback(nullptr);
  // A null pointer selects the callbacks.
  m68k_set_fast_memory(direct ? g_test_mem : nullptr, TEST_MEM_MASK);
  // Must be on before the first vector runs, since both the stray write check and the cleanup read
  // the log.
  g_test_track_writes = true;
  std::vector<Vector> vectors = parse(read_gz(std::string(CPU_TESTS_DIR) + "/" + GetParam() + ".txt.gz"));
  ASSERT_FALSE(vectors.empty()) << "no vectors in " << GetParam();
  int failed = 0;
  std::string report;
  for (const Vector& t : vectors) {
    std::string d = run_vector(t, direct);
    if (d.empty()) continue;
    // Every failure is counted, but only the first five are described.
    if (++failed <= 5) report += "  " + t.name + ":" + d + "\n";
  }
  g_test_track_writes = false;
  m68k_set_fast_memory(nullptr, 0);
  EXPECT_EQ(failed, 0) << failed << " of " << vectors.size() << " vectors fail; first ones:\n" << report;
}

TEST_P(CpuVectors, AllPass) { run_file(false); }

// The direct-memory path must give exactly the results of the callbacks.
TEST_P(CpuVectors, AllPassWithDirectMemory) { run_file(true); }

std::string param_name(const ::testing::TestParamInfo<std::string>& info) {
  std::string n = info.param;
  std::replace(n.begin(), n.end(), '.', '_');
  return n;
}

INSTANTIATE_TEST_SUITE_P(Files, CpuVectors, ::testing::ValuesIn(vector_files()), param_name);

TEST(CpuVectorFiles, FolderIsPresent) { EXPECT_FALSE(vector_files().empty()) << "no vector files in " << CPU_TESTS_DIR; }

}  // namespace
