// Help books: the program's manual and the play wizard's pages, written as
// plain text sources and compiled into one HTML page each, which the help
// layer opens in the desktop's browser at a topic.
//
// Source format (one book a file, UTF-8):
//   # a comment line
//   @title Ridgeback help            the book's title
//   @page ANCHOR Title of the topic  starts a topic; ANCHOR is letters,
//                                    digits and '-' (a context number is one)
//   a paragraph runs over lines up to a blank line
//   - a list item (more lines of it are indented by two blanks)
//   | key | what it does |           a table row (the first row is its head)
//   [[anchor]] or [[anchor|text]]    a link to a topic of this book,
//   [[Book#anchor|text]]             or of another book compiled beside it
//   *words*                          the names the screens show
// The page "contents" is the book's start: its text, then the list of every
// other topic, in order.
#pragma once

#include <string>
#include <vector>

namespace helpbook {

struct Block {
  enum Kind { Paragraph, List, Table } kind = Paragraph;
  std::vector<std::string> lines;               // paragraph text, or list items
  std::vector<std::vector<std::string>> rows;   // table cells
};

struct Topic {
  std::string anchor, title;
  std::vector<Block> blocks;
  int line = 0;
};

struct Book {
  std::string name;  // the file's base name: "Ridgeback98", "Football"
  std::string title;
  std::vector<Topic> topics;
};

// Reads a source; false with the line and the fault in *error.
bool ParseBook(const std::string& name, const std::string& text, Book* book, std::string* error);

// Every link of every book names a topic that exists, every required anchor
// ("Book#anchor") exists, no anchor is given twice and each book has its
// contents page: the faults, one a line, empty when there are none.
std::vector<std::string> CheckBooks(const std::vector<Book>& books, const std::vector<std::string>& required);

// The book's page. Links to another book go to "Other.htm#anchor" beside it.
std::string RenderBook(const Book& book);

// Text for HTML: & < > " escaped.
std::string Escape(const std::string& s);

}  // namespace helpbook
