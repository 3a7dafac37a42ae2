// Instruction lengths, names and registers against binutils' objdump for the 68020. Every first
// word from $0000 to $EFFF is laid out once per extension-word filler, each instruction directly
// after the previous one as long as our disassembler says it is; objdump then decodes the same bytes from the start, and every
// instruction must begin exactly where we placed it, end where the next one begins, and carry the
// same mnemonic and registers.
//
// Excluded: the F-line words $F000-$FFFF. This CPU has no coprocessor, so every F-line word raises
// the line-1111 exception by itself and is shown as a 2-byte dc.w, while objdump decodes many of them
// as 68881/68851 instructions with extension words. Also $4AFD, which objdump shows as "swbeg.l",
// an assembler's switch-table marker; to a 68020 it is an illegal word like any other.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "disasm_memory.h"

extern char** environ;

namespace {

// Extension words after each first word. The fixed fillers pick the formats that change a length:
// brief index words, full-format words with null, word and long base displacements, pre- and
// post-indexed memory indirection with each outer displacement size, suppressed base and index,
// reserved I/IS combinations, and the bits that make mul/div, bit-field, cmp2/chk2, cas and moves
// extension words valid or not. The random fillers catch the rest.
constexpr uint16_t k_fillers[] = {0x0000, 0x0123, 0x0131, 0x01A2, 0x0166, 0x0175, 0x0104,
                                  0x0107, 0x01F3, 0x0800, 0x0C05, 0x8000, 0xFFFF};
constexpr unsigned k_filler_count = sizeof k_fillers / sizeof k_fillers[0];
constexpr unsigned k_random_rounds = 2;
constexpr unsigned k_ext_words = 10;  // the longest instruction is 11 words
constexpr unsigned k_max_reports = 40;

struct Placed {
  uint32_t offset;
  unsigned length;
};

// objdump's decoding: instruction addresses in ascending order, with the text of each line.
struct Decoded {
  std::vector<uint32_t> address;
  std::vector<std::string> text;
};

std::string temp_path(const char* name) {
  const char* dir = getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/vdr_disasm_" + std::to_string(getpid()) + "_" +
         name;
}

// Runs objdump over the image file.
Decoded run_objdump(const std::string& image_path) {
  Decoded decoded;
  std::string out_path = temp_path("objdump.txt");
  std::vector<std::string> args = {M68K_OBJDUMP, "-b", "binary", "-m", "m68k:68020", "-D",
                                   "--no-show-raw-insn", image_path};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << M68K_OBJDUMP;
    return decoded;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "objdump failed";
  std::ifstream in(out_path);
  std::string line;
  while (std::getline(in, line)) {
    // "   1c:\tmovel %a0@(0,%d0:w),%d0"
    size_t colon = line.find(":\t");
    if (colon == std::string::npos) continue;
    char* end = nullptr;
    unsigned long address = strtoul(line.c_str(), &end, 16);
    if (end != line.c_str() + colon) continue;
    decoded.address.push_back(static_cast<uint32_t>(address));
    decoded.text.push_back(line.substr(colon + 2));
  }
  remove(out_path.c_str());
  return decoded;
}

// A random extension word, never an F-line word: the words after an instruction we reject are
// decoded as instructions of their own, and F-line words are not compared (see above).
uint16_t random_ext_word(std::mt19937& rng) {
  uint16_t w = static_cast<uint16_t>(rng());
  return (w & 0xF000) == 0xF000 ? static_cast<uint16_t>(w & 0x7FFF) : w;
}

// Lays out one first word with its extension words at `pos` and disassembles from there. An
// instruction we reject for its extension words has read bytes beyond its 2-byte length; those bytes
// must reach objdump unchanged, so decoding continues through them (and through nops laid after
// them) until every byte read has been consumed. Returns the address after the last instruction.
uint32_t place(uint32_t pos, const std::vector<uint16_t>& words, std::vector<Placed>& placed) {
  g_dmem.put_words(pos, words);
  g_dmem.put_words(pos + 2 * static_cast<uint32_t>(words.size()),
                   std::vector<uint16_t>(k_ext_words + 2, 0x4E71));
  uint32_t need = pos + 2;
  while (pos < need) {
    g_dmem.forget_reads();
    unsigned length = 0;
    std::string text = disasm_at(pos, length);
    EXPECT_GE(g_dmem.lowest_read, pos) << text;
    EXPECT_LT(g_dmem.highest_read, pos + 22) << text;
    need = std::max(need, g_dmem.highest_read + 1);
    placed.push_back({pos, length});
    pos += length;
  }
  return pos;
}

std::string describe(const Placed& p) {
  char words[40];
  snprintf(words, sizeof words, "%02x%02x %02x%02x %02x%02x %02x%02x", g_dmem.bytes[p.offset],
           g_dmem.bytes[p.offset + 1], g_dmem.bytes[p.offset + 2], g_dmem.bytes[p.offset + 3],
           g_dmem.bytes[p.offset + 4], g_dmem.bytes[p.offset + 5], g_dmem.bytes[p.offset + 6],
           g_dmem.bytes[p.offset + 7]);
  unsigned length = 0;
  std::string text = disasm_at(p.offset, length);
  return std::string("words ") + words + ": we say \"" + text + "\", " + std::to_string(length) +
         " bytes";
}

bool is_name_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// "d3" -> 3, "a2" -> 10, anything else -> -1.
int register_number(const std::string& name) {
  if (name.size() != 2 || (name[0] != 'd' && name[0] != 'a') || name[1] < '0' || name[1] > '7') return -1;
  return (name[0] == 'a' ? 8 : 0) + (name[1] - '0');
}

// Appends a register name; the second end of a range "d4-a1" adds every register up to it.
void add_register(std::vector<std::string>& regs, const std::string& name, bool range_end) {
  int last = register_number(name);
  int first = range_end && !regs.empty() ? register_number(regs.back()) : -1;
  if (first < 0 || last <= first) {
    regs.push_back(name);
    return;
  }
  for (int r = first + 1; r <= last; ++r) regs.push_back(std::string(1, r < 8 ? 'd' : 'a') + char('0' + (r & 7)));
}

// The register names in our operands, in order ("d0", "a7", "pc", "sr", "vbr", ...).
std::vector<std::string> our_registers(const std::string& text) {
  std::vector<std::string> regs;
  size_t i = text.find(' ');
  while (i < text.size()) {
    char c = text[i];
    if (!is_name_char(c) || c == 'w' || c == 'l' || (c >= '0' && c <= '9') || text[i - 1] == '$') {
      // not a register: punctuation, a size letter, or a number
      size_t j = i + 1;
      if (is_name_char(c)) while (j < text.size() && is_name_char(text[j])) ++j;
      i = j;
      continue;
    }
    size_t j = i;
    while (j < text.size() && is_name_char(text[j])) ++j;
    std::string name = text.substr(i, j - i);
    if (j + 1 < text.size() && text[j] == '.') {  // an index register "d0.w*4" becomes "d0:w:4"
      name += std::string(":") + text[j + 1];
      j += 2;
      if (j + 1 < text.size() && text[j] == '*') {
        name += std::string(":") + text[j + 1];
        j += 2;
      }
    }
    add_register(regs, name, text[i - 1] == '-');
    i = j;
  }
  return regs;
}

// The register names in objdump's operands, with a6 and a7 for %fp and %sp. Control registers we
// do not name (68040 and ColdFire ones, shown by us as numbers) are left out.
std::vector<std::string> objdump_registers(const std::string& text) {
  static const std::vector<std::string> k_named = {"pc", "zpc", "sr", "ccr", "usp", "vbr", "sfc",
                                                    "dfc", "cacr", "caar", "msp", "isp"};
  std::vector<std::string> regs;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    size_t j = i + 1;
    while (j < text.size() && is_name_char(text[j])) ++j;
    std::string name = text.substr(i + 1, j - i - 1);
    if (name == "fp") name = "a6";
    if (name == "sp") name = "a7";
    bool known = register_number(name) >= 0 ||
                 std::find(k_named.begin(), k_named.end(), name) != k_named.end();
    while (j + 1 < text.size() && text[j] == ':' && is_name_char(text[j + 1])) {  // "%d0:w:4"
      name += text.substr(j, 2);
      j += 2;
    }
    if (known) add_register(regs, name, i > 0 && text[i - 1] == '-');
    i = j - 1;
  }
  return regs;
}

