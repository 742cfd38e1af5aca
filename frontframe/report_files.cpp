// The text-file and web-page writers of the report buffer.
#include "report_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "io/files.h"
#include "vosk/host/host.h"
#include "page_style.h"
#include "paths.h"
#include "report.h"

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  // The byte count is passed along, so the contents may hold zero bytes, as a copied picture does.
  // The result is the platform call's own, and the callers that write reports turn false into a
  // message box.
  return platform::writeWholeFile(path.c_str(), bytes.data(), bytes.size());
}

namespace {

std::string FileName() {
  char name[260];
  // The title may hold characters a file name cannot, so it is cleaned here once. The text file
  // and the web page share this result and differ only in folder and extension.
  ReportFileName(ReportFilesName().c_str(), name, sizeof name);
  return name;
}

// The path is shown as this machine names it.
void CouldNotPrint(const std::string& path) {
  std::string text = "Could not print to\n\n" + platform::hostPath(path.c_str()) +
                     ".\n\nIf the path does not exist, you will need to create it.";
  MyMessageBox(hwndApp, text.c_str(), "*** Printing Problem ***", MB_OK);
}

// A blank cell holds the marker text, because an empty slot would end the row early. Both writers
// must test for it before writing a cell, or "*$" would appear in the output.
bool IsBlankCell(const char* text) { return std::strcmp(text, kBlankCellMarker) == 0; }

// League texts cannot add markup to a page, in its text or in a quoted
// attribute; control bytes have no place in either.
std::string Escaped(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    switch (*p) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        // The cast matters: where char is signed, a Latin-1 letter such as 0xE9 is negative and
        // would fail the test against 32. Bytes from 128 up pass unchanged, and tabs and line
        // breaks are dropped.
        if ((unsigned char)*p >= 32 && *p != 127) out += *p;
        break;
    }
  }
  return out;
}

// A style's number ("5", "12") as it may stand in a tag; anything else is
// taken as none.
std::string Number(const char* text) {
  size_t n = std::strlen(text);
  // One to four digits are accepted: "12" comes back as it is, while "", "12345", "-1" and "5px"
  // all give "". The text goes unquoted into a tag, so nothing but digits may pass.
  if (n == 0 || n > 4) return "";
  for (size_t i = 0; i < n; ++i)
    if (text[i] < '0' || text[i] > '9') return "";
  return text;
}

std::string Hex(const uint8_t (&c)[3]) {
  char t[8];
  // Six upper-case digits in array order, so {255, 128, 0} gives "FF8000". With the closing zero
  // that is seven bytes of the eight.
  std::snprintf(t, sizeof t, "%02X%02X%02X", c[0], c[1], c[2]);
  return t;
}

// True for a number that deserves an attribute. Empty or malformed text and "0" all count as not
// set, and the attribute is then left out of the tag.
bool Set(const char* text) { return !Number(text).empty() && std::strcmp(text, "0") != 0; }

// Only the three alignments become an element; another text is centred.
std::string Align(int r) {
  // The result serves both as an element name and, through AlignQuoted, as an attribute value.
  // Callers that open an element with it must close it with the same style's alignment.
  const char* a = PageStyles[r].align;
  for (const char* known : {"center", "left", "right"})
    if (std::strcmp(a, known) == 0) return a;
  return "center";
}
std::string AlignQuoted(int r) { return std::string("\"").append(Align(r)).append("\""); }
std::string Font(int r) { return "<font color=#" + Hex(PageStyles[r].textColour) + ">"; }

std::string TableTag(int r) {
  const PageStyle& s = PageStyles[r];
  std::string t = "    <table";
  if (s.fullWidth) t += " width=100%";
  // The two border colours are written only along with a border width. A style without a border
  // leaves out all three attributes.
  if (Set(s.border)) {
    t += " border=" + Number(s.border) + " ";
    t += " bordercolordark=#" + Hex(s.shadedBorderColour) + " ";
    t += " bordercolorlight=#" + Hex(s.litBorderColour) + " ";
  }
  if (Set(s.cellPadding)) t += " cellpadding=" + Number(s.cellPadding) + " ";
  // The first colour byte doubles as a switch: 255 there leaves the background out, whatever the
  // other two bytes hold. The page's own background colour is tested the same way.
  if (s.backColour[0] < 255) t += " bgcolor=#" + Hex(s.backColour);
  return t + ">\n";
}

