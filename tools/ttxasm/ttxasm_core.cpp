/*
 * Translates scene scripts between text and a stream of 16-bit words, low byte first, with one
 * table of opcode names serving both directions. The low four bits of an opcode fix its argument
 * form: 0 to 7 count plain words, 15 means one string, or a counted point list for 0xAF1F and
 * 0xAF2F, and 8 to 14 are refused. Assembling takes each line through the word splitter, the
 * opcode lookup and the number parser; disassembling walks the same layout and checks the bytes
 * left before it reads them.
 */
#include "ttxasm_core.h"
#include "vosk/io/bytes.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace ttxasm {

namespace {

struct Name {
  uint16_t op;
  const char* name;
};
// The instructions the scripts use, by name.
constexpr Name kNames[] = {
    {0x0FF0, "end"},       {0x0020, "show"},       {0x0080, "freeshapes"}, {0x00C0, "freeblock"},
    {0x0110, "finish"},    {0x0500, "suspend"},    {0x0510, "resume"},     {0x1021, "delay"},
    {0x1051, "shapeslot"}, {0x1101, "mark"},       {0x1111, "state"},      {0x1121, "blockslot"},
    {0x1201, "next"},      {0x2002, "colours"},    {0x3003, "call"},       {0x3201, "base"},
    {0x3303, "callbase"},  {0x4004, "clip"},       {0x4204, "toback"},     {0x4214, "saveblock"},
    {0xA002, "pixel"},     {0xA0A4, "line"},       {0xA104, "fill"},       {0xA114, "frame"},
    {0xA504, "shape"},     {0xA514, "shape1"},     {0xA524, "shape2"},     {0xA534, "shape3"},
    {0xA506, "sizedshape"}, {0xA601, "restore"},   {0xB000, "measure"},    {0xB013, "scroll"},
    {0xB606, "blit"},      {0xF01F, "screen"},     {0xF02F, "shapes"},     {0xF05F, "palette"},
};

// Gives null for an opcode outside the table; the disassembler then prints it in hex, a form opOf
// reads back.
const char* nameOf(uint16_t op) {
  for (const Name& n : kNames)
    if (n.op == op) return n.name;
  return nullptr;
}

bool opOf(const std::string& word, uint16_t* op) {
  for (const Name& n : kNames)
    if (word == n.name) return *op = n.op, true;
  // An opcode without a name can be written in hex, so "0x1021" means the same as "delay".
  // Trailing letters and values above 0xFFFF are refused.
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    char* e = nullptr;
    const unsigned long v = std::strtoul(word.c_str() + 2, &e, 16);
    if (*e || v > 0xFFFF) return false;
    *op = (uint16_t)v;
    return true;
  }
  return false;
}

// The words of a line: numbers, names and quoted strings.
bool split(const std::string& line, std::vector<std::string>* out, std::vector<bool>* quoted, std::string* why) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // A quoted string is consumed whole further down, so a ";" inside one never gets here and does
    // not start a comment.
    if (c == ';') break;
    if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
      ++i;
      continue;
    }
    if (c == '"') {
      const size_t close = line.find('"', i + 1);
      if (close == std::string::npos) return *why = "a string without its closing quote", false;
      out->push_back(line.substr(i + 1, close - i - 1));
      // The quotes themselves are dropped, so this flag is all that keeps the string "5" apart
      // from the number 5. Both vectors must grow together.
      quoted->push_back(true);
      i = close + 1;
      continue;
    }
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != ';' && line[j] != ',' && line[j] != '\r')
      ++j;
    out->push_back(line.substr(i, j - i));
    quoted->push_back(false);
    i = j;
  }
  return true;
}

bool number(const std::string& s, int* v) {
  char* e = nullptr;
  // Base 0 accepts decimal, 0x hex and a leading 0 for octal: 16, 0x10 and 020 are the same
  // number.
  const long n = std::strtol(s.c_str(), &e, 0);
  // The range takes in signed and unsigned 16-bit values, so -1 and 65535 both pass. The empty
  // string needs its own test because strtol leaves nothing unread in it.
  if (s.empty() || *e || n < -32768 || n > 65535) return false;
  *v = (int)n;
  return true;
}

}  // namespace

