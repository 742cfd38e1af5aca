// Requester files: a written requester loads back equal, the loader's rules
// (renumbering, geometry from cells, archive override, name lists) and the
// header file.
#include "reqfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gadgets.h"
#include "reqjson.h"
#include "uitest_archive.h"

using nlohmann::json;

namespace {

// The two name lists are globals, so the fixture empties them before and after each test; a name
// left behind by one test would otherwise change the lookups of the next. Each test also gets the
// archive folder in dir, where its files are written.
class ReqFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = uitest::useArchiveFolder("reqfile_test");
    delete_tag_list(&requester_tags);
    delete_tag_list(&gadget_tags);
  }
  void TearDown() override {
    delete_tag_list(&requester_tags);
    delete_tag_list(&gadget_tags);
  }
  // Compiler problems fail the test, but the requester is returned all the same and the caller has
  // to delete it.
  CRequester* build(const json& j) {
    reqjson::Problems p;
    CRequester* r = reqjson::build(j, "test", p, false);
    EXPECT_TRUE(p.errors.empty()) << (p.errors.empty() ? "" : p.errors[0]);
    return r;
  }
  // The requesters are joined into one ring behind the first, because saveRing writes a whole
  // ring. They stay joined after the save and still belong to the caller; each leaves the ring
  // when it is deleted.
  std::string save(std::initializer_list<CRequester*> reqs, const char* name = "t.req") {
    CRequester* first = nullptr;
    for (CRequester* r : reqs) {
      if (!first)
        first = r;
      else
        first->addRequester(r);
    }
    CReqFile f;
    f.beginWrite();
    EXPECT_TRUE(f.saveRing(first));
    std::string path = dir + "/" + name;
    EXPECT_TRUE(f.writeTo(path.c_str()));
    return path;
  }
  std::string dir;
};

// The chains close on themselves: the buttons run 1, 2, 1; the slider group runs 7, 8, 4, 5, 6, 7
// with list, knob and both arrows; the combo runs 9, 10, 9. Loading has to wire the slider and the
// combo from these links alone.
json everyClass() {
  return json::parse(R"({
    "number": 612, "x": 10, "y": 20, "width": 300, "height": 200, "reserved": [3, 4],
    "texts": [{"data": [1,2,3,4,5,6,7,8], "text": "kept"}],
    "rects": [{"x": 1, "y": 2, "width": 3, "height": 4, "kind": 7}],
    "gadgets": [
      {"number": 1, "kind": "button", "style": 1, "x": 5, "y": 6, "width": 70, "height": 20, "text": "OK",
       "font": 2, "selColor": 251, "unselColor": 7, "attributes": ["toggle"], "chain": 2},
      {"number": 2, "kind": "button", "style": 2, "x": 5, "y": 30, "width": 70, "height": 20, "text": "Two",
       "attributes": 16, "chain": 1, "images": {"normal": "drawn", "pressed": "none", "on": "drawn"}},
      {"number": 3, "kind": "edit", "style": 3, "x": 90, "y": 6, "width": 100, "height": 20, "max": 12, "font": 1},
      {"number": 4, "kind": "knob", "x": 20, "y": 60, "width": 10, "height": 12, "chain": 5},
      {"number": 5, "kind": "arrow", "direction": 0, "x": 0, "y": 60, "width": 12, "height": 12, "chain": 6},
      {"number": 6, "kind": "arrow", "direction": 1, "x": 150, "y": 60, "width": 12, "height": 12, "chain": 7},
      {"number": 7, "kind": "slider", "x": 0, "y": 60, "width": 162, "height": 12, "attributes": ["horizontal"],
       "range": 9, "units": 2, "chain": 8},
      {"number": 8, "kind": "list", "style": 2, "x": 0, "y": 80, "width": 160, "height": 100, "chain": 4},
      {"number": 9, "kind": "combo", "x": 170, "y": 80, "width": 90, "height": 20, "text": "Pick", "chain": 10},
      {"number": 10, "kind": "arrow", "direction": 2, "x": 262, "y": 80, "width": 12, "height": 12, "chain": 9}
    ]})");
}

