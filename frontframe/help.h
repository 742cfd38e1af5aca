// Message pages: numbered pages of text in small data files beside the
// program, found through a link file, laid out in a narrow block in the
// middle of the screen over what it shows, kept until a key (or a short
// time), then the screen is put back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Shows the page and returns the key that ended it (the low byte of the
// key, an upper-case letter for a letter key), or 0 when it ended by time,
// could not be shown or is not of topic 1.
char ShowHelp(int16_t topic, int16_t page);

// The pages of topic 1 wait this long unless they are 0 or 1.
constexpr uint32_t kHelpPageMs = 2000;

// Where a page's text stands in the text file.
struct HelpLink {
  int16_t group;
  int16_t index;
};
// Looks a page identifier up in entry t of a link file's bytes: the first
// word of the entry that equals it; group 0, index 0 when none does. False
// when the file shows nothing: no entry t, or counts or words past its end
// or past the reach of its 16-bit offsets.
bool FindHelpPage(const unsigned char* link, size_t size, int t, int pageId, HelpLink* out);
// The link and text file base names and the entry of a topic.
const char* HelpLinkFile(int16_t topic);
const char* HelpTextFile(int16_t topic);
int HelpTopicIndex(int16_t topic);

// Laying a page's text out: pieces of words, blanks and line breaks
// (character 1), "%%" for one '%', a comma or period kept on the line before.
struct HelpLayout {
  int lineHeight;
  std::function<int(const char*)> width;
  // Draws a text at a place; empty to measure only.
  std::function<void(int x, int y, const char* text)> draw;
};
// Returns the height the text takes from y0.
int LayoutHelpText(const char* text, int x0, int y0, int width, const HelpLayout& how);
// 160 pixels for at most 240 characters, else 320.
int HelpBlockWidth(const char* text);

// The cell that pictures a team logo number (0-34) in the logo and helmet
// archives; -1 for another number.
int LogoCellNumber(int logo);
