// Reader of the resource-fork description. A malformed line is never guessed at: it stops the build
// with its file and line, so a typo cannot put a wrong resource into a game folder.
#include "tools/rsrc_description.h"

#include <cstdlib>
#include <cstring>

#include "core/resource_fork.h"

namespace {

// Turns description text into DescribedResource records, and those records into the bytes of a
// fork. parse_description cuts the text into lines and wraps each in a Cursor, whose index the
// helpers move forward as parse_line consumes the type, the ID and the key=value pairs. A failure
// leaves its message in the Cursor and travels back as false, and parse_description then adds the
// file and line number. The Cursor refers to the line without copying it, so the line must outlive
// it.
struct Cursor {
  const std::string& s;
  size_t i;
  std::string err;

  bool end() const { return i >= s.size(); }
  void skip_blanks() {
    while (!end() && (s[i] == ' ' || s[i] == '\t')) i++;
  }
  // The first message is kept, and the false result lets a caller record an error and return in
  // one statement.
  bool fail(const std::string& msg) {
    if (err.empty()) err = msg;
    return false;
  }
};

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A double-quoted text with its escapes; the cursor stands on the opening quote.
bool quoted(Cursor& c, std::string* out) {
  if (c.end() || c.s[c.i] != '"') return c.fail("expected a quoted text");
  c.i++;
  out->clear();
  while (!c.end() && c.s[c.i] != '"') {
    char ch = c.s[c.i++];
    if (ch != '\\') {
      out->push_back(ch);
      continue;
    }
    // A backslash at the very end of the line leaves the loop here, so the check below reports the
    // text as unterminated.
    if (c.end()) break;
    char e = c.s[c.i++];
    switch (e) {
      case '"': out->push_back('"'); break;
      case '\\': out->push_back('\\'); break;
      case 'n': out->push_back('\n'); break;
      case 'r': out->push_back('\r'); break;
      case 'x': {
        // Each digit is bounds-checked before it is read, and the cursor moves past the pair only
        // once both are valid: \x41 gives 4 * 16 + 1 = 65.
        int hi = c.i < c.s.size() ? hex_value(c.s[c.i]) : -1;
        int lo = c.i + 1 < c.s.size() ? hex_value(c.s[c.i + 1]) : -1;
        if (hi < 0 || lo < 0) return c.fail("\\x needs two hex digits");
        out->push_back(char(hi * 16 + lo));
        c.i += 2;
        break;
      }
      default: return c.fail(std::string("unknown escape \\") + e);
    }
  }
  if (c.end()) return c.fail("unterminated quoted text");
  c.i++;
  return true;
}

// A bare word: everything up to the next blank.
std::string word(Cursor& c) {
  size_t start = c.i;
  while (!c.end() && c.s[c.i] != ' ' && c.s[c.i] != '\t') c.i++;
  return c.s.substr(start, c.i - start);
}

// Takes decimal, or hex after a '$', so "$ff" gives 255. The result is stored only on success.
bool parse_int(const std::string& w, long min, long max, long* v) {
  if (w.empty()) return false;
  char* endp = nullptr;
  long n;
  if (w[0] == '$') {
    // strtol would accept a sign of its own after the '$', so "$-5" has to be refused beforehand.
    if (w.size() == 1 || w[1] == '-' || w[1] == '+') return false;
    n = strtol(w.c_str() + 1, &endp, 16);
  } else {
    n = strtol(w.c_str(), &endp, 10);
  }
  // Leftover characters such as the "x" in "12x" fail here. On overflow strtol returns the extreme
  // long value, which falls outside the ranges the callers pass.
  if (*endp != '\0' || n < min || n > max) return false;
  *v = n;
  return true;
}

bool read_file(const std::string& path, std::vector<uint8_t>* out) { return fork_read_file(path.c_str(), out) == 0; }

bool parse_line(Cursor& c, const std::string& base_dir, DescribedResource* r) {
  // The subtraction cannot wrap because parse_description calls this only with the cursor before
  // the line's end.
  if (c.s.size() - c.i < 6 || c.s[c.i] != '\'' || c.s[c.i + 5] != '\'')
    return c.fail("the type must be four characters in single quotes");
  r->type = 0;
  // The first character ends up in the highest byte, so 'ABCD' becomes 0x41424344.
  for (int k = 1; k <= 4; k++) r->type = (r->type << 8) | uint8_t(c.s[c.i + k]);
  c.i += 6;
  c.skip_blanks();
  long id;
  std::string id_word = word(c);
  // parse_int would read a '$' as hex, so that form is turned away first.
  if (id_word.empty() || id_word[0] == '$' || !parse_int(id_word, -32768, 32767, &id))
    return c.fail("the ID must be a signed decimal number from -32768 to 32767");
  r->id = int32_t(id);
  r->attributes = 0;
  bool has_source = false, has_name = false, has_attrs = false;
  for (c.skip_blanks(); !c.end(); c.skip_blanks()) {
    if (has_source) return c.fail("nothing may follow the source");
    // The search does not stop at blanks: a space before the '=' becomes part of the key, which is
    // then reported as unknown.
    size_t eq = c.s.find('=', c.i);
    if (eq == std::string::npos) return c.fail("expected key=value, found '" + word(c) + "'");
    std::string key = c.s.substr(c.i, eq - c.i);
    c.i = eq + 1;
    std::string text;
    if (key == "name") {
      if (has_name) return c.fail("name given twice");
      if (!quoted(c, &text)) return false;
      // The limit lets the length fit the single byte that build_described_fork puts before the
      // name.
      if (text.size() > 255) return c.fail("the name is longer than 255 characters");
      r->name = text;
      has_name = true;
    } else if (key == "attrs") {
      if (has_attrs) return c.fail("attrs given twice");
      long a;
      if (!parse_int(word(c), 0, 255, &a)) return c.fail("attrs must be a number from 0 to 255 (decimal or $hex)");
      r->attributes = uint32_t(a);
      has_attrs = true;
    } else if (key == "file") {
      std::string path = word(c);
      if (path.empty()) return c.fail("file= needs a path");
      if (path[0] != '/') path = base_dir + "/" + path;
      if (!read_file(path, &r->data)) return c.fail("cannot read " + path);
      has_source = true;
    } else if (key == "hex") {
      std::string digits = word(c);
      // An empty hex= passes and describes a resource with no data.
      if (digits.size() % 2) return c.fail("hex= needs an even number of digits");
      r->data.clear();
      for (size_t k = 0; k < digits.size(); k += 2) {
        int hi = hex_value(digits[k]), lo = hex_value(digits[k + 1]);
        if (hi < 0 || lo < 0) return c.fail("hex= holds a character that is no hex digit");
        r->data.push_back(uint8_t(hi * 16 + lo));
      }
      has_source = true;
    } else if (key == "pstr" || key == "text") {
      if (!quoted(c, &text)) return false;
      r->data.clear();
      if (key == "pstr") {
        if (text.size() > 255) return c.fail("pstr= text is longer than 255 characters");
        // pstr="Hi" becomes the bytes 02 48 69.
        r->data.push_back(uint8_t(text.size()));
      }
      r->data.insert(r->data.end(), text.begin(), text.end());
      has_source = true;
    } else {
      return c.fail("unknown key '" + key + "'");
    }
    // A bare word already ends at a blank, so this catches text glued to a closing quote, as in
    // name="A"attrs=1.
    if (!c.end() && c.s[c.i] != ' ' && c.s[c.i] != '\t') return c.fail("expected a blank after a value");
  }
  if (!has_source) return c.fail("missing source (file=, hex=, pstr= or text=)");
  return true;
}

}  // namespace