TEST_F(ReqFile, EveryClassLoadsBackEqual) {
  CRequester* r = build(everyClass());
  json before = reqjson::toJson(r);
  std::string path = save({r});
  CReqFile f;
  ASSERT_TRUE(f.xopen(path.c_str()));
  char saved[256] = {0};
  // The raw load is the one compared with the original, since Load goes on to wire and fit the
  // gadgets and its result need not match the source any more.
  CRequester* raw = f.load_requester(612, nullptr, saved);
  ASSERT_NE(raw, nullptr) << f.lastError();
  EXPECT_EQ(reqjson::toJson(raw), before);
  delete raw;
  // Loaded for a screen: wired and fitted.
  CRequester* back = f.Load(612, nullptr);
  ASSERT_NE(back, nullptr) << f.lastError();
  // The classes the headers select.
  EXPECT_NE(dynamic_cast<CSliderKnob*>(back->findAnyGadget(4)), nullptr);
  // All three arrows have the same kind in the JSON; the direction tells them apart. 0 gives a
  // slider arrow here and 2 gives the arrow of a combo.
  EXPECT_NE(dynamic_cast<CSliderArrow*>(back->findAnyGadget(5)), nullptr);
  EXPECT_NE(dynamic_cast<CComboArrow*>(back->findAnyGadget(10)), nullptr);
  EXPECT_NE(dynamic_cast<CComboGadget*>(back->findAnyGadget(9)), nullptr);
  // Drawn images get their routine again; wiring after loading.
  EXPECT_EQ(back->findAnyGadget(2)->getImageType(0), kImageRoutine);
  // Index 3 is the picture of a button that is toggled on, the "on" entry of gadget 2. The
  // "pressed" entry is "none", so index 1 is not checked.
  EXPECT_EQ(back->findAnyGadget(2)->getImageType(3), kImageRoutine);
  auto* s = static_cast<CSliderGadget*>(back->findAnyGadget(7));
  EXPECT_TRUE(s->isWired());
  EXPECT_EQ(s->getUpArrow()->getID(), 5);
  auto* combo = static_cast<CComboGadget*>(back->findAnyGadget(9));
  EXPECT_EQ(combo->getArrow()->getID(), 10);
  // The JSON gives knob 4 no attributes, yet it has this one after Load. With it adjustBounds
  // leaves the gadget's place alone instead of taking it from a cell.
  EXPECT_TRUE(back->findAnyGadget(4)->getAttribute(kAttrAtGadget));
  EXPECT_EQ(static_cast<CEditGadget*>(back->findAnyGadget(3))->getNumChars(), 12);
  delete back;
  delete r;
}

TEST_F(ReqFile, MissingNumberGivesNullAndASecondLoadFindsTheNamesAgain) {
  CRequester* a = build(json::parse(R"({"number": 10, "gadgets": [{"number": 1, "text": "a"}]})"));
  CRequester* b = build(json::parse(R"({"number": 11, "gadgets": [{"number": 1, "text": "b"}]})"));
  create_tag(10, "FIRST", &requester_tags);
  create_tag(11, "SECOND", &requester_tags);
  std::string path = save({a, b});
  delete_tag_list(&requester_tags);
  CReqFile f;
  ASSERT_TRUE(f.xopen(path.c_str()));
  // A number that is not in the file is an ordinary miss: null comes back and the file does not
  // count as damaged, so the same CReqFile goes on to load others.
  EXPECT_EQ(f.Load(99, nullptr), nullptr);
  EXPECT_FALSE(f.isDamaged());
  CRequester* r11 = f.Load(11, nullptr);
  ASSERT_NE(r11, nullptr);
  // The list was emptied after the save, so the name can only have come from the file. The lookup
  // ignores case.
  EXPECT_EQ(find_tag_id("second", &requester_tags), 11);
  // Requester 10 was written before 11, so this load succeeds only if the search starts again from
  // the top of the file.
  CRequester* r10 = f.Load(10, nullptr);
  ASSERT_NE(r10, nullptr);
  EXPECT_EQ(find_tag_id("FIRST", &requester_tags), 10);
  delete r10;
  delete r11;
  delete a;
  delete b;
}

// The loader gives a new number to a gadget when a later one in the ring has the same number. Of
// the two gadgets numbered 4 the first is changed and the second keeps its 4.
TEST_F(ReqFile, DuplicateNumbersAreRenumberedButTheLast) {
  reqjson::Problems p;
  CRequester* r = reqjson::build(json::parse(R"({"number": 5, "gadgets": [
      {"number": 4, "text": "first"}, {"number": 4, "text": "second"}]})"),
                                 "dup", p, false);
  EXPECT_EQ(p.errors.size(), 1u);  // the compiler says so
  std::string path = save({r});
  CReqFile f;
  ASSERT_TRUE(f.xopen(path.c_str()));
  CRequester* back = f.Load(5, nullptr);
  ASSERT_NE(back, nullptr);
  CGadget* g1 = back->getGadgets();
  CGadget* g2 = g1->getNext();
  EXPECT_STREQ(static_cast<CBoolGadget*>(g2)->text(), "second");
  EXPECT_EQ(g2->getID(), 4);
  // Only the difference is checked, not a fixed number: the counter for free numbers is shared by
  // the whole program and depends on what was loaded before.
  EXPECT_NE(g1->getID(), 4);
  delete back;
  delete r;
}