// Our mnemonic in objdump's spelling: no dots, ".short" for dc.w, "dbf" for dbra, and "divull"/
// "divsll" for the 32-bit quotient form divu.l/divs.l <ea>,Dq (encoded with Dr = Dq).
std::string objdump_spelling(const std::string& ours) {
  size_t space = ours.find(' ');
  std::string name = ours.substr(0, space);
  name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
  if (name == "dcw") return ".short";
  if (name == "dbra") return "dbf";
  if ((name == "divul" || name == "divsl") && ours.find(':') == std::string::npos) return name + "l";
  return name;
}

// The instruction objdump found at the same place with the same length must have the same name and
// name the same registers in the same order (register lists expanded, index registers with their
// size and scale).
// One known difference: objdump decodes subq.b #n,An, which a 68020 does not have (no byte
// operations on address registers); we show dc.w, with the same length.
bool same_instruction(const Placed& p, const std::string& objdump_text) {
  unsigned length = 0;
  std::string our_text = disasm_at(p.offset, length);
  std::string ours = objdump_spelling(our_text);
  std::string theirs = objdump_text.substr(0, objdump_text.find(' '));
  if (ours == ".short" && theirs == "subqb") {
    std::string dest = objdump_text.substr(objdump_text.find(',') + 1);
    if (dest.rfind("%a", 0) == 0 || dest == "%fp" || dest == "%sp") return true;
  }
  if (ours != theirs) return false;
  std::vector<std::string> our_regs = our_registers(our_text);
  std::vector<std::string> their_regs = objdump_registers(objdump_text);
  // divu.l/divs.l <ea>,Dq: objdump names Dq twice, as the remainder and the quotient register.
  if ((ours == "divull" || ours == "divsll") && their_regs.size() == our_regs.size() + 1)
    their_regs.pop_back();
  return our_regs == their_regs;
}