// The page's folder on this machine: "webpages" for a report, the run
// folder for the test page.
std::string PageFolder(int mode) {
  // The two parts are joined without a separator, so szRunDir has to end with one already.
  return platform::hostPath((std::string(szRunDir) + (mode == 1 ? "" : "webpages")).c_str());
}

// The picture on this machine, "" when no picture is chosen or its name is
// more than a file name.
std::string PictureSource() {
  const char* name = PageStyles[kStylePicture].file;
  // A name that could lead to another folder is refused here, before it is joined to the folder.
  // The folder itself comes from the page style's file field, the name from the picture style's.
  if (!*name || std::strcmp(name, kNoPicture) == 0 || !platform::isPlainName(name)) return "";
  return platform::hostPath((std::string(PageStyles[kStylePage].file) + "\\" + name).c_str());
}

// The picture as the page names it: its path below the page's folder, or
// its name alone for one copied beside the page; so the folder can be
// published as it is. "" for none.
std::string PictureReference(int mode) {
  const std::string source = PictureSource();
  if (source.empty()) return "";
  // The slash is added before comparing so that a neighbour such as "webpages2" does not pass as
  // being inside "webpages". A picture at "webpages/gif/a.gif" is then named "gif/a.gif" on the
  // page.
  const std::string folder = PageFolder(mode) + "/";
  if (source.compare(0, folder.size(), folder) == 0) return source.substr(folder.size());
  return PageStyles[kStylePicture].file;
}

