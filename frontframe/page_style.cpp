// The web-page styles: defaults, "html.cfg" and the style screen's access.
#include "page_style.h"

#include <cstdio>
#include <cstring>

#include "io/files.h"
#include "vosk/host/host.h"
#include "paths.h"
#include "report.h"
#include "vosk/io/bytes.h"

const char kNoPicture[] = "_No Picture.gif";
PageStyle PageStyles[kPageStyles];

namespace {

constexpr char kConfigFile[] = "html.cfg";
constexpr char kConfigTemp[] = "html.xxx";
constexpr char kVersion[] = "ver7";

bool ValidIndex(int index) { return index >= 0 && index < kPageStyles; }

// N comes from the array itself, so the limit fits the field. snprintf keeps at most N - 1
// characters and ends them with a NUL; a null text empties the field. Bytes after the new NUL keep
// their old content, and PutText keeps those out of the file. The text must not lie inside the
// field, as snprintf allows no overlap.
template <size_t N>
void CopyField(char (&field)[N], const char* text) {
  std::snprintf(field, N, "%s", text ? text : "");
}

void SetColour(uint8_t (&c)[3], uint8_t r, uint8_t g, uint8_t b) {
  c[0] = r;
  c[1] = g;
  c[2] = b;
}

// Red goes in the lowest byte: 127, 23, 75 is 0x7F, 0x17, 0x4B and packs to 0x4B177F.
uint32_t PackColour(const uint8_t (&c)[3]) { return c[0] | (uint32_t)c[1] << 8 | (uint32_t)c[2] << 16; }

// The reverse of PackColour; the casts drop the top eight bits of v, so they are never stored.
void UnpackColour(uint8_t (&c)[3], uint32_t v) {
  c[0] = (uint8_t)v;
  c[1] = (uint8_t)(v >> 8);
  c[2] = (uint8_t)(v >> 16);
}

// The default colours by record: text, background, shaded and lit border;
// a record or a colour not listed keeps what it had.
struct DefaultColours {
  int record;
  int text[3], back[3], shaded[3], lit[3];  // -1: not named
};
// Records 0, 1 and 4 have no row, so a reset leaves their colours as they are.
const DefaultColours kDefaultColours[] = {
    {2, {255, 255, 255}, {0, 123, 163}, {0, 43, 119}, {0, 207, 255}},
    {3, {135, 179, 139}, {0, 27, 0}, {55, 75, 59}, {255, 255, 0}},
    {5, {255, 203, 151}, {-1}, {-1}, {-1}},
    {6, {0, 155, 255}, {-1}, {-1}, {-1}},
    {7, {255, 159, 0}, {-1}, {-1}, {-1}},
    {8, {255, 255, 255}, {-1}, {-1}, {-1}},
    {9, {255, 255, 0}, {0, 83, 143}, {0, 43, 119}, {0, 207, 255}},
    {10, {-1}, {127, 23, 75}, {-1}, {-1}},
};

// A row's {-1} sets just the first number and leaves the other two 0, so the first alone tells
// whether the colour is named.
void ApplyDefault(uint8_t (&c)[3], const int (&v)[3]) {
  if (v[0] >= 0) SetColour(c, (uint8_t)v[0], (uint8_t)v[1], (uint8_t)v[2]);
}

// The caller must have N bytes left at p, as the whole width is copied whatever the text's length.
template <size_t N>
void ReadText(char (&field)[N], const uint8_t* p) {
  std::memcpy(field, p, N);
  field[N - 1] = 0;  // cut at the width when the NUL is missing
}

// Writes exactly N bytes, so the fields after it keep their offsets: "5" in a 64-byte field
// becomes one character and 63 zeros.
template <size_t N>
void PutText(std::string& out, const char (&field)[N]) {
  size_t n = strnlen(field, N);
  out.append(field, n);
  out.append(N - n, '\0');
}

// A text of the file that no screen could have put there: a byte that is
// no character, or in a number or an alignment one that would start or end
// markup (file names may hold any character; the page escapes them).
template <size_t N>
bool Damaged(const char (&field)[N], bool name = false) {
  // Looks no further than the first NUL, so leftovers behind it do not count.
  for (size_t i = 0; i < N && field[i]; ++i) {
    // Unsigned, so that bytes from 128 up pass as characters; as negative values they would fall
    // under the test for less than 32.
    unsigned char c = (unsigned char)field[i];
    if (c < 32 || c == 127) return true;
    if (!name && (c == '<' || c == '>' || c == '"')) return true;
  }
  return false;
}

bool KnownAlign(const char* a) {
  return !*a || std::strcmp(a, "center") == 0 || std::strcmp(a, "left") == 0 || std::strcmp(a, "right") == 0;
}

// What is wrong with a record read from the file; "" when nothing.
std::string Fault(const PageStyle& s, int index) {
  if (Damaged(s.border)) return "its border";
  if (Damaged(s.cellPadding)) return "its cell padding";
  if (Damaged(s.align) || !KnownAlign(s.align)) return "its alignment";
  if (Damaged(s.file, true)) return index == kStylePage ? "its picture folder" : "its picture name";
  // Record 10 keeps a path in this same field, so the plain-name rule is for record 0 alone. An
  // empty name passes.
  if (index == kStylePicture && *s.file && !platform::isPlainName(s.file)) return "its picture name";
  return "";
}

}  // namespace

