// dlgc: the shipped sources compile and read back equal; each refusal has
// a broken source of its own; the dialog units come out in pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "controls.h"
#include "dialogs/dialogs.h"
#include "dlgc_core.h"
#include "tests/temp_dir.h"

namespace res = platform::resources;

namespace {

// Reads each .json and .png directly in DIALOG_SOURCES as raw bytes, without going into
// subfolders. The directory gives its entries in no fixed order, so the tests look templates and
// menus up by key. The names keep their folder; icon() cuts it off before it matches the file
// name.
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

// Both ends are included: span(1382, 1399) gives 18 ids and span(1191, 1191) gives one.
std::vector<int> span(int first, int last) {
  std::vector<int> out;
  for (int id = first; id <= last; ++id) out.push_back(id);
  return out;
}

// Lets the id table be written as runs plus single ids. The left list is taken by value, so the
// caller's own list is not changed.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The pointer leads into s.dialogs, so it is good only while that set lives and gets no more
// dialogs. The match is exact in case, and an id is looked up by its digits, as "114".
const res::Dialog* find(const res::Set& s, const std::string& key) {
  for (const res::Dialog& d : s.dialogs)
    if (d.key.text() == key) return &d;
  return nullptr;
}

TEST(Dlgc, TheShippedSourcesCompileFitAndReadBackEqual) {
  res::Set set;
  std::string error;
  // ASSERT rather than EXPECT: after a refusal the set is only partly filled, and the checks below
  // would be about the wrong thing.
  ASSERT_TRUE(dlgc::compile(shipped(), &set, &error)) << error;
  // A lower bound, so templates can be added without touching this; the icon count is exact, and
  // must hold before icons[0] is read.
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
  // The list is a minimum: an id that is missing fails, an extra control in the template does not.
  // A key of digits is an id and the others are names, both as the key's text() gives them.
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
      {"101", {1066}},
      {"102", {1067}},
      {"103", {1068, 1071, 1072, 1073, 1338, 1303, 1580}},
      {"104", span(1382, 1399) + std::vector<int>{1074, 1581, 1075, 1076, 1077, 1369, 1579, 1596}},
      {"105", {1080, 1081, 1082, 1083, 1088, 1400, 1582}},
      {"132", {1287}},
      {"133", span(1289, 1302) + std::vector<int>{1342, 1584}},
      {"134", span(1306, 1309) + span(1311, 1320) + std::vector<int>{1583}},
      {"112", span(1052, 1063) + span(1134, 1137) + span(1324, 1331) +
                  std::vector<int>{1095, 1094, 1150, 1090, 1089, 1139, 1598, 1141, 1, 2}},
      {"122", span(1155, 1159) + span(1165, 1169) + span(1589, 1594) + std::vector<int>{1282, 1283, 1154, 1170, 1, 2}},
      {"136", {1, 2}},
      {"123", span(1169, 1195) + std::vector<int>{1576, 1, 2}},
      {"124", span(1191, 1191) + span(1193, 1193) + span(1196, 1204) + span(1206, 1239) + std::vector<int>{1498}},
      {"144", span(1500, 1505) + span(1507, 1535)},
      {"125", span(1240, 1264) + std::vector<int>{1, 2}},
      {"126", {1267, 1090, 1598, 1269, 1, 2}},
      {"128", span(1274, 1285) + std::vector<int>{1494, 1139, 1025, 1040, 1, 2}},
      {"PLATFORM_PRINT", {1139, 1025, 1040, 1041, 1056, 1057, 1058, 1152, 1153, 1154, 1038, 1, 2}},
      {"PLATFORM_OPEN", {1152, 1120, 1121, 1136, 1137, 1088, 1040, 1, 2}},
      {"140", {2}},
      {"147", span(1544, 1571) + std::vector<int>{1, 2}},
      {"130", {1279, 1336, 1337, 1, 2, 1343}},
      {"137", {1344, 1345, 1346, 1347, 1, 2}},
      {"138", {1348, 1349, 1350, 1, 2}},
      {"139", span(1401, 1473)},
      {"142", span(1496, 1515)},
      {"143", span(1497, 1523)},
      {"141", span(1475, 1490) + span(1599, 1607) + std::vector<int>{1492, 1493, 1}},
      {"145", span(1538, 1555) + span(1566, 1582) + std::vector<int>{1563, 1, 2}},
      {"146", span(1538, 1549) + span(1566, 1576) + std::vector<int>{1563, 1, 2}},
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
  struct Caption {
    const char* key;
    const char* caption;
  } captions[] = {
      {"101", "Offensive Play Wizard - Step 1 of 5"}, {"102", "PlayWizard - Step 2 of 5"},
      {"103", "Offensive Play Wizard - Step 3 of 5"}, {"104", "Offensive Play Wizard - Step 4 of 5"},
      {"105", "Offensive Play Wizard - Step 5 of 5"}, {"132", "Defensive Play Wizard - Step 1 of 3"},
      {"133", "Defensive Play Wizard - Step 2 of 3"}, {"134", "Defensive Play Wizard - Step 3 of 3"},
      {"112", "Load Play"}, {"122", "Man to Man"}, {"136", "Select Zone"}, {"123", "Copy Situation To:"},
      {"124", "Profile Editor"}, {"144", "PAT Editor"}, {"125", "Offensive Substitution Percentages"},
      {"126", "Load Game Plan"}, {"128", "Print"}, {"147", "Print Profile"}, {"130", "Substitution"},
      {"137", "Sets"}, {"138", "New Set"}, {"139", "Game Plan Plays"}, {"142", "Special Plays"},
      {"143", "Play Types"}, {"141", "Info"}, {"145", "Offensive Quick Plan"}, {"146", "Defensive Quick Plan"},
  };
  // Captions are compared whole, so an uneven spelling such as "PlayWizard" in 102 is held as it
  // stands.
  for (const Caption& c : captions) {
    const res::Dialog* d = find(set, c.key);
    ASSERT_TRUE(d) << c.key;
    EXPECT_EQ(d->caption, c.caption) << c.key;
  }
  // The texts a Part gives a control.
  struct Text {
    const char* key;
    int id;
    const char* text;
  } texts[] = {
      {"103", 1071, "&Routes"},      {"103", 1338, "?Routes"},        {"104", 1596, "&Calculate"},
      {"105", 1083, "Fire Out"},     {"133", 1298, "&Pass Defense"},  {"133", 1300, "B&litz"},
      {"134", 1309, "R&ead"},        {"122", 1159, "Shade coverage..."}, {"122", 1168, "AG"},
      {"128", 1040, "Print to fi&le"}, {"128", 1025, "&Properties"},  {"128", 1279, "After Snap Only"},
      {"147", 1559, "DEF 35-OFF 35"}, {"147", 1569, "Print PAT Logic"}, {"123", 1186, "DEF 35 - OFF 35"},
      {"123", 1188, ">OFF 5"},       {"124", 1191, "COPY..."},        {"124", 1230, "<OFF 5"},
      {"125", 1264, "Kickers"},      {"145", 1538, "Use Custom Plays"}, {"145", 1563, "User Specific"},
      {"140", 2, "Cancel"},          {"112", 1060, "Rzzl Dzzl"},      {"130", 1343, "Sets"},
  };
  for (const Text& t : texts) {
    const res::Dialog* d = find(set, t.key);
    ASSERT_TRUE(d) << t.key;
    const res::Control* found = nullptr;
    for (const res::Control& ctl : d->controls)
      if (ctl.id == t.id) found = &ctl;
    ASSERT_TRUE(found) << t.key << " " << t.id;
    EXPECT_EQ(found->text, t.text) << t.key << " " << t.id;
  }
  // Controls the dialog procedures start disabled or hidden rely on.
  const res::Dialog* print = find(set, "128");
  ASSERT_TRUE(print);
  // The loop says nothing if 1025 is absent; the id table above has already covered that for
  // template 128.
  for (const res::Control& ctl : print->controls)
    if (ctl.id == 1025) { EXPECT_TRUE(ctl.style & WS_DISABLED); }
  const res::Dialog* chat = find(set, "CHAT");
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->caption, "Multiplayer Chat");
  const res::Dialog* load = find(set, "MP_LOADSELECT");
  ASSERT_TRUE(load);
  EXPECT_EQ(load->caption, "");
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so 0 here means that neither is
  // set.
  EXPECT_EQ(load->style & WS_CAPTION, 0u) << "no caption";
  // Controls keep the order of their JSON list, so these indices follow the source: a control put
  // in front of these two breaks the test.
  EXPECT_EQ(load->controls[1].text, "Play");
  // The mask comes first because button types are numbers and not flags: BS_DEFPUSHBUTTON is 1, a
  // bit that BS_AUTOCHECKBOX, 3, has too.
  EXPECT_EQ(load->controls[1].style & BS_TYPEMASK, (uint32_t)BS_DEFPUSHBUTTON);
  EXPECT_EQ(load->controls[2].text, "Simulate");
}

