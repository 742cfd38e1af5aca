/*
 * Turns source texts into a resource set, with checks on the way. compile() takes the sources in
 * turn and hands each to icon(), menu() or dialog(), which build one resource with small readers
 * that take a JSON object and a "where" text. A broken rule goes to refuse(), whose Refusal
 * travels up to compile() and becomes false and a message. The "where" text grows on the way down,
 * from file to template to control, so the message names the place. builtinSource() stands apart
 * and works on finished bytes.
 */
#include "dlgc_core.h"

#include <png.h>
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "controls.h"
#include "dialogs/dialogs.h"
#include "dialogs/style_names.h"

using nlohmann::json;
namespace res = platform::resources;

namespace dlgc {

namespace {

struct Refusal {
  std::string why;
};

[[noreturn]] void refuse(const std::string& where, const std::string& why) { throw Refusal{where + ": " + why}; }

// The range takes in a 16-bit value written signed or unsigned, so -1 and 65535 both pass and stay
// different ints. The key is looked for first because operator[] on a const json needs one that
// exists.
int number(const json& j, const char* key, const std::string& where) {
  if (!j.contains(key)) refuse(where, std::string("no \"") + key + "\"");
  if (!j[key].is_number_integer()) refuse(where, std::string("\"") + key + "\" is not a whole number");
  long long v = j[key].get<long long>();
  if (v < -32768 || v > 65535) refuse(where, std::string("\"") + key + "\" is out of range");
  return (int)v;
}

std::string text(const json& j, const char* key, const std::string& where, bool needed) {
  if (!j.contains(key)) {
    if (needed) refuse(where, std::string("no \"") + key + "\"");
    return {};
  }
  if (!j[key].is_string()) refuse(where, std::string("\"") + key + "\" is not a text");
  std::string s = j[key].get<std::string>();
  if (s.size() > 1000) refuse(where, std::string("\"") + key + "\" is too long");
  return s;
}

void rect(const json& j, const std::string& where, int* x, int* y, int* cx, int* cy) {
  if (!j.contains("rect") || !j["rect"].is_array() || j["rect"].size() != 4)
    refuse(where, "\"rect\" must be [x, y, width, height]");
  int v[4];
  for (int i = 0; i < 4; ++i) {
    if (!j["rect"][i].is_number_integer()) refuse(where, "\"rect\" holds a value that is not a whole number");
    v[i] = j["rect"][i].get<int>();
    if (v[i] < -2000 || v[i] > 2000) refuse(where, "\"rect\" is out of range");
  }
  if (v[2] <= 0 || v[3] <= 0) refuse(where, "\"rect\" has no size");
  *x = v[0];
  *y = v[1];
  *cx = v[2];
  *cy = v[3];
}

// The styles of a list of names; the kind (a control's type) is one of
// them when given.
void styles(const json& j, const std::string& cls, const std::string& where, uint32_t* style, uint32_t* ex) {
  if (!j.contains("styles")) return;
  if (!j["styles"].is_array()) refuse(where, "\"styles\" must be a list");
  for (const json& n : j["styles"]) {
    if (!n.is_string()) refuse(where, "a style that is not a name");
    const res::StyleName* s = res::styleByName(cls, n.get<std::string>());
    // A kind is refused here because it is a number within the type bits and not a flag: two of
    // them joined by "or" could make a third. It comes in through "kind", which dialog() reads.
    if (!s || s->kind) refuse(where, "unknown style " + n.get<std::string>());
    (s->extended ? *ex : *style) |= s->value;
  }
}

res::Key keyOf(const json& j, const std::string& where) {
  res::Key k;
  bool hasId = j.contains("id"), hasName = j.contains("name");
  if (hasId == hasName) refuse(where, "give either \"id\" or \"name\"");
  if (hasId) {
    k.id = number(j, "id", where);
    if (k.id <= 0) refuse(where, "an id must be above 0");
  } else {
    k.name = text(j, "name", where, true);
    if (k.name.empty()) refuse(where, "an empty name");
    for (char c : k.name)
      if (!(std::isalnum((unsigned char)c) || c == '_')) refuse(where, "a name of letters, digits and _ only");
  }
  return k;
}

res::Dialog dialog(const json& j, const std::string& file) {
  res::Dialog d;
  d.key = keyOf(j, file);
  std::string where = file + ": template " + d.key.text();
  d.caption = text(j, "caption", where, false);
  styles(j, "DIALOG", where, &d.style, &d.exStyle);
  if (j.contains("font")) {
    const json& f = j["font"];
    d.face = text(f, "face", where + ": font", true);
    d.points = number(f, "points", where + ": font");
    if (d.points < 4 || d.points > 36) refuse(where, "a font size out of 4-36 points");
    // Only a font given in the source sets DS_SETFONT; the default face and size below are filled
    // in without it.
    d.style |= DS_SETFONT;
  } else {
    d.face = "MS Sans Serif";
    d.points = 8;
  }
  rect(j, where, &d.x, &d.y, &d.cx, &d.cy);
  if (!j.contains("controls") || !j["controls"].is_array()) refuse(where, "no \"controls\" list");
  std::set<int> ids;
  for (const json& c : j["controls"]) {
    res::Control ctl;
    std::string cls = text(c, "class", where, true);
    // The label is made before the id is checked, so that an unknown class can be reported with
    // its control; an id that is missing or no number shows as "?".
    std::string cwhere = where + ": control " + (c.contains("id") && c["id"].is_number() ? std::to_string(c["id"].get<long long>()) : "?");
    if (!res::knownClass(cls)) refuse(cwhere, "unknown class " + cls);
    for (char& ch : cls) ch = (char)std::toupper((unsigned char)ch);
    ctl.className = cls;
    ctl.id = number(c, "id", cwhere);
    if (c.contains("kind")) {
      std::string kind = text(c, "kind", cwhere, true);
      const res::StyleName* s = res::styleByName(cls, kind);
      if (!s || !s->kind || !s->className) refuse(cwhere, "unknown kind " + kind);
      ctl.style |= s->value;
    }
    styles(c, cls, cwhere, &ctl.style, &ctl.exStyle);
    ctl.text = text(c, "text", cwhere, false);
    rect(c, cwhere, &ctl.x, &ctl.y, &ctl.cx, &ctl.cy);
    // Touching the edge is allowed: in a dialog 100 wide, x 60 with width 40 fits, while width 41
    // ends at 101 and is refused.
    if (ctl.x < 0 || ctl.y < 0 || ctl.x + ctl.cx > d.cx || ctl.y + ctl.cy > d.cy) refuse(cwhere, "outside its dialog");
    // STATIC controls and group boxes may share -1, and the short-circuit below keeps theirs out
    // of ids. The mask is needed because a button's type is a number in the low bits, not a single
    // flag. Another control with -1 passes only once.
    bool unnamedStatic = ctl.id == -1 && (cls == "STATIC" || (cls == "BUTTON" && (ctl.style & BS_TYPEMASK) == BS_GROUPBOX));
    if (!unnamedStatic && !ids.insert(ctl.id).second) refuse(cwhere, "the id is there twice");
    d.controls.push_back(ctl);
  }
  int w = 0, h = 0;
  // Measured last, since caption and border styles add to the size: a captioned template 363 units
  // wide comes to 641 pixels and is refused, 362 gives 640 and passes.
  templatePixels(d, &w, &h);
  if (w > 640 || h > 480) refuse(where, "is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, over 640 x 480");
  return d;
}

// Fills one level and calls itself for each popup. The ids set is shared by all levels, so a
// command may appear once in the whole menu, not once per popup. Depth starts at 0, so seven
// levels pass and an eighth is refused.
void menuItems(const json& list, const std::string& where, std::set<int>* ids, std::vector<res::MenuItem>* out,
               int depth) {
  if (!list.is_array()) refuse(where, "menu items must be a list");
  if (depth > 6) refuse(where, "menus nested too deep");
  for (const json& j : list) {
    res::MenuItem m;
    if (j.contains("separator")) {
      m.flags = MF_SEPARATOR;
      out->push_back(m);
      continue;
    }
    m.text = text(j, "text", where, true);
    std::string iwhere = where + ": item \"" + m.text + "\"";
    if (j.contains("flags")) {
      if (!j["flags"].is_array()) refuse(iwhere, "\"flags\" must be a list");
      for (const json& f : j["flags"]) {
        std::string n = f.is_string() ? f.get<std::string>() : "";
        if (n == "MF_GRAYED") m.flags |= MF_GRAYED;
        else if (n == "MF_CHECKED") m.flags |= MF_CHECKED;
        else if (n == "MF_OWNERDRAW") m.flags |= MF_OWNERDRAW;
        else refuse(iwhere, "unknown flag " + n);
      }
    }
    if (j.contains("popup")) {
      m.flags |= MF_POPUP;
      menuItems(j["popup"], iwhere, ids, &m.items, depth + 1);
    } else {
      m.id = number(j, "id", iwhere);
      if (!ids->insert(m.id).second) refuse(iwhere, "command " + std::to_string(m.id) + " is in the menu twice");
    }
    out->push_back(m);
  }
}

res::Menu menu(const json& j, const std::string& file) {
  res::Menu m;
  m.key = keyOf(j, file);
  std::string where = file + ": menu " + m.key.text();
  if (!j.contains("items")) refuse(where, "no \"items\"");
  std::set<int> ids;
  menuItems(j["items"], where, &ids, &m.items, 0);
  return m;
}

// An icon from an RGBA picture: each drawn pixel becomes the static entry
// nearest its colour.
res::Icon icon(const Source& s) {
  size_t slash = s.file.find_last_of('/');
  std::string base = slash == std::string::npos ? s.file : s.file.substr(slash + 1);
  if (base.rfind("icon-", 0) != 0 || base.size() < 9) refuse(s.file, "an icon's file is named icon-NNNN-role.png");
  res::Icon ic;
  // atoi stops at the first character that is no digit, so "icon-0101-x.png" gives 101. With no
  // digits there it gives 0, which the next line refuses.
  ic.id = std::atoi(base.c_str() + 5);
  if (ic.id <= 0) refuse(s.file, "an icon's file is named icon-NNNN-role.png");
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, s.text.data(), s.text.size())) refuse(s.file, "not a PNG picture");
  // Set between the two libpng calls: the first fills in width and height, the second converts to
  // this format, so a pixel is 4 bytes whatever the file held. The row stride of 0 packs rows
  // without gaps, as px[i * 4] below needs.
  img.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) refuse(s.file, "the PNG picture is damaged");
  if (img.width == 0 || img.height == 0 || img.width > 64 || img.height > 64) refuse(s.file, "an icon is at most 64 x 64");
  ic.width = (int)img.width;
  ic.height = (int)img.height;
  const PALETTEENTRY* sys = platform::systemPaletteEntries();
  for (size_t i = 0; i < (size_t)ic.width * ic.height; ++i) {
    const uint8_t* p = &px[i * 4];
    int best = 0, bestD = INT32_MAX;
    for (int e = 0; e < 256; ++e) {
      // Only the 20 static entries, 0-9 and 246-255, may be chosen; those between can change with
      // the palette in use.
      if (e >= 10 && e < 246) continue;
      int dr = p[0] - sys[e].peRed, dg = p[1] - sys[e].peGreen, db = p[2] - sys[e].peBlue;
      int d = dr * dr + dg * dg + db * db;
      if (d < bestD) {
        bestD = d;
        best = e;
      }
    }
    ic.pixels.push_back((uint8_t)best);
    // A see-through pixel still gets a colour index above; the mask, 1 from about half opacity up,
    // tells the two apart.
    ic.mask.push_back(p[3] >= 128 ? 1 : 0);
  }
  return ic;
}

}  // namespace

