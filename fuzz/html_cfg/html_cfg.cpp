// Any bytes as "html.cfg": the styles are taken only from a whole "ver7"
// file, every text ends inside its field, and a page written with them
// keeps the report's texts escaped.
#include <cstdint>
#include <cstring>
#include <string>

#include "frame/page_style.h"
#include "frame/report.h"
#include "frame/report_files.h"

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
    // The styles are the user's own and go in as they are; without a '<'
    // in them, none reaches the page from the report's texts either.
    bool styleMarkup = false;
    for (const PageStyle& st : styles)
      for (const char* t : {st.border, st.cellPadding, st.align, st.file}) styleMarkup |= std::strchr(t, '<') != nullptr;
    if (!styleMarkup) check(page.find("<t>") == std::string::npos && page.find("<c>") == std::string::npos);
  }
  return 0;
}