// Menu 131 in order: popups, their items and separators.
std::string outline(const std::vector<res::MenuItem>& items) {
  // Writes a menu as one line: a separator is "-;", a command its id and text, a popup its text
  // with its own items in brackets, by recursion. Other flags, such as MF_GRAYED, are not shown,
  // so a comparison of outlines does not cover them.
  std::string out;
  for (const res::MenuItem& m : items) {
    if (m.flags & MF_SEPARATOR) out += "-;";
    else if (m.flags & MF_POPUP) out += m.text + "[" + outline(m.items) + "];";
    else out += std::to_string(m.id) + " " + m.text + ";";
  }
  return out;
}

TEST(Dlgc, TheEditorMenuInOrder) {
  res::Set set;
  std::string error;
  ASSERT_TRUE(dlgc::compile(shipped(), &set, &error)) << error;
  const res::Menu* menu = nullptr;
  for (const res::Menu& m : set.menus)
    if (m.key.id == 131) menu = &m;
  ASSERT_TRUE(menu);
  // Must hold before items[0] to items[4] are indexed below.
  ASSERT_EQ(menu->items.size(), 5u);
  EXPECT_EQ(outline(menu->items[0].items),
            "1028 Load...;1029 Save...;-;1031 Flip;1030 Erase...;40052 Add Play to Game Plan;-;1036 Print...;-;"
            "Play Wizard[40054 Offense...;40053 Defense...;];-;1034 Practice;1 Return;");
  EXPECT_EQ(outline(menu->items[1].items),
            "Load[40045 Offense...;40046 Defense...;];New[40043 Offense;40044 Defense;];"
            "Quick Plan[40056 Offense...;40057 Defense...;];40024 Save...;"
            "Display Mode[40037 4 Play;40038 32 Play;40039 64 Play;40040 Special Plays;40041 Play Types;];"
            "40042 Info...;");
  // Positions count from 0 and take in popups and commands alike: Load, New, Quick Plan, Save...,
  // Display Mode. An entry added before it would move it away from 4, and code that greys by
  // position would hit another one.
  EXPECT_EQ(menu->items[1].items[4].text, "Display Mode") << "greyed by its position, 4";
  EXPECT_EQ(outline(menu->items[2].items),
            "Load[40047 Offense...;40048 Defense...;];40028 Generalize;40029 Save...;40030 Edit;"
            "40031 Edit PAT Logic;40032 Edit Sub %'s...;");
  EXPECT_EQ(outline(menu->items[3].items), "40051 Play Editor Script;40049 Game Plan;40050 Coaching Profile;");
  EXPECT_EQ(outline(menu->items[4].items),
            "Yard Lines[40010 On;40011 Off;];View Players by[40012 Position;40013 Number;40014 Symbol;];"
            "Show Logic Boxes for[40015 All Players;40016 Selected Player Only;];"
            "Show Formations for[40017 Offense and Defense;40018 Offense Only;40019 Defense Only;];"
            "View Play[40002 Before Snap;40020 After Snap;];");
  // The outlines above leave out the five top titles, so these are checked apart, in order.
  std::string titles;
  for (const res::MenuItem& m : menu->items) titles += m.text + ";";
  EXPECT_EQ(titles, "Play Editor;Game Plan;Coaching Profile;Window;Options;");
}

