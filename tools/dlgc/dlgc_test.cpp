// dlgc: the shipped sources compile and read back equal; each refusal has
// a broken source of its own; the dialog units come out in pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "controls.h"
#include "dialogs/dialogs.h"
#include "dlgc_core.h"

namespace res = platform::resources;

namespace {

std::vector<dlgc::Source> shipped() {
  std::vector<dlgc::Source> out;
  for (auto& e : std::filesystem::directory_iterator(DIALOG_SOURCES)) {
    std::string ext = e.path().extension().string();
    if (ext != ".json" && ext != ".png") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    out.push_back({e.path().string(), all.str()});
  }
  return out;
}

const res::Dialog* find(const res::Set& s, const std::string& key) {
  for (const res::Dialog& d : s.dialogs)
    if (d.key.text() == key) return &d;
  return nullptr;
}

TEST(Dlgc, TheShippedSourcesCompileFitAndReadBackEqual) {
  res::Set set;
  std::string error;
  ASSERT_TRUE(dlgc::compile(shipped(), &set, &error)) << error;
  EXPECT_GE(set.dialogs.size(), 12u);
  ASSERT_EQ(set.icons.size(), 1u);
  EXPECT_EQ(set.icons[0].id, 101);
  EXPECT_EQ(set.icons[0].width, 32);
  for (const res::Dialog& d : set.dialogs) {
    int w = 0, h = 0;
    dlgc::templatePixels(d, &w, &h);
    EXPECT_LE(w, 640) << d.key.text();
    EXPECT_LE(h, 480) << d.key.text();
  }
  std::string bytes = res::write(set);
  res::Set back;
  ASSERT_TRUE(res::read(bytes, &back, &error)) << error;
  EXPECT_TRUE(back == set);
}

// Each template holds the ids its Part names.
TEST(Dlgc, TheTemplatesHoldTheirControls) {
  res::Set set;
  std::string error;
  ASSERT_TRUE(dlgc::compile(shipped(), &set, &error)) << error;
  struct Case {
    const char* key;
    std::vector<int> ids;
  } cases[] = {
      {"114", {1140, 1111, 1112, 1132, 1130, 1131, 1133, 1134, 1135}},
      {"129", {1278, 1, 2}},
      {"MP_LOADSELECT", {1006, 1007}},
      {"MP_SELECT", {1024, 1025, 1028, 2}},
      {"MP_GAME", {1008, 1009, 1010, 1011, 1016, 1027, 1021, 1013, 1017, 1018, 1026, 2}},
      {"WAIT", {1014}},
      {"WAITFOR", {2}},
      {"CHAT", {1001, 1004, 1000, 2, 1002, 1003}},
      {"CHATSETUP", {1014, 1015, 1, 2}},
      {"MP_PROTOCOLSELECT", {1005, 1, 2}},
      {"MP_GAMESTART", {1008, 1009, 1010, 1011, 1016, 1, 2}},
      {"MP_GAMEJOIN", {1008, 1013, 1, 2}},
  };
  for (const Case& c : cases) {
    const res::Dialog* d = find(set, c.key);
    ASSERT_TRUE(d) << c.key;
    for (int id : c.ids) {
      bool found = false;
      for (const res::Control& ctl : d->controls) found = found || ctl.id == id;
      EXPECT_TRUE(found) << c.key << " has no control " << id;
    }
  }
  const res::Dialog* chat = find(set, "CHAT");
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->caption, "Multiplayer Chat");
  const res::Dialog* load = find(set, "MP_LOADSELECT");
  ASSERT_TRUE(load);
  EXPECT_EQ(load->caption, "");
  EXPECT_EQ(load->style & WS_CAPTION, 0u) << "no caption";
  EXPECT_EQ(load->controls[1].text, "Play");
  EXPECT_EQ(load->controls[1].style & BS_TYPEMASK, (uint32_t)BS_DEFPUSHBUTTON);
  EXPECT_EQ(load->controls[2].text, "Simulate");
}

// Dialog units through "MS Sans Serif" 8 (DejaVu Sans, 11 pixels): 114's
// buttons and "MP_LOADSELECT" in pixels.
TEST(Dlgc, DialogUnitsInPixels) {
  SIZE base = platform::dialogBaseUnits("MS Sans Serif", 8);
  EXPECT_EQ(base.cx, 7);
  EXPECT_EQ(base.cy, 13);
  struct Case {
    int x, y, cx, cy;
    RECT px;
  } cases[] = {
      {62, 26, 69, 14, {109, 42, 230, 65}},    // 114's first button
      {62, 173, 69, 14, {109, 281, 230, 304}}, // its eighth
      {0, 0, 189, 43, {0, 0, 331, 70}},        // "MP_LOADSELECT"
      {13, 22, 75, 14, {23, 36, 154, 59}},     // its "Play"
      {101, 22, 75, 14, {177, 36, 308, 59}},   // its "Simulate"
  };
  for (const Case& c : cases) {
    RECT r = platform::dialogUnitsToPixels(base, c.x, c.y, c.cx, c.cy);
    EXPECT_EQ(r.left, c.px.left) << c.x << "," << c.y;
    EXPECT_EQ(r.top, c.px.top) << c.x << "," << c.y;
    EXPECT_EQ(r.right, c.px.right) << c.x << "," << c.y;
    EXPECT_EQ(r.bottom, c.px.bottom) << c.x << "," << c.y;
  }
}

