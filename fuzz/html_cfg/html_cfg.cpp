// Any bytes as "html.cfg": the styles are taken only from a whole "ver7"
// file that is not damaged, every text ends inside its field, and a page
// written with them holds the writer's tags alone.
#include <cstdint>
#include <cstring>
#include <string>

#include "frontframe/page_style.h"
#include "frontframe/report.h"
#include "frontframe/report_files.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PageStyle styles[kPageStyles];
  std::memset(styles, 0x5A, sizeof styles);
  PageStyle before[kPageStyles];
  std::memcpy(before, styles, sizeof styles);
  const bool ok = ReadHtmlConfig(data, size, styles);
  if (!ok) {
    check(std::memcmp(before, styles, sizeof styles) == 0);
    return 0;
  }
  check(size >= kHtmlConfigBytes);
  for (const PageStyle& s : styles) {
    check(std::memchr(s.border, 0, sizeof s.border) != nullptr);
    check(std::memchr(s.cellPadding, 0, sizeof s.cellPadding) != nullptr);
    check(std::memchr(s.align, 0, sizeof s.align) != nullptr);
    check(std::memchr(s.file, 0, sizeof s.file) != nullptr);
  }
  // Written and read again, the styles stay as they were read.
  std::string packed = PackHtmlConfig(styles);
  check(packed.size() == kHtmlConfigBytes);
  PageStyle again[kPageStyles];
  check(ReadHtmlConfig(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(), again));
  check(PackHtmlConfig(again) == packed);

  std::memcpy(PageStyles, styles, sizeof styles);
  {
    ReportPrinter r;
    r.SetTitle("<t>", 0);
    r.AddHeading1("a&b");
    r.BeginTable();
    r.BeginRow();
    r.AddCell("<c>");
    r.EndRow();
    r.EndTable();
    r.EndReport();
    std::string page = ReportWebPageBytes(0);
    check(page.find("&lt;t&gt;") != std::string::npos && page.find("&lt;c&gt;") != std::string::npos);
    // Nothing of a file that was taken adds markup or binary bytes to the
    // page: the only tags are the writer's own.
    check(page.find("<t>") == std::string::npos && page.find("<c>") == std::string::npos);
    for (unsigned char c : page) check(c >= 32 || c == '\n');
    for (size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
      static const char* const kTags[] = {"head>", "/head>", "meta ", "title>", "/title>", "body ", "/body>",
                                          "br>", "center>", "/center>", "left>", "/left>", "right>", "/right>",
                                          "table", "/table>", "tr>", "/tr>", "td", "/td>", "th", "/th>",
                                          "h1>", "/h1>", "h2>", "/h2>", "font color=#", "p>", "hr>", "pre>",
                                          "/pre>", "h3>", "/h3>"};
      bool known = false;
      for (const char* t : kTags) known |= page.compare(at + 1, std::strlen(t), t) == 0;
      check(known);
    }
  }
  return 0;
}
