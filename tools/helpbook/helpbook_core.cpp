/*
 * Compiles help books from a line-based markup into single HTML pages. ParseBook turns the text
 * into topics, each a list of paragraph, list and table blocks whose inline marks stay unparsed.
 * CheckBooks then reads the links in those blocks and resolves them across all books. RenderBook
 * goes over the same blocks, turning inline marks into HTML, and reports no faults itself, so the
 * check has to come first. Links serves both the check and the rendering, which keeps their
 * reading of a link the same.
 */
#include "tools/helpbook/helpbook_core.h"

#include <cctype>
#include <map>
#include <set>
#include <sstream>

namespace helpbook {

namespace {

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Keeping '#', '|' and ']' out of anchors lets a link be split at those characters. The cast
// matters because isalnum is undefined for negative char values.
bool GoodAnchor(const std::string& a) {
  if (a.empty()) return false;
  for (char c : a)
    if (!(std::isalnum((unsigned char)c) || c == '-')) return false;
  return true;
}

// One bar is dropped at each end, so "| a | b |" gives two cells and not four; empty cells between
// inner bars are kept, so "a||b" gives three.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string t = Trim(line);
  if (!t.empty() && t.front() == '|') t.erase(t.begin());
  if (!t.empty() && t.back() == '|') t.pop_back();
  std::string cell;
  for (char c : t) {
    if (c == '|') {
      cells.push_back(Trim(cell));
      cell.clear();
    } else {
      cell += c;
    }
  }
  cells.push_back(Trim(cell));
  return cells;
}

// An empty book means the book the link stands in; an empty text leaves the wording to Inline.
struct Link {
  std::string book, anchor, text;
};

// The links of a line of text, in order.
std::vector<Link> Links(const std::string& s) {
  std::vector<Link> out;
  size_t at = 0;
  while ((at = s.find("[[", at)) != std::string::npos) {
    size_t end = s.find("]]", at);
    if (end == std::string::npos) break;
    std::string inner = s.substr(at + 2, end - at - 2);
    Link l;
    // The text is cut off before the '#' is looked for, so a '#' in the text does no harm:
    // "Rules#offside|law #11" gives the book Rules, the anchor offside and the text "law #11".
    size_t bar = inner.find('|');
    std::string target = bar == std::string::npos ? inner : inner.substr(0, bar);
    l.text = bar == std::string::npos ? "" : inner.substr(bar + 1);
    size_t hash = target.find('#');
    if (hash != std::string::npos) {
      l.book = target.substr(0, hash);
      l.anchor = target.substr(hash + 1);
    } else {
      l.anchor = target;
    }
    out.push_back(l);
    at = end + 2;
  }
  return out;
}

// The pointer leads into the book's own topics, so it holds only while that vector is unchanged.
// With duplicate anchors the first topic wins.
const Topic* FindTopic(const Book& b, const std::string& anchor) {
  for (const Topic& t : b.topics)
    if (t.anchor == anchor) return &t;
  return nullptr;
}

// Inline text: links and *names*, the rest escaped.
std::string Inline(const std::string& s, const Book& book) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    if (s.compare(i, 2, "[[") == 0) {
      size_t end = s.find("]]", i);
      if (end != std::string::npos) {
        // The piece passed on is exactly one closed link, so front() has an element to return.
        Link l = Links(s.substr(i, end + 2 - i)).front();
        // The target matches the section ids of RenderBook and the .htm names that main writes: a
        // link within the book is "#offside", one to another book "Rules.htm#offside".
        std::string href = (l.book.empty() || l.book == book.name ? "" : l.book + ".htm") + "#" + l.anchor;
        std::string text = l.text;
        if (text.empty()) {
          // Only the current book is at hand here, so a link to another book without a text of its
          // own shows the bare anchor.
          const Topic* t = l.book.empty() || l.book == book.name ? FindTopic(book, l.anchor) : nullptr;
          text = t ? t->title : l.anchor;
        }
        out += "<a href=\"" + Escape(href) + "\">" + Escape(text) + "</a>";
        i = end + 2;
        continue;
      }
    }
    if (s[i] == '*') {
      size_t end = s.find('*', i + 1);
      // A star without a partner, or with nothing before the next star, falls through and is
      // printed as it is.
      if (end != std::string::npos && end > i + 1) {
        out += "<b>" + Escape(s.substr(i + 1, end - i - 1)) + "</b>";
        i = end + 1;
        continue;
      }
    }
    // Going byte by byte does not harm UTF-8, since Escape changes only four ASCII characters.
    out += Escape(std::string(1, s[i]));
    ++i;
  }
  return out;
}

}  // namespace