// Changes memory alone; the file follows at the next SaveHtmlConfig. An index out of range is
// ignored.
void ResetStyle(int index) {
  if (!ValidIndex(index)) return;
  PageStyle& s = PageStyles[index];
  CopyField(s.border, "5");
  CopyField(s.cellPadding, "4");
  CopyField(s.align, "center");
  s.reserved = 1;
  s.fullWidth = 0;
  // The field's default depends on the record. The folder is built from szRunDir at the time of
  // the call with no separator added, so szRunDir must already be set and end in one.
  if (index == kStylePicture)
    CopyField(s.file, "tgsport1.gif");
  else if (index == kStylePage)
    std::snprintf(s.file, sizeof s.file, "%swebpages\\gif", szRunDir);
  else
    CopyField(s.file, "0");
  for (const DefaultColours& d : kDefaultColours) {
    if (d.record != index) continue;
    ApplyDefault(s.textColour, d.text);
    ApplyDefault(s.backColour, d.back);
    ApplyDefault(s.shadedBorderColour, d.shaded);
    ApplyDefault(s.litBorderColour, d.lit);
  }
}

void ResetAllStyles() {
  for (int i = 0; i < kPageStyles; ++i) ResetStyle(i);
}

// Decodes into a local array and copies it out after the last record has passed, so a fault in
// record 10 does not leave records 0 to 9 half replaced. Bytes beyond the 8028 are ignored. fault
// is set for a bad record but not for a wrong size or version, and LoadHtmlConfig relies on that
// difference.
bool ReadHtmlConfig(const uint8_t* bytes, size_t size, PageStyle out[kPageStyles], std::string* fault) {
  if (!bytes || size < kHtmlConfigBytes) return false;
  // The length test refuses "ver7x", whose first four bytes would match. It needs the size test
  // above, since it may look at all 64 header bytes.
  if (strnlen(reinterpret_cast<const char*>(bytes), kHtmlConfigHeaderBytes) != 4 ||
      std::memcmp(bytes, kVersion, 4) != 0)
    return false;
  PageStyle read[kPageStyles];
  for (int i = 0; i < kPageStyles; ++i) {
    // Record 9 starts at 64 + 9 * 724 = 6580. Inside a record the texts take 64 + 64 + 64 + 512 =
    // 704 bytes, four colours of 3 bytes reach 716 and two 4-byte numbers reach 724.
    // PackHtmlConfig must keep the same order.
    const uint8_t* p = bytes + kHtmlConfigHeaderBytes + (size_t)i * kPageStyleBytes;
    PageStyle& s = read[i];
    ReadText(s.border, p + 0);
    ReadText(s.cellPadding, p + 64);
    ReadText(s.align, p + 128);
    ReadText(s.file, p + 192);
    std::memcpy(s.backColour, p + 704, 3);
    std::memcpy(s.shadedBorderColour, p + 707, 3);
    std::memcpy(s.litBorderColour, p + 710, 3);
    std::memcpy(s.textColour, p + 713, 3);
    s.reserved = GetLe32(p + 716);
    s.fullWidth = GetLe32(p + 720);
    // Must come after ReadText has ended the texts, because KnownAlign compares them with strcmp.
    std::string what = Fault(s, i);
    if (!what.empty()) {
      if (fault) *fault = "record " + std::to_string(i) + ", " + what;
      return false;
    }
  }
  // The size is taken from read; out is a pointer here, and its sizeof would be that of a pointer.
  std::memcpy(out, read, sizeof read);
  return true;
}