TEST(DisassemblerObjdump, LengthsNamesAndRegistersAgreeForEveryFirstWord) {
  std::vector<Placed> placed;
  placed.reserve(1u << 20);
  std::mt19937 rng(68020);
  uint32_t pos = 0;
  for (unsigned round = 0; round < k_filler_count + k_random_rounds; ++round) {
    for (uint32_t op = 0; op < 0xF000; ++op) {
      if (op == 0x4AFD) continue;  // see above
      std::vector<uint16_t> words = {static_cast<uint16_t>(op)};
      for (unsigned i = 0; i < k_ext_words; ++i)
        words.push_back(round >= k_filler_count ? random_ext_word(rng) : k_fillers[round]);
      pos = place(pos, words, placed);
    }
  }
  g_dmem.put_words(pos, std::vector<uint16_t>(k_ext_words + 2, 0x4E71));  // nothing runs off the end

  std::string image_path = temp_path("image.bin");
  {
    std::ofstream out(image_path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(g_dmem.bytes.data()), pos + 2 * (k_ext_words + 2));
  }
  Decoded decoded = run_objdump(image_path);
  remove(image_path.c_str());
  ASSERT_FALSE(decoded.address.empty());

  // After a disagreement the two decodings run apart for a few instructions; checking resumes at
  // the first instruction objdump decodes at our address again.
  unsigned reports = 0;
  for (size_t k = 0; k < placed.size() && reports < k_max_reports; ++k) {
    const Placed& p = placed[k];
    auto here = std::lower_bound(decoded.address.begin(), decoded.address.end(), p.offset);
    bool found = here != decoded.address.end() && *here == p.offset &&
                 here + 1 != decoded.address.end();
    size_t i = static_cast<size_t>(here - decoded.address.begin());
    if (found && here[1] == p.offset + p.length) {
      if (same_instruction(p, decoded.text[i])) continue;
      ++reports;
      ADD_FAILURE() << describe(p) << "; objdump says \"" << decoded.text[i] << "\"";
      continue;
    }
    ++reports;
    ADD_FAILURE() << describe(p) << "; objdump says "
                  << (!found ? std::string("no instruction begins here")
                             : "\"" + decoded.text[i] + "\", " +
                                   std::to_string(here[1] - p.offset) + " bytes");
    while (k + 1 < placed.size() &&
           !std::binary_search(decoded.address.begin(), decoded.address.end(), placed[k + 1].offset))
      ++k;
  }
}

}  // namespace