// A single pass over the input means the '&' of an inserted entity is not escaped again. The quote
// is covered because the results also go into quoted attributes.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Reads line by line and stops at the first fault, with the name and line number in *error; the
// book is then only partly filled.
bool ParseBook(const std::string& name, const std::string& text, Book* book, std::string* error) {
  *book = Book{};
  book->name = name;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  Topic* topic = nullptr;
  Block* open = nullptr;  // the block that the next line goes on with
  auto fail = [&](const std::string& why) {
    *error = name + ":" + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string line = Trim(raw);
    // Comment lines are skipped before any other test and leave the open block open, so one may
    // stand in the middle of a list or table.
    if (!line.empty() && line[0] == '#') continue;
    if (line.rfind("@title ", 0) == 0) {
      book->title = Trim(line.substr(7));
      continue;
    }
    if (line.rfind("@page ", 0) == 0) {
      std::string rest = Trim(line.substr(6));
      size_t sp = rest.find(' ');
      Topic t;
      t.anchor = rest.substr(0, sp);
      t.title = sp == std::string::npos ? "" : Trim(rest.substr(sp + 1));
      t.line = lineNo;
      if (!GoodAnchor(t.anchor)) return fail("a page's anchor is letters, digits and '-': \"" + t.anchor + "\"");
      if (t.title.empty()) return fail("the page \"" + t.anchor + "\" has no title");
      book->topics.push_back(t);
      // Adding a topic may move the others in memory, so the pointer is taken afresh, and open,
      // which led into the previous topic's blocks, is dropped.
      topic = &book->topics.back();
      open = nullptr;
      continue;
    }
    if (!line.empty() && line[0] == '@') return fail("unknown command \"" + line.substr(0, line.find(' ')) + "\"");
    if (line.empty()) {
      open = nullptr;
      continue;
    }
    if (!topic) return fail("text before the first @page");
    if (line.rfind("- ", 0) == 0) {
      if (!open || open->kind != Block::List) {
        topic->blocks.push_back(Block{Block::List, {}, {}});
        open = &topic->blocks.back();
      }
      open->lines.push_back(Trim(line.substr(2)));
      continue;
    }
    if (line[0] == '|') {
      if (!open || open->kind != Block::Table) {
        topic->blocks.push_back(Block{Block::Table, {}, {}});
        open = &topic->blocks.back();
      }
      open->rows.push_back(Cells(line));
      continue;
    }
    // The test needs raw, as line has lost its indent. "- one" followed by "  two" makes the item
    // "one two"; without the indent, "two" would start a paragraph.
    if (open && open->kind == Block::List && raw.rfind("  ", 0) == 0) {
      open->lines.back() += " " + line;
      continue;
    }
    if (!open || open->kind != Block::Paragraph) {
      topic->blocks.push_back(Block{Block::Paragraph, {}, {}});
      open = &topic->blocks.back();
    }
    open->lines.push_back(line);
  }
  if (book->title.empty()) {
    lineNo = 0;
    return fail("no @title");
  }
  return true;
}