// Dialog units through "MS Sans Serif" 8 (DejaVu Sans, 11 pixels): 114's
// buttons' size and "MP_LOADSELECT" in pixels.
TEST(Dlgc, DialogUnitsInPixels) {
  // A horizontal unit is a quarter of base.cx and a vertical unit an eighth of base.cy, so the
  // pixel values below all follow from 7 and 13.
  SIZE base = platform::dialogBaseUnits("MS Sans Serif", 8);
  EXPECT_EQ(base.cx, 7);
  EXPECT_EQ(base.cy, 13);
  struct Case {
    int x, y, cx, cy;
    RECT px;
  } cases[] = {
      {62, 26, 69, 14, {109, 42, 230, 65}},    // a button of 114
      {62, 173, 69, 14, {109, 281, 230, 304}}, // another
      {0, 0, 189, 43, {0, 0, 331, 70}},        // "MP_LOADSELECT"
      {13, 22, 75, 14, {23, 36, 154, 59}},     // its "Play"
      {101, 22, 75, 14, {177, 36, 308, 59}},   // its "Simulate"
  };
  // Position and size are rounded apart and then added. For the first button 62 * 7 / 4 = 108.5
  // gives left 109 and 69 * 7 / 4 = 120.75 gives 121, so right is 230; rounding 131 * 7 / 4 =
  // 229.25 in one go would give 229. Downwards, 26 * 13 / 8 = 42.25 gives 42 and 14 * 13 / 8 =
  // 22.75 gives 23, so bottom is 65.
  for (const Case& c : cases) {
    RECT r = platform::dialogUnitsToPixels(base, c.x, c.y, c.cx, c.cy);
    EXPECT_EQ(r.left, c.px.left) << c.x << "," << c.y;
    EXPECT_EQ(r.top, c.px.top) << c.x << "," << c.y;
    EXPECT_EQ(r.right, c.px.right) << c.x << "," << c.y;
    EXPECT_EQ(r.bottom, c.px.bottom) << c.x << "," << c.y;
  }
}

