// The chat screen, reachable from play selection: in a two-player game it
// holds the other machine in its pause and sends each line over the link,
// showing the link's chat history; without a link it keeps a log of its
// own, so the screen also works as a notepad.
#pragma once

#include <cstdint>
#include <string>

// The input line: up to 79 characters, shown with the cursor "|" behind.
constexpr int kChatInputMax = 79;
constexpr char kChatCursor = '|';
// The notepad: 25 lines of 79 bytes (76 characters of text, a 16-bit
// value and a byte, copied from the input as it is kept).
constexpr int kChatLogLines = 25;
constexpr int kChatLogLineBytes = 79;
constexpr int kChatLogTextBytes = 76;
// The list: the last 11 lines of the history, five of them shown.
constexpr int kChatListLines = 11;
constexpr int kChatVisibleLines = 5;
// "chat.box".
constexpr int kChatRegions = 18;

// The line being typed, as kept with its cursor.
class ChatInput {
 public:
  ChatInput() { Clear(); }
  // A virtual key: A-Z, 0-9 and the space bar append while the line is
  // shorter than 79; Backspace and Page Up take the last character away;
  // Delete clears the line; others change nothing. True when it was one
  // of these keys.
  bool Key(int virtualKey);
  // Whether Key takes the virtual key.
  static bool Takes(int virtualKey);
  void Clear();
  // The text without the cursor.
  std::string Text() const;
  // The kept form: the text with the cursor behind it.
  const char* Shown() const { return kept_; }

 private:
  char kept_[kChatInputMax + 2];
};

// The notepad of a game without a link.
class ChatLog {
 public:
  // A 26th line moves the oldest 24 up by one place, the newest taking
  // the last.
  void Add(const ChatInput& input);
  void Clear() { last_ = -1; }
  int Count() const { return last_ + 1; }
  // Line n's text (at most 76 characters), oldest first.
  std::string Line(int n) const;
  // Line n's 79 bytes as stored.
  const uint8_t* Stored(int n) const { return lines_[n]; }

 private:
  uint8_t lines_[kChatLogLines][kChatLogLineBytes] = {};
  int last_ = -1;
};

// The first of the list's lines shown so that the newest shows, limited to
// 0 .. lines - visible.
int ChatListFirst(int lines);

// The chat screen until "CANCEL". With a link and pauseOther the other
// machine is paused first (nothing happens when that is refused) and
// resumed at the end; with a link the screen also ends when the link's
// chat is closed. Without a link the notepad is used, emptied each time.
void RunChatScreen(bool pauseOther);