// Appends field by field, so the file does not depend on how the compiler lays out PageStyle. The
// result is 64 + 11 * 724 = 8028 bytes.
std::string PackHtmlConfig(const PageStyle styles[kPageStyles]) {
  std::string out(kVersion, 4);
  // The first of these 60 zeros is the NUL that ReadHtmlConfig wants right after the version.
  out.append(kHtmlConfigHeaderBytes - 4, '\0');
  for (int i = 0; i < kPageStyles; ++i) {
    const PageStyle& s = styles[i];
    PutText(out, s.border);
    PutText(out, s.cellPadding);
    PutText(out, s.align);
    PutText(out, s.file);
    out.append(reinterpret_cast<const char*>(s.backColour), 3);
    out.append(reinterpret_cast<const char*>(s.shadedBorderColour), 3);
    out.append(reinterpret_cast<const char*>(s.litBorderColour), 3);
    out.append(reinterpret_cast<const char*>(s.textColour), 3);
    PutLe32(out, s.reserved);
    PutLe32(out, s.fullWidth);
  }
  return out;
}

void LoadHtmlConfig() {
  uint8_t bytes[kHtmlConfigBytes];
  // Stays 0 when the file cannot be opened, so ReadHtmlConfig returns before it looks at the
  // unfilled buffer.
  size_t n = 0;
  if (FILE* f = platform::openFile(kConfigFile, "rb")) {
    n = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
  }
  // A missing, short or other file gives the defaults, without a message;
  // a damaged one is refused with what is wrong in it.
  std::string fault;
  if (ReadHtmlConfig(bytes, n, PageStyles, &fault)) return;
  ResetAllStyles();
  if (!fault.empty()) {
    std::string text = "\"html.cfg\" is damaged (" + fault + ") and is not used.\n\nThe default web page styles are used instead.";
    MyMessageBox(hwndApp, text.c_str(), "*** Web Page Styles ***", MB_OK);
  }
}

// Writes the whole file under a temporary name first, so "html.cfg" keeps its old content until
// updateFile replaces it. A failure gives no message.
void SaveHtmlConfig() {
  std::string bytes = PackHtmlConfig(PageStyles);
  FILE* f = platform::openFile(kConfigTemp, "wb");
  if (!f) return;
  bool whole = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that it runs even after a short write; buffered bytes may also fail to
  // reach the disk only here.
  whole = std::fclose(f) == 0 && whole;
  // An incomplete temporary file never gets as far as updateFile, and is removed, as it is when
  // the replacing fails.
  if (!whole || !updateFile(kConfigTemp, kConfigFile)) platform::removeFile(kConfigTemp);
}

// ---- access ----------------------------------------------------------------------

namespace {
// The one range check behind the accessors by index: null makes a getter give "" or 0 and a setter
// do nothing.
PageStyle* At(int index) { return ValidIndex(index) ? &PageStyles[index] : nullptr; }
}  // namespace