// A relative URL of a path: every byte but letters, digits and "-._~/"
// goes as %XX, so no name can end the attribute or start a query.
std::string UrlPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Reading the bytes as unsigned keeps the shift below within 0 to 15. A blank becomes %20 and
  // the byte 0xE9 becomes %E9.
  for (unsigned char c : path) {
    if (std::isalnum(c) && c < 128) {
      out += (char)c;
    } else if (std::strchr("-._~/", c) && c) {
      out += (char)c;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// A picture from outside the page's folder is copied beside the page.
void CopyPicture(int mode) {
  const std::string source = PictureSource();
  const std::string reference = PictureReference(mode);
  // A slash in the reference means the picture already lies in a folder below the page's, where
  // the page can reach it. No source means no picture was chosen.
  if (source.empty() || reference.find('/') != std::string::npos) return;
  const std::string copy = PageFolder(mode) + "/" + reference;
  std::error_code e;
  // A picture already standing beside the page has a reference without a slash and gets this far.
  // The equivalent test stops it from being written over itself; when the copy does not exist yet,
  // the test is false and copying goes on.
  if (!std::filesystem::is_regular_file(source, e) || std::filesystem::equivalent(source, copy, e)) return;
  std::string bytes;
  if (FILE* f = std::fopen(source.c_str(), "rb")) {
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
    WriteWholeFile(copy, bytes);
  }
}

// A row start counts only when its cells line follows at once. The bound check keeps a row start
// in the last line from reading past the buffer, and callers then step over the cells line with
// ++i.
bool IsRowCells(int i) { return i + 1 < kReportLines && Report.lines[i + 1].kind == kReportCellsLine; }

}  // namespace

// ---- text file ---------------------------------------------------------------------

std::string ReportTextBytes() {
  // Walks the buffer up to its end line. The indent is carried from the last heading to the rows
  // below it, so rows stand four characters deeper than the heading above them.
  std::string out, indent;
  size_t widths[kReportSlots] = {};
  for (int i = 0; i < kReportLines; ++i) {
    const ReportLine& line = Report.lines[i];
    const char* text = ReportText(line, 0);
    switch (line.kind) {
      case kReportEnd:
        return out;
      case kReportHeading1:
      case kReportTableHeading1:
        out += std::string(4, ' ') + text + "\n";
        indent.assign(8, ' ');
        break;
      case kReportHeading2:
      case kReportTableHeading2:
        out += std::string(8, ' ') + text + "\n";
        indent.assign(12, ' ');
        break;
      case kReportTableHeading3:
      case kReportPreStart:
      case kReportPreLine:
        out += std::string(12, ' ') + text + "\n";
        indent.assign(16, ' ');
        break;
      case kReportTableStart: {
        std::fill(std::begin(widths), std::end(widths), 0);
        int columns = 0;
        // All rows are measured before the first is written, since one set of widths serves the
        // whole table, across the headings inside it. The blank marker counts with its own two
        // characters although it is written as one space.
        ForEachTableRow(i, [&](const ReportLine& row) {
          int n = ReportRowCells(row);
          for (int c = 0; c < n; ++c) widths[c] = std::max(widths[c], std::strlen(row.slots[c]));
          if (ReportRowClosed(row)) columns = n;
          return true;
        });
        // Four characters of gap are added to each column of the last closed row. If the longest
        // texts are 9 and 1 characters, the columns become 13 and 5 wide.
        for (int c = 0; c < columns; ++c) widths[c] += 4;
        break;
      }
      case kReportRowStart: {
        if (!IsRowCells(i)) break;
        const ReportLine& row = Report.lines[++i];
        out += indent;
        int n = ReportRowCells(row);
        for (int c = 0; c < n; ++c) {
          std::string cell = IsBlankCell(row.slots[c]) ? " " : row.slots[c];
          if (cell.size() < widths[c]) cell.append(widths[c] - cell.size(), ' ');
          out += cell;
        }
        // The line break belongs to the end marker. A row that stops at an empty slot leaves the
        // line open, and whatever is written next continues on it.
        if (ReportRowClosed(row)) out += "\n";
        break;
      }
      case kReportDashRow:
        // In the text file a dash row is just an empty line; the web page writer draws dashes for
        // it inside a table.
        out += "\n";
        break;
      case kReportRule:
        out += "\n" + std::string(60, '_') + "\n\n";
        break;
      default:
        break;
    }
  }
  return out;
}

std::string ReportTextFileName() { return FileName() + ".txt"; }
std::string ReportPageFileName() { return FileName() + ".htm"; }

void WriteTextFile() {
  std::string path = std::string(szRunDir) + "printout\\" + ReportTextFileName();
  if (!WriteWholeFile(path, ReportTextBytes())) CouldNotPrint(path);
}

// ---- web page ----------------------------------------------------------------------

std::string ReportWebPageBytes(int mode) {
  const bool report = mode == 0;
  std::string out;
  // inTable chooses between table and paragraph markup for dash rows and rules. firstRow marks the
  // row to be drawn as column headings, and columns holds the width that headings and dash rows
  // must span.
  bool inTable = false, firstRow = false;
  int columns = 0;
  for (int i = 0; i < kReportLines; ++i) {
    const ReportLine& line = Report.lines[i];
    std::string text = Escaped(ReportText(line, 0));
    switch (line.kind) {
      case kReportTitle:
        // The league's texts are Latin-1: the page says so.
        out += "<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\n<title>" + text +
               "</title>\n</head>\n\n<body ";
        // The body tag is still open here, so both attributes must come before the closing bracket
        // below. They are tried only when the page style names a folder.
        if (PageStyles[kStylePage].file[0]) {
          const std::string picture = PictureReference(mode);
          if (!picture.empty()) out += "BACKGROUND=\"" + Escaped(UrlPath(picture).c_str()) + "\" ";
          if (PageStyles[kStylePage].backColour[0] < 255) out += "bgcolor=#" + Hex(PageStyles[kStylePage].backColour);
        }
        out += ">\n\n";
        if (report) out += "<br>\n";
        break;
      case kReportHeading1:
      case kReportHeading2: {
        const int r = line.kind == kReportHeading1 ? kStyleMainHeading : kStyleSecondaryHeading;
        const std::string n = line.kind == kReportHeading1 ? "1" : "2";
        if (report) out += "<br>\n";
        // A heading is drawn as a table of one cell, which lets it carry the border, padding and
        // background of its own style.
        out.append("<").append(Align(r)).append(">\n").append(TableTag(r));
        out += "        <tr><td align=" + AlignQuoted(r) + "><h" + n + ">" + Font(r) + text + "</h" + n + "></td></tr>\n";
        out += "    </table>\n</" + Align(r) + ">\n\n";
        if (report) out += "<br>\n\n";
        break;
      }
      case kReportTableStart:
        columns = 0;
        // Looked up ahead of the rows because a table heading may come before them and needs the
        // count for its colspan. A table without rows leaves it at 0.
        ForEachTableRow(i, [&](const ReportLine& row) {
          columns = ReportRowCells(row);
          return false;  // the first row gives the count
        });
        out.append("<").append(Align(kStyleTable)).append(">\n").append(TableTag(kStyleTable));
        inTable = true;
        firstRow = true;
        break;
      case kReportTableHeading1:
      case kReportTableHeading2: {
        const int r = line.kind == kReportTableHeading1 ? kStyleMainTableHeading : kStyleSecondaryTableHeading;
        const std::string n = line.kind == kReportTableHeading1 ? "1" : "2";
        out += "        <tr>\n            <th align=" + AlignQuoted(r) + " colspan=" + std::to_string(columns) + "><h" +
               n + ">" + Font(r) + text + "</h" + n + "></th>\n        </tr>\n";
        break;
      }
      case kReportRowStart: {
        if (!IsRowCells(i)) break;
        const ReportLine& row = Report.lines[++i];
        out += "        <tr>\n";
        int n = ReportRowCells(row);
        for (int c = 0; c < n; ++c) {
          const char* cell = row.slots[c];
          if (IsBlankCell(cell)) {
            out += "            <th></th>\n";
          } else if (firstRow || c == 0) {
            const int r = firstRow ? kStyleColumnHeadings : kStyleRowHeadings;
            out += "            <th align=" + AlignQuoted(r) + ">" + Font(r) + Escaped(cell) + "</th>\n";
          } else {
            out += "                <td align=" + AlignQuoted(kStyleTable) + ">" + Font(kStyleTable) + Escaped(cell) +
                   "</td>\n";
          }
        }
        if (ReportRowClosed(row)) {
          out += "        </tr>\n\n";
          firstRow = false;
        }
        break;
      }
      case kReportDashRow:
        if (inTable) {
          out += "        <tr>\n\n";
          for (int c = 0; c < columns; ++c) out += "            <td>------</td>";
          out += "</tr>\n";
        } else {
          out += "<p><p>\n";
        }
        break;
      case kReportRule:
        // A horizontal rule cannot stand between table rows, so inside a table it is dropped.
        if (!inTable) out += "<p><hr><p>\n";
        break;
      case kReportTableEnd:
        out += "    </table>\n</" + Align(kStyleTable) + ">\n\n";
        if (report) out += "<br>\n";
        inTable = false;
        break;
      case kReportPreStart:
        // Leaves the alignment, pre and h3 elements open for the lines that follow. The end line
        // closes them in reverse order, so the two must be changed together.
        out += "<br><" + Align(kStyleSecondaryHeading) + ">\n<pre>\n<h2>\n" + text + "\n</h2><h3>";
        break;
      case kReportPreLine:
        out += text + "\n";
        break;
      case kReportPreEnd:
        out += "</h3>\n</pre>\n</" + Align(kStyleSecondaryHeading) + ">\n<br>\n";
        break;
      case kReportEnd:
        out += "\n</body>";
        return out;
      default:
        break;
    }
  }
  return out;
}

void WriteWebPage(int mode) {
  std::string path;
  if (mode == 1) {
    BuildTestPage();
    path = std::string(szRunDir) + "test.htm";
  } else {
    // A report shows the saved styles, not the style screen's changes.
    LoadHtmlConfig();
    path = std::string(szRunDir) + "webpages\\" + ReportPageFileName();
  }
  if (!WriteWholeFile(path, ReportWebPageBytes(mode))) {
    CouldNotPrint(path);
    return;
  }
  // Reached only when the page was written, so a failed page leaves no stray picture. The same
  // mode is passed to both steps, so the copy gets the name the page refers to.
  CopyPicture(mode);
}