const char kGood[] = R"({"id": 900, "caption": "T", "rect": [0, 0, 100, 50], "controls": [
  {"class": "BUTTON", "kind": "BS_PUSHBUTTON", "id": 1, "text": "OK", "rect": [10, 10, 40, 14]},
  {"class": "STATIC", "id": -1, "text": "a", "rect": [0, 0, 10, 8]},
  {"class": "STATIC", "id": -1, "text": "b", "rect": [0, 10, 10, 8]}]})";

TEST(Dlgc, RefusalsNameFileTemplateAndControl) {
  struct Case {
    const char* what;
    std::vector<dlgc::Source> sources;
    const char* expected;
  } cases[] = {
      {"two templates of one id", {{"a.json", kGood}, {"b.json", kGood}}, "b.json: template 900 is also in a.json"},
      {"two templates of one name",
       {{"a.json", R"({"name": "X", "rect": [0,0,10,10], "controls": []})"},
        {"b.json", R"({"name": "x", "rect": [0,0,10,10], "controls": []})"}},
       "template x is also in a.json"},
      {"a control id twice",
       {{"a.json", R"({"id": 5, "rect": [0,0,100,50], "controls": [
          {"class": "EDIT", "id": 7, "rect": [0,0,10,10]}, {"class": "BUTTON", "id": 7, "rect": [0,20,10,10]}]})"}},
       "a.json: template 5: control 7: the id is there twice"},
      {"a control outside",
       {{"a.json", R"({"id": 5, "rect": [0,0,100,50], "controls": [
          {"class": "EDIT", "id": 7, "rect": [60,0,41,10]}]})"}},
       "a.json: template 5: control 7: outside its dialog"},
      {"an unknown class",
       {{"a.json", R"({"id": 5, "rect": [0,0,100,50], "controls": [{"class": "GADGET", "id": 7, "rect": [0,0,10,10]}]})"}},
       "control 7: unknown class GADGET"},
      {"an unknown kind",
       {{"a.json", R"({"id": 5, "rect": [0,0,100,50], "controls": [
          {"class": "BUTTON", "kind": "SS_LEFT", "id": 7, "rect": [0,0,10,10]}]})"}},
       "control 7: unknown kind SS_LEFT"},
      {"an unknown style",
       {{"a.json", R"({"id": 5, "rect": [0,0,100,50], "controls": [
          {"class": "EDIT", "styles": ["ES_SHINY"], "id": 7, "rect": [0,0,10,10]}]})"}},
       "control 7: unknown style ES_SHINY"},
      {"a dialog style unknown", {{"a.json", R"({"id": 5, "styles": ["BS_PUSHBUTTON"], "rect": [0,0,10,10], "controls": []})"}},
       "template 5: unknown style BS_PUSHBUTTON"},
      {"a pixel too wide", {{"a.json", R"({"id": 5, "styles": ["WS_CAPTION"], "rect": [0,0,363,100], "controls": []})"}},
       "template 5: is 641 x 187 pixels, over 640 x 480"},
      {"a command twice in a menu",
       {{"m.json", R"({"id": 131, "items": [{"text": "&File", "popup": [{"text": "A", "id": 10}, {"separator": true},
          {"text": "B", "id": 10}]}]})"}},
       "m.json: menu 131: item \"&File\": item \"B\": command 10 is in the menu twice"},
      {"two menus of one id",
       {{"m.json", R"({"id": 131, "items": []})"}, {"n.json", R"({"id": 131, "items": []})"}},
       "n.json: menu 131 is also in m.json"},
      {"not JSON", {{"a.json", "{"}}, "a.json: not JSON"},
      {"neither id nor name", {{"a.json", R"({"rect": [0,0,10,10], "controls": []})"}}, "give either \"id\" or \"name\""},
      {"an icon's name", {{"football.png", "x"}}, "an icon's file is named icon-NNNN-role.png"},
      {"an icon that is no PNG", {{"icon-0101-x.png", "not a picture"}}, "icon-0101-x.png: not a PNG picture"},
  };
  for (const Case& c : cases) {
    res::Set set;
    std::string error;
    EXPECT_FALSE(dlgc::compile(c.sources, &set, &error)) << c.what;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
  res::Set set;
  std::string error;
  EXPECT_TRUE(dlgc::compile({{"a.json", kGood}}, &set, &error)) << "statics of -1 may repeat: " << error;
  EXPECT_TRUE(dlgc::compile({{"b.json", R"({"id": 6, "styles": ["WS_CAPTION"], "rect": [0,0,362,100], "controls": []})"}},
                            &set, &error))
      << "640 pixels fit: " << error;
}

// The reader refuses a file cut anywhere and a count past its block.
TEST(Dlgc, TheReaderRefusesDamagedFiles) {
  res::Set set;
  std::string error;
  ASSERT_TRUE(dlgc::compile(shipped(), &set, &error)) << error;
  std::string bytes = res::write(set);
  for (size_t cut = 0; cut < bytes.size(); cut += std::max<size_t>(1, bytes.size() / 300)) {
    res::Set back;
    EXPECT_FALSE(res::read(bytes.substr(0, cut), &back, &error)) << "cut at " << cut;
  }
  std::string big = bytes;
  big[6] = (char)0xFF;  // the dialog count
  big[7] = (char)0x7F;
  res::Set back;
  EXPECT_FALSE(res::read(big, &back, &error));
  EXPECT_NE(error.find("past the end"), std::string::npos) << error;
  EXPECT_FALSE(res::read(bytes + "x", &back, &error));
  EXPECT_TRUE(res::read(bytes, &back, &error)) << error;
}

}  // namespace