std::vector<uint8_t> Assemble(const std::string& text, std::string* why) {
  std::vector<uint8_t> data;
  int scenes = 0;
  bool open = false, ended = false;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& t) {
    if (why) *why = "line " + std::to_string(lineNo) + ": " + t;
    return std::vector<uint8_t>();
  };
  // Ends the scene in progress, adding the end opcode unless the script wrote its own. It runs
  // before a new scene starts and once more after the last line.
  auto close = [&]() {
    if (open && !ended) PutLe16(data, 0x0FF0);
    open = false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::vector<std::string> w;
    std::vector<bool> q;
    std::string reason;
    if (!split(line, &w, &q, &reason)) return fail(reason);
    if (w.empty()) continue;
    if (w[0] == "scene" && !q[0]) {
      close();
      ++scenes;
      open = true;
      ended = false;
      if (w.size() > 2) return fail("\"scene\" takes at most its number");
      if (w.size() == 2) {
        int n;
        if (!number(w[1], &n)) return fail("a scene number");
        // The file has no field for a scene's number; it travels as an ordinary state instruction
        // at the head of the scene.
        PutLe16(data, 0x1111);
        PutLe16(data, n);
      }
      continue;
    }
    if (!open) return fail("an instruction before the first \"scene\"");
    if (ended) return fail("an instruction after the scene's \"end\"");
    uint16_t op;
    if (q[0] || !opOf(w[0], &op)) return fail("unknown instruction \"" + w[0] + "\"");
    const int nibble = op & 15;
    if (nibble >= 8 && nibble <= 14) return fail("opcode " + w[0] + " has no argument form");
    PutLe16(data, op);
    const size_t given = w.size() - 1;
    if (nibble == 15 && (op == 0xAF1F || op == 0xAF2F)) {
      if (given % 2) return fail("points come in pairs");
      // The stored count is of points, not numbers: four arguments write a count of 2 and then
      // four words.
      PutLe16(data, (int)(given / 2));
      for (size_t i = 1; i < w.size(); ++i) {
        int v;
        if (q[i] || !number(w[i], &v)) return fail("a number, not \"" + w[i] + "\"");
        PutLe16(data, v);
      }
    } else if (nibble == 15) {
      if (given != 1 || !q[1]) return fail(w[0] + " takes one string");
      if (w[1].size() > 63) return fail("a string of at most 63 characters");
      for (char c : w[1]) data.push_back((uint8_t)c);
      data.push_back(0);
      // Keeps the next opcode on an even offset: "ab" and its zero make 3 bytes and get a second
      // zero, "abc" makes 4 and gets none.
      if ((w[1].size() + 1) & 1) data.push_back(0);
    } else {
      // The nibble is the argument count itself: "pixel", 0xA002, takes two.
      if ((int)given != nibble) return fail(w[0] + " takes " + std::to_string(nibble) + " arguments");
      for (size_t i = 1; i < w.size(); ++i) {
        int v;
        if (q[i] || !number(w[i], &v)) return fail("a number, not \"" + w[i] + "\"");
        PutLe16(data, v);
      }
    }
    if (op == 0x0FF0) ended = true;
  }
  close();
  if (scenes == 0) return fail("no scenes");
  // The size goes into a 16-bit header word, which can hold no more than this.
  if (data.size() > 0xFFFF) return fail("more than 65,535 bytes of script");
  std::vector<uint8_t> out;
  PutLe16(out, scenes);
  PutLe16(out, (int)data.size());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::string Disassemble(const std::vector<uint8_t>& file, std::string* why) {
  auto fail = [why](const std::string& t) {
    if (why) *why = t;
    return std::string();
  };
  if (file.size() < 4) return fail("shorter than its header");
  const int scenes = file[0] | file[1] << 8;
  const size_t size = (size_t)(file[2] | file[3] << 8);
  // The subtraction cannot wrap, because a file shorter than 4 bytes was refused above.
  if (size > file.size() - 4) return fail("the data runs past the file");
  const uint8_t* p = file.data() + 4;
  const uint8_t* end = p + size;
  auto word = [&](const uint8_t* at) { return (int)(at[0] | at[1] << 8); };
  std::ostringstream out;
  for (int s = 0; s < scenes; ++s) {
    if (end - p < 2) return fail("scene " + std::to_string(s) + " is missing");
    std::vector<std::string> lines;
    std::string head = "scene";
    bool first = true;
    for (;;) {
      if (end - p < 2) return fail("scene " + std::to_string(s) + " has no end");
      const uint16_t op = (uint16_t)word(p);
      p += 2;
      const int nibble = op & 15;
      if (nibble >= 8 && nibble <= 14) return fail("an invalid opcode " + std::to_string(op));
      std::ostringstream l;
      const char* name = nameOf(op);
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%04X", op);
      l << (name ? name : hex);
      if (nibble == 15 && (op == 0xAF1F || op == 0xAF2F)) {
        if (end - p < 2) return fail("a cut point list");
        const int k = word(p);
        p += 2;
        if (end - p < 4 * k) return fail("a cut point list");
        // Words are printed signed, so 0xFFFF comes out as -1, which the assembler's number parser
        // accepts.
        for (int i = 0; i < 2 * k; ++i, p += 2) l << ' ' << (int16_t)word(p);
      } else if (nibble == 15) {
        std::string str;
        while (p < end && *p) str += (char)*p++;
        if (p >= end) return fail("a string without its end");
        ++p;
        if ((str.size() + 1) & 1) {
          if (p >= end) return fail("a string without its padding");
          ++p;
        }
        // The text form has no escape for a quote, so such a string could not be read back.
        if (str.find('"') != std::string::npos) return fail("a string with a quote");
        l << " \"" << str << '"';
      } else {
        if (end - p < 2 * nibble) return fail("cut arguments");
        for (int i = 0; i < nibble; ++i, p += 2) l << ' ' << (int16_t)word(p);
      }
      // Folds a leading state mark into the "scene N" line, the reverse of the assembler. Its one
      // argument has just been read, so it lies 2 bytes behind p. A later mark in the same scene
      // stays an instruction.
      if (first && op == 0x1111) {
        head = "scene " + std::to_string((int16_t)word(p - 2));
      } else {
        lines.push_back(l.str());
      }
      first = false;
      if (op == 0x0FF0) break;
    }
    // The loop is left only after 0x0FF0 was added as a line, so there is one to remove.
    lines.pop_back();  // the scene's end
    out << head << '\n';
    for (const std::string& l : lines) out << "  " << l << '\n';
  }
  if (p != end) return fail("bytes after the last scene");
  return out.str();
}

}  // namespace ttxasm