TEST_F(ReqFile, BackgroundCellGivesTheRequesterItsPlaceAndOverrideSwapsArchives) {
  uitest::ArchiveBuilder a;
  auto& bg = a.cell("BACK", 200, 100, 12);
  bg.x = 40;
  bg.y = 30;
  a.cell("FACE", 20, 10, 14);
  a.write(dir, "STAD1");
  a.write(dir, "STAD2");
  a.write(dir, "OTHER");
  CRequester* r = build(json::parse(R"({"number": 700, "background": {"archive": "STAD1", "cell": "BACK"},
      "gadgets": [
        {"number": 1, "images": {"normal": {"archive": "STAD1", "cell": "FACE"}, "pressed": "none"}},
        {"number": 2, "images": {"normal": {"archive": "OTHER", "cell": "FACE"}, "pressed": "none"}}]})"));
  std::string path = save({r});
  CReqFile f;
  ASSERT_TRUE(f.xopen(path.c_str()));
  // The JSON gives no geometry, so place and width must come from the BACK cell: 40, 30 and 200.
  CRequester* plain = f.Load(700, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->getX(), 40);
  EXPECT_EQ(plain->getY(), 30);
  EXPECT_EQ(plain->getWidth(), 200);
  EXPECT_STREQ(plain->getBkgndBitmap()->GetFilename(), "STAD1");
  EXPECT_TRUE(plain->getBkgndBitmap()->HasPixels());
  EXPECT_TRUE(plain->findAnyGadget(1)->getBitmap(0)->HasPixels());
  // The override replaces the archive the requester was saved with. The background and gadget 1
  // move from STAD1 to STAD2, while gadget 2 names OTHER and keeps it.
  CRequester* over = f.Load(700, "STAD2");
  ASSERT_NE(over, nullptr);
  EXPECT_STREQ(over->getBkgndBitmap()->GetFilename(), "STAD2");
  EXPECT_STREQ(over->findAnyGadget(1)->getBitmap(0)->GetFilename(), "STAD2");
  EXPECT_STREQ(over->findAnyGadget(2)->getBitmap(0)->GetFilename(), "OTHER");
  // OTHER is not the archive opened first, so this picture is loaded on a later pass of
  // loadBitmaps.
  EXPECT_TRUE(over->findAnyGadget(2)->getBitmap(0)->HasPixels());
  delete plain;
  delete over;
  delete r;
}

TEST_F(ReqFile, DamagedFilesAreReportedNotRead) {
  CRequester* r = build(everyClass());
  std::string path = save({r});
  std::vector<unsigned char> bytes;
  {
    FILE* fp = std::fopen(path.c_str(), "rb");
    int c;
    while ((c = std::fgetc(fp)) != EOF) bytes.push_back((unsigned char)c);
    std::fclose(fp);
  }
  // A gadget kind without a class: the first gadget's kind word.
  std::vector<unsigned char> bad = bytes;
  size_t gad = 0;
  for (size_t i = 0; i + 4 < bad.size(); ++i)
    if (std::memcmp(&bad[i], "GAD:", 4) == 0) gad = i;  // the requester's gadget block comes last
  ASSERT_GT(gad, 0u);
  bad[gad + 8 + 2 + 10] = 3;
  uitest::writeFile(dir + "/bad.req", bad);
  CReqFile f;
  ASSERT_TRUE(f.xopen((dir + "/bad.req").c_str()));
  EXPECT_EQ(f.Load(612, nullptr), nullptr);
  EXPECT_TRUE(f.isDamaged());
  // A string without its end inside the block.
  std::vector<unsigned char> cut = bytes;
  // Every zero byte more than 40 bytes past the block's start becomes an 'x', up to the end of the
  // file, so a string there never meets its terminator. The reader has to stop at the end of the
  // block and give up the load.
  for (size_t i = gad + 8; i < cut.size(); ++i)
    if (cut[i] == 0 && i > gad + 40) {
      cut[i] = 'x';
    }
  uitest::writeFile(dir + "/cut.req", cut);
  CReqFile g;
  ASSERT_TRUE(g.xopen((dir + "/cut.req").c_str()));
  EXPECT_EQ(g.Load(612, nullptr), nullptr);
  delete r;
}

