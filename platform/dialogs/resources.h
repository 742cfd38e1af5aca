// The program's resources: dialog templates, menus and icons, as dlgc
// writes them into "vosk.res" and the platform reads them.
//
// The file, little-endian, strings as a u16 length and the bytes:
//   "VRES" u16 version (1)
//   u16 dialogs, each: key, caption, u32 style, u32 exStyle, face, u16 points,
//       i16 x y cx cy, u16 controls, each: class, u32 style, u32 exStyle,
//       i32 id, text, i16 x y cx cy
//   u16 menus, each: key, items
//       items: u16 count, each: u32 flags, i32 id, text, items (a popup's)
//   u16 icons, each: u16 id, u16 width, u16 height, width x height pixels
//       (static entries) and as many mask bytes (1 where drawn)
//   key: u8 0 and u16 id, or u8 1 and a name
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::resources {

struct Key {
  int id = 0;
  std::string name;  // when not empty, the key is the name
  std::string text() const { return name.empty() ? std::to_string(id) : name; }
  bool operator==(const Key&) const = default;
};

struct Control {
  std::string className;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int32_t id = -1;
  std::string text;
  int x = 0, y = 0, cx = 0, cy = 0;
  bool operator==(const Control&) const = default;
};

struct Dialog {
  Key key;
  std::string caption;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  std::string face;
  int points = 8;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::vector<Control> controls;
  bool operator==(const Dialog&) const = default;
};

struct MenuItem {
  uint32_t flags = 0;  // MF_ flags; MF_POPUP for a submenu
  int32_t id = 0;
  std::string text;
  std::vector<MenuItem> items;
  bool operator==(const MenuItem&) const = default;
};

struct Menu {
  Key key;
  std::vector<MenuItem> items;
  bool operator==(const Menu&) const = default;
};

struct Icon {
  int id = 0;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> mask;
  bool operator==(const Icon&) const = default;
};

struct Set {
  std::vector<Dialog> dialogs;
  std::vector<Menu> menus;
  std::vector<Icon> icons;
  bool operator==(const Set&) const = default;
};

std::string write(const Set& set);
// False with the reason for a damaged file: every count and length is
// checked against what is left.
bool read(const std::string& bytes, Set* out, std::string* error);

// The set the platform uses: loaded by platform::loadResources, else from
// "vosk.res" beside the program at first use. Null when there is none.
const Set* current();
// The platform's own templates in a file's form, compiled into the
// program: found after the current set's.
void addBuiltin(const unsigned char* bytes, size_t size);
const Dialog* findDialog(const char* name);  // MAKEINTRESOURCEA or a name
const Menu* findMenu(const char* name);
const Icon* findIcon(const char* name);

}  // namespace platform::resources