// A template that passes. Its two STATIC controls share the id -1, which dialog() allows. Given
// twice under two file names, it also serves for the clash of ids.
const char kGood[] = R"({"id": 900, "caption": "T", "rect": [0, 0, 100, 50], "controls": [
  {"class": "BUTTON", "kind": "BS_PUSHBUTTON", "id": 1, "text": "OK", "rect": [10, 10, 40, 14]},
  {"class": "STATIC", "id": -1, "text": "a", "rect": [0, 0, 10, 8]},
  {"class": "STATIC", "id": -1, "text": "b", "rect": [0, 10, 10, 8]}]})";

TEST(Dlgc, RefusalsNameFileTemplateAndControl) {
  // The expected text is looked for as a part of the message, so it can leave out the file or the
  // JSON parser's own words. "football.png" is refused by its name before its bytes are read,
  // while "icon-0101-x.png" passes the name check and fails as a picture.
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
    // New for each case, because compile() adds to the set it is given and does not clear an old
    // message.
    res::Set set;
    std::string error;
    EXPECT_FALSE(dlgc::compile(c.sources, &set, &error)) << c.what;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
  res::Set set;
  std::string error;
  EXPECT_TRUE(dlgc::compile({{"a.json", kGood}}, &set, &error)) << "statics of -1 may repeat: " << error;
  // One unit less than the refused case above: 362 * 7 / 4 = 633.5 rounds to 634, and 6 pixels of
  // frame make 640. With 363 it is 635.25, so 635, and 641.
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
  // Cuts at some 300 or more evenly spaced lengths, from the empty file on; a file under 600 bytes
  // is cut at every length. The step is at least 1, or a short file would keep the loop from
  // ending. The full length is not tried here.
  for (size_t cut = 0; cut < bytes.size(); cut += std::max<size_t>(1, bytes.size() / 300)) {
    res::Set back;
    EXPECT_FALSE(res::read(bytes.substr(0, cut), &back, &error)) << "cut at " << cut;
  }
  std::string big = bytes;
  // Together these two bytes ask for far more dialogs than the file holds, so the reader has to
  // notice the end of its data rather than go by the count.
  big[6] = (char)0xFF;  // the dialog count
  big[7] = (char)0x7F;
  res::Set back;
  EXPECT_FALSE(res::read(big, &back, &error));
  EXPECT_NE(error.find("past the end"), std::string::npos) << error;
  // A single byte left over at the end is refused too, so the length must match exactly.
  EXPECT_FALSE(res::read(bytes + "x", &back, &error));
  EXPECT_TRUE(res::read(bytes, &back, &error)) << error;
}

// The platform's own templates are built into the program from the same
// sources: the source dlgc writes holds the file's bytes, and the program
// finds them with a resource file that has none.
TEST(Dlgc, ThePlatformsTemplatesBuiltIn) {
  std::vector<dlgc::Source> own;
  for (const dlgc::Source& s : shipped())
    if (s.file.find("PLATFORM_") != std::string::npos) own.push_back(s);
  ASSERT_EQ(own.size(), 2u);
  res::Set set;
  std::string error;
  ASSERT_TRUE(dlgc::compile(own, &set, &error)) << error;
  std::string bytes = res::write(set);
  std::string source = dlgc::builtinSource(bytes);
  std::string back;
  // Reads the bytes back from the generated text: each "0x" starts a four-character value such as
  // 0x1f, strtol accepts the prefix in base 16, and at += 4 steps past it. builtinSource() writes
  // no other "0x", so nothing else is picked up.
  for (size_t at = source.find("{"); (at = source.find("0x", at)) != std::string::npos; at += 4)
    back += (char)std::strtol(source.substr(at, 4).c_str(), nullptr, 16);
  EXPECT_EQ(back, bytes);
  EXPECT_NE(source.find("addBuiltin(kBytes, sizeof kBytes)"), std::string::npos);

  ridgeback::test::TempDir dir;
  std::string empty = dir.file("empty.res");
  // A well-formed file without any resources: once it is loaded, what findDialog() returns below
  // must have come from the built-in templates.
  ridgeback::test::writeFile(empty, res::write(res::Set{}));
  ASSERT_TRUE(platform::loadResources(empty.c_str()));
  for (const char* name : {"PLATFORM_OPEN", "PLATFORM_PRINT"}) {
    const res::Dialog* built = res::findDialog(name);
    ASSERT_NE(built, nullptr) << name;
    // Compares the template inside the program with the one compiled just now, so a generated
    // source that was not made again after a change to the JSON fails here.
    EXPECT_TRUE(*built == *find(set, name)) << name;
  }
  // 128 is in the shipped sources but is not one of the two built in, and the loaded file is
  // empty, so nothing may be found.
  EXPECT_EQ(res::findDialog(MAKEINTRESOURCEA(128)), nullptr) << "the program's own templates are not built in";
}

}  // namespace