int parse_description(const std::string& text, const std::string& base_dir, const std::string& where,
                      std::vector<DescribedResource>* out, std::string* error) {
  out->clear();
  size_t pos = 0;
  for (int line_no = 1; pos <= text.size(); line_no++) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    // Going one past the size ends the loop after the last line, even when that line has no
    // newline.
    pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Cursor c{line, 0, {}};
    c.skip_blanks();
    if (c.end() || line[c.i] == '#') continue;
    DescribedResource r;
    bool ok = parse_line(c, base_dir, &r);
    if (ok) {
      // A type and ID pair must be unique in the description; the same ID under another type is
      // accepted.
      for (const DescribedResource& o : *out)
        if (o.type == r.type && o.id == r.id) ok = c.fail("this type and ID were already described");
    }
    if (!ok) {
      *error = where + ":" + std::to_string(line_no) + ": " + c.err;
      return -1;
    }
    out->push_back(std::move(r));
  }
  return 0;
}

// The items point into the data of res instead of copying it, so res must stay unchanged until
// fork_build returns. Names must be at most 255 bytes, which parse_line ensures.
int build_described_fork(const std::vector<DescribedResource>& res, std::vector<uint8_t>* out) {
  std::vector<ForkItem> items(res.size());
  for (size_t i = 0; i < res.size(); i++) {
    ForkItem& it = items[i];
    it = ForkItem{};
    it.type = res[i].type;
    it.id = res[i].id;
    it.name[0] = uint8_t(res[i].name.size());
    memcpy(it.name + 1, res[i].name.data(), res[i].name.size());
    it.attributes = res[i].attributes;
    it.data = res[i].data.data();
    it.length = uint32_t(res[i].data.size());
  }
  return fork_build(items.data(), items.size(), 0, out);
}