std::vector<std::string> CheckBooks(const std::vector<Book>& books, const std::vector<std::string>& required) {
  std::vector<std::string> faults;
  std::map<std::string, const Book*> byName;
  // The map points into the caller's vector. Of two books with one name, the later one is found.
  for (const Book& b : books) byName[b.name] = &b;
  for (const Book& b : books) {
    std::set<std::string> seen;
    for (const Topic& t : b.topics)
      if (!seen.insert(t.anchor).second)
        faults.push_back(b.name + ":" + std::to_string(t.line) + ": the anchor \"" + t.anchor + "\" is given twice");
    if (!FindTopic(b, "contents")) faults.push_back(b.name + ": no contents page (@page contents ...)");
    for (const Topic& t : b.topics) {
      auto check = [&](const std::string& text) {
        for (const Link& l : Links(text)) {
          // The count test comes first because operator[] would add an entry for an unknown book.
          const Book* target = l.book.empty() ? &b : (byName.count(l.book) ? byName[l.book] : nullptr);
          if (!target) {
            faults.push_back(b.name + "#" + t.anchor + ": a link to the book \"" + l.book + "\", which is not built");
          } else if (!FindTopic(*target, l.anchor)) {
            faults.push_back(b.name + "#" + t.anchor + ": a link to \"" + target->name + "#" + l.anchor +
                             "\", which is no page");
          }
        }
      };
      for (const Block& bl : t.blocks) {
        for (const std::string& s : bl.lines) check(s);
        for (const auto& row : bl.rows)
          for (const std::string& c : row) check(c);
      }
    }
  }
  for (const std::string& r : required) {
    size_t hash = r.find('#');
    // Without a '#' the anchor is empty, which ParseBook allows no page to have, so such a
    // requirement is reported as missing.
    std::string bookName = r.substr(0, hash), anchor = hash == std::string::npos ? "" : r.substr(hash + 1);
    auto it = byName.find(bookName);
    if (it == byName.end() || !FindTopic(*it->second, anchor)) faults.push_back("the required page \"" + r + "\" is missing");
  }
  return faults;
}

std::string RenderBook(const Book& book) {
  std::string out;
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<title>" + Escape(book.title) + "</title>\n";
  out +=
      "<style>\n"
      "body{font-family:DejaVu Sans,Verdana,sans-serif;max-width:46em;margin:1em auto;padding:0 1em;"
      "color:#1b1b1b;background:#f7f5ee;line-height:1.45}\n"
      "h1{color:#123a6b;border-bottom:3px solid #b8860b;padding-bottom:.2em}\n"
      "h2{color:#123a6b;margin-top:2em;border-bottom:1px solid #c9c3b0}\n"
      // Opened at a topic, the page shows that topic alone, as a help
      // window would; opened plain, it shows them all.
      "body:has(section:target) section:not(:target){display:none}\n"
      "table{border-collapse:collapse;margin:.6em 0}\n"
      "th,td{border:1px solid #b9b3a0;padding:.25em .6em;text-align:left;vertical-align:top}\n"
      "th{background:#e4dfcf}\n"
      "a{color:#0b4f9c}\n"
      ".top{font-size:.85em}\n"
      "</style>\n</head>\n<body>\n";
  out += "<h1>" + Escape(book.title) + "</h1>\n";
  auto renderTopic = [&](const Topic& t) {
    out += "<section id=\"" + Escape(t.anchor) + "\">\n<h2>" + Escape(t.title) + "</h2>\n";
    for (const Block& b : t.blocks) {
      if (b.kind == Block::Paragraph) {
        // Lines are joined before Inline runs, so a bold name may go across a line break in the
        // source.
        std::string joined;
        for (const std::string& l : b.lines) joined += (joined.empty() ? "" : " ") + l;
        out += "<p>" + Inline(joined, book) + "</p>\n";
      } else if (b.kind == Block::List) {
        out += "<ul>\n";
        for (const std::string& l : b.lines) out += "<li>" + Inline(l, book) + "</li>\n";
        out += "</ul>\n";
      } else {
        out += "<table>\n";
        for (size_t r = 0; r < b.rows.size(); ++r) {
          out += "<tr>";
          // The first row of a table is its heading row.
          for (const std::string& c : b.rows[r]) out += (r == 0 ? "<th>" : "<td>") + Inline(c, book) + (r == 0 ? "</th>" : "</td>");
          out += "</tr>\n";
        }
        out += "</table>\n";
      }
    }
    // The list of pages is generated in source order after the page's own blocks, so a new @page
    // appears there by itself.
    if (t.anchor == "contents") {
      out += "<ul>\n";
      for (const Topic& o : book.topics)
        if (o.anchor != "contents")
          out += "<li><a href=\"#" + Escape(o.anchor) + "\">" + Escape(o.title) + "</a></li>\n";
      out += "</ul>\n";
    } else {
      out += "<p class=\"top\"><a href=\"#contents\">Contents</a></p>\n";
    }
    out += "</section>\n";
  };
  // Two passes put the contents page first wherever it stands in the source, and keep the others
  // in order.
  for (const Topic& t : book.topics)
    if (t.anchor == "contents") renderTopic(t);
  for (const Topic& t : book.topics)
    if (t.anchor != "contents") renderTopic(t);
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace helpbook