// Adds the frame that the styles call for to the converted size, with WS_POPUP always put into the
// style for this. An empty face or a size of 0 or less falls back to the same default font that
// dialog() fills in.
void templatePixels(const res::Dialog& d, int* width, int* height) {
  SIZE base = platform::dialogBaseUnits(d.face.empty() ? "MS Sans Serif" : d.face, d.points > 0 ? d.points : 8);
  RECT px = platform::dialogUnitsToPixels(base, d.x, d.y, d.cx, d.cy);
  RECT nc = platform::frameFor(d.style | WS_POPUP, d.exStyle, false);
  *width = px.right - px.left + nc.left + nc.right;
  *height = px.bottom - px.top + nc.top + nc.bottom;
}

// The set is added to and never cleared, so after a refusal the sources before the broken one are
// still in it. Duplicates are looked for only among the sources of one call. *error is left alone
// on success.
bool compile(const std::vector<Source>& sources, res::Set* out, std::string* error) {
  try {
    std::map<std::string, std::string> dialogKeys, menuKeys, iconKeys;
    for (const Source& s : sources) {
      if (s.file.size() > 4 && s.file.substr(s.file.size() - 4) == ".png") {
        res::Icon ic = icon(s);
        std::string k = std::to_string(ic.id);
        if (iconKeys.count(k)) refuse(s.file, "icon " + k + " is also in " + iconKeys[k]);
        iconKeys[k] = s.file;
        out->icons.push_back(ic);
        continue;
      }
      json j;
      try {
        j = json::parse(s.text);
      } catch (const json::exception& e) {
        refuse(s.file, std::string("not JSON: ") + e.what());
      }
      if (!j.is_object()) refuse(s.file, "a source is one JSON object");
      if (j.contains("items")) {
        res::Menu m = menu(j, s.file);
        std::string k = m.key.text();
        if (menuKeys.count(k)) refuse(s.file, "menu " + k + " is also in " + menuKeys[k]);
        menuKeys[k] = s.file;
        out->menus.push_back(m);
      } else {
        res::Dialog d = dialog(j, s.file);
        std::string k = d.key.text();
        // Template names clash without regard to case, "X" with "x", which the map's exact lookup
        // cannot find; hence the walk through all keys.
        for (auto& [other, file] : dialogKeys)
          if (strcasecmp(other.c_str(), k.c_str()) == 0) refuse(s.file, "template " + k + " is also in " + file);
        dialogKeys[k] = s.file;
        out->dialogs.push_back(d);
      }
    }
  } catch (const Refusal& r) {
    if (error) *error = r.why;
    return false;
  }
  return true;
}

std::string builtinSource(const std::string& bytes) {
  std::string out =
      "// Made by dlgc: the platform's own templates in the form of \"vosk.res\".\n"
      "#include <cstddef>\n\n"
      "namespace platform::resources {\nvoid addBuiltin(const unsigned char* bytes, size_t size);\n}\n\n"
      "namespace {\n\nconst unsigned char kBytes[] = {";
  char hex[8];
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) out += "\n   ";
    // The cast keeps bytes from 0x80 up from being sign-extended to eight hex digits. Each entry
    // is 6 characters, so hex has room for it and the closing zero.
    std::snprintf(hex, sizeof hex, " 0x%02x,", (unsigned char)bytes[i]);
    out += hex;
  }
  // The generated object's constructor hands over kBytes during static initialization. The array
  // is a constant at namespace scope, so its address stays good as long as the program runs.
  out += "\n};\n\n"
         "struct Builtin {\n  Builtin() { platform::resources::addBuiltin(kBytes, sizeof kBytes); }\n} builtin;\n\n"
         "}  // namespace\n";
  return out;
}

}  // namespace dlgc