TEST_F(ReqFile, NameListsFollowTheirRules) {
  // Number 0 asks create_tag to choose: the number the name already has, or else one above the
  // highest in use. After 1 and 7 the next new name gets 8, and "ALPHA" gets the 1 of "alpha".
  EXPECT_EQ(create_tag(0, "alpha", &gadget_tags), 1);
  EXPECT_EQ(create_tag(7, "beta", &gadget_tags), 7);
  EXPECT_EQ(create_tag(0, "gamma", &gadget_tags), 8);
  EXPECT_EQ(create_tag(0, "ALPHA", &gadget_tags), 1);
  // A known name given with a number moves to that number, here from 1 to 3, and keeps the
  // spelling it was first stored with.
  EXPECT_EQ(create_tag(3, "Alpha", &gadget_tags), 3);
  EXPECT_STREQ(find_tag_name(3, &gadget_tags), "alpha");
  EXPECT_EQ(find_tag_id("BETA", &gadget_tags), 7);
  EXPECT_EQ(find_tag_id("none", &gadget_tags), 0);
  std::string longName(120, 'n');
  create_tag(9, longName.c_str(), &gadget_tags);
  // Names are cut to 79 characters, which leaves room for the terminator in 80 bytes.
  EXPECT_EQ(std::strlen(find_tag_name(9, &gadget_tags)), 79u);
}

// A plain name is the requester's name, "_G" and the gadget's own number. MAIN_G3 on gadget 3 says
// nothing new and gets no line; the same name on gadget 4 would not be plain.
TEST_F(ReqFile, HeaderListsGadgetsByKindAndLeavesPlainNamesOut) {
  CRequester* r = build(json::parse(R"({"number": 504, "gadgets": [
      {"number": 1, "kind": "combo", "text": "c"}, {"number": 2, "kind": "edit"},
      {"number": 3, "text": "b"}, {"number": 4, "text": "b2"}]})"));
  create_tag(504, "MAIN", &requester_tags);
  create_tag(1, "PICKER", &gadget_tags);
  create_tag(2, "ENTRY", &gadget_tags);
  create_tag(3, "MAIN_G3", &gadget_tags);
  create_tag(4, "QUIT", &gadget_tags);
  std::string text = CReqHeaderFile::headerText(r, "X.RQH", "X.REQ");
  EXPECT_NE(text.find("#define MAIN                            504  // REQUESTER \r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("#define PICKER                            1  // UNKNOWN TYPE"), std::string::npos);
  EXPECT_NE(text.find("#define ENTRY                             2  // G_EDIT"), std::string::npos);
  EXPECT_EQ(text.find("MAIN_G3 "), std::string::npos);
  EXPECT_NE(text.find("#define QUIT                              4  // G_BOOL"), std::string::npos);
  EXPECT_TRUE(CReqHeaderFile::plainName("MAIN_G3", 3));
  EXPECT_FALSE(CReqHeaderFile::plainName("MAIN_G3", 4));
  delete r;
}

// The builder collects its problems and still returns a requester. Slider 1 is chained to a single
// arrow, gadget 3 is chained to a number nobody has, and gadget 4 names an archive that was never
// written, so three separate messages are expected.
TEST_F(ReqFile, CompilerFindsWhatTheLoaderWouldChange) {
  reqjson::Problems p;
  CRequester* r = reqjson::build(json::parse(R"({"number": 3, "gadgets": [
      {"number": 1, "kind": "slider", "chain": 2},
      {"number": 2, "kind": "arrow", "direction": 0, "chain": 1},
      {"number": 3, "chain": 44},
      {"number": 4, "images": {"normal": {"archive": "NOPE", "cell": "X"}}}]})"),
                                 "src", p, true);
  ASSERT_NE(r, nullptr);
  std::string all;
  for (auto& e : p.errors) all += e + "\n";
  EXPECT_NE(all.find("two arrows and a knob"), std::string::npos) << all;
  EXPECT_NE(all.find("gadget 44"), std::string::npos) << all;
  EXPECT_NE(all.find("archive NOPE"), std::string::npos) << all;
  delete r;
}

}  // namespace