// The pointer leads into PageStyles, so a later set, reset or load changes the text behind it.
const char* GetBorder(int index) { return At(index) ? At(index)->border : ""; }
void SetBorder(int index, const char* text) {
  if (PageStyle* s = At(index)) CopyField(s->border, text);
}
const char* GetCellPadding(int index) { return At(index) ? At(index)->cellPadding : ""; }
void SetCellPadding(int index, const char* text) {
  if (PageStyle* s = At(index)) CopyField(s->cellPadding, text);
}
const char* GetAlign(int index) { return At(index) ? At(index)->align : ""; }
// Unlike SetBorder, which cuts a long text and takes null as empty, this keeps the old alignment
// in both cases.
void SetAlign(int index, const char* text) {
  PageStyle* s = At(index);
  if (s && text && std::strlen(text) < sizeof s->align) CopyField(s->align, text);
}
uint32_t GetBackColour(int index) { return At(index) ? PackColour(At(index)->backColour) : 0; }
void SetBackColour(int index, uint32_t colour) {
  if (PageStyle* s = At(index)) UnpackColour(s->backColour, colour);
}
uint32_t GetShadedBorderColour(int index) { return At(index) ? PackColour(At(index)->shadedBorderColour) : 0; }
void SetShadedBorderColour(int index, uint32_t colour) {
  if (PageStyle* s = At(index)) UnpackColour(s->shadedBorderColour, colour);
}
uint32_t GetLitBorderColour(int index) { return At(index) ? PackColour(At(index)->litBorderColour) : 0; }
void SetLitBorderColour(int index, uint32_t colour) {
  if (PageStyle* s = At(index)) UnpackColour(s->litBorderColour, colour);
}
uint32_t GetTextColour(int index) { return At(index) ? PackColour(At(index)->textColour) : 0; }
void SetTextColour(int index, uint32_t colour) {
  if (PageStyle* s = At(index)) UnpackColour(s->textColour, colour);
}
uint32_t GetFullWidth(int index) { return At(index) ? At(index)->fullWidth : 0; }
void SetFullWidth(int index, uint32_t on) {
  if (PageStyle* s = At(index)) s->fullWidth = on;
}

namespace {
// The index is not checked, so callers must pass a valid one. Null counts as length 0; 256
// characters are stored, while 257 give the bad text in place of the old one.
void SetFileText(int index, const char* text, const char* bad) {
  size_t n = text ? std::strlen(text) : 0;
  CopyField(PageStyles[index].file, n >= 1 && n <= 256 ? text : bad);
}
}  // namespace

const char* GetPictureName() { return PageStyles[kStylePicture].file; }
void SetPictureName(const char* name) { SetFileText(kStylePicture, name, "Bad file name"); }
const char* GetPictureFolder() { return PageStyles[kStylePage].file; }
void SetPictureFolder(const char* folder) { SetFileText(kStylePage, folder, "Bad path"); }

// ---- test page ---------------------------------------------------------------------

namespace {
// Made at the first call and kept, so repeated test pages go through the same printer.
ReportPrinter& TestPagePrinter() {
  static ReportPrinter printer;
  return printer;
}
}  // namespace

// Headings come before the table, and its two rows have eight cells each so that the columns
// match.
void BuildTestPage() {
  ReportPrinter& r = TestPagePrinter();
  r.SetTitle("Your Stats", 0);
  r.AddHeading1("Main Heading");
  r.AddHeading2("Secondary Heading");
  r.BeginTable();
  r.AddTableHeading1("Main Table Heading");
  r.AddTableHeading2("Secondary Table Heading");
  r.BeginRow();
  for (const char* c : {"*$", "C", "o", "l", "u", "m", "n", "s"}) r.AddCell(c);
  r.EndRow();
  r.BeginRow();
  for (const char* c : {"Rows", "-", "D", "a", "t", "a", "-", "-"}) r.AddCell(c);
  r.EndRow();
  r.EndTable();
  r.EndReport();
}
