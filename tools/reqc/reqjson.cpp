/*
 * Translates between JSON descriptions and live requester objects in both directions. build works
 * in a fixed order: geometry, texts, rects, background, gadgets, then chains and the slider check,
 * since the last two need the table of finished gadgets. What it finds wrong goes into a Problems
 * list and a requester still comes back, so a caller must look at that list before using the
 * result. toJson walks a requester and writes it in one normal form; reqc compares two of these,
 * so both directions have to agree on names, defaults and image slots.
 */
#include "reqjson.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "ui/gadgets.h"
#include "ui/reqfile.h"
#include "ui/requester.h"

using nlohmann::json;

namespace reqjson {

namespace {

// toJson writes the attributes as one number, which attributes() accepts as well, so these names
// are needed only for reading.
const std::map<std::string, uint16_t> kAttrNames = {
    {"horizontal", kAttrHorizontal}, {"capitals", kAttrCapitals},      {"independent", kAttrListIndependent},
    {"toggle", kAttrToggle},         {"loadMode1", kAttrLoadMode1},    {"noBackground", kAttrNoBackground},
    {"inert", kAttrInert},           {"noRowRedraw", kAttrNoRowRedraw}, {"visibleWidth", kAttrVisibleWidth},
    {"decimal", kAttrDecimal},       {"pair", kAttrPair},              {"rollover", kAttrRolloverImage},
    {"atGadget", kAttrAtGadget},     {"wrap", kAttrWrap}};

// The position in this table is the slot number given to setBitmap and getBitmap, and toJson
// derives the extended flag bit of slots 2 to 4 from it, so the order must stay.
const char* kImageNames[5] = {"normal", "pressed", "rollover", "on", "disabled"};

// A missing key, a null, a fraction or another type gives def. A string is read with base 0, so
// "0x20" gives 32 and "010" gives 8; a string without digits gives 0, not def.
int num(const json& j, const char* key, int def) {
  if (!j.contains(key) || j[key].is_null()) return def;
  if (j[key].is_number_integer()) return j[key].get<int>();
  if (j[key].is_string()) return (int)std::strtol(j[key].get<std::string>().c_str(), nullptr, 0);
  return def;
}

// A number or a string is taken as the whole mask. A list is joined bit by bit, and an unknown
// name is reported without stopping the rest.
uint16_t attributes(const json& j, const std::string& where, Problems& p) {
  if (!j.contains("attributes")) return 0;
  const json& a = j["attributes"];
  if (a.is_number_integer()) return (uint16_t)a.get<int>();
  if (a.is_string()) return (uint16_t)std::strtol(a.get<std::string>().c_str(), nullptr, 0);
  uint16_t v = 0;
  for (const json& e : a) {
    auto it = kAttrNames.find(e.get<std::string>());
    if (it == kAttrNames.end())
      p.error(where, "unknown attribute \"" + e.get<std::string>() + "\"");
    else
      v |= it->second;
  }
  return v;
}

// The limit of 8 counts the bare name; a period is refused, so a name cannot carry an extension.
bool nameOk(const std::string& s) { return !s.empty() && s.size() <= 8 && s.find('.') == std::string::npos; }

// Returns a new bitmap even when an error was added, so build can go on and report more. Archives
// are opened only with checkCells. Loading the cell here gives build the place and size it
// compares with the source.
CBOABitmap* bitmapFrom(const json& j, const std::string& where, Problems& p, bool checkCells) {
  std::string archive = j.value("archive", std::string());
  std::string cell = j.value("cell", std::string());
  if (!nameOk(archive)) p.error(where, "archive name \"" + archive + "\" must have 1 to 8 characters");
  if (!nameOk(cell)) p.error(where, "cell name \"" + cell + "\" must have 1 to 8 characters");
  auto* b = new CBOABitmap();
  b->SetFilename(archive.c_str());
  b->SetCellName(cell.c_str());
  b->SetFlags((uint16_t)num(j, "flags", 0));
  if (checkCells) {
    CBOAFile f;
    if (!f.open(b->GetFilename())) {
      p.error(where, "archive " + std::string(b->GetFilename()) + " does not exist");
    } else {
      if (f.FindCell(b->GetCellName()) < 0)
        p.error(where, "cell " + std::string(b->GetCellName()) + " is not in archive " + b->GetFilename());
      f.close();
      b->LoadCell(0);
    }
  }
  return b;
}

json bitmapJson(CBOABitmap* b) {
  json j;
  j["archive"] = b->GetFilename();
  j["cell"] = b->GetCellName();
  // These two bits are masked out, so a difference in them alone does not show when two requesters
  // are compared as JSON.
  if (b->GetFlags() & ~(kBmpHasRange | kBmpTransparent)) j["flags"] = b->GetFlags() & ~(kBmpHasRange | kBmpTransparent);
  return j;
}

}  // namespace

// Zero means unknown to build. Three names share one kind, and build tells them apart by style: 11
// for an arrow, 21 for a knob.
int kindNumber(const std::string& k) {
  if (k == "edit") return kKindEdit;
  if (k == "slider") return kKindSlider;
  if (k == "button" || k == "arrow" || k == "knob") return kKindBool;
  if (k == "list") return kKindList;
  if (k == "combo") return kKindCombo;
  return 0;
}

CRequester* build(const json& src, const std::string& where, Problems& p, bool checkCells) {
  if (!src.is_object() || !src.contains("number")) {
    p.error(where, "a requester source is an object with a \"number\"");
    return nullptr;
  }
  auto* r = new CRequester();
  int number = num(src, "number", 0);
  r->setGeometry((int16_t)number, (int16_t)num(src, "x", 0), (int16_t)num(src, "y", 0),
                 (int16_t)num(src, "width", 640), (int16_t)num(src, "height", 480),
                 src.contains("reserved") ? (int16_t)src["reserved"][0].get<int>() : 0,
                 src.contains("reserved") ? (int16_t)src["reserved"][1].get<int>() : 0, 0);

  if (src.contains("texts")) {
    const json& t = src["texts"];
    // calloc leaves data bytes the source omits at zero. The count of at least one avoids a
    // request for zero bytes, for which calloc may return null.
    auto* recs = static_cast<ReqTextRecord*>(std::calloc(t.size() ? t.size() : 1, sizeof(ReqTextRecord)));
    int n = 0;
    for (const json& e : t) {
      if (e.contains("data"))
        for (int i = 0; i < 8 && i < (int)e["data"].size(); ++i) recs[n].data[i] = (unsigned char)e["data"][i].get<int>();
      std::string s = e.value("text", std::string());
      if (s.size() > 255) p.error(where, "a text record is longer than 255 characters");
      // An empty text is stored as null and toJson turns null into an empty string, so the two
      // compare equal. A text over the limit is cut here in addition to the error above.
      recs[n].text = s.empty() ? nullptr : strdup(s.substr(0, 255).c_str());
      ++n;
    }
    r->setTexts(recs, n);
  }
  // Records are kept in file order: add_requester_rect puts each in front.
  std::vector<json> rects;
  if (src.contains("rects"))
    for (const json& e : src["rects"]) rects.push_back(e);
  // The short "background" form becomes an ordinary record at the head of the list with place and
  // size zero, which is the shape toJson turns back into "background".
  if (src.contains("background")) {
    json bg;
    bg["kind"] = kBackgroundKind;
    bg["bitmap"] = src["background"];
    rects.insert(rects.begin(), bg);
  }
  // With a background and rects A and B, the calls run B, A, background, and the finished list
  // reads background, A, B.
  for (auto it = rects.rbegin(); it != rects.rend(); ++it) {
    const json& e = *it;
    reqrect_struct* rr = add_requester_rect(r);
    rr->x = (int16_t)num(e, "x", 0);
    rr->y = (int16_t)num(e, "y", 0);
    rr->width = (int16_t)num(e, "width", 0);
    rr->height = (int16_t)num(e, "height", 0);
    rr->kind = (uint16_t)num(e, "kind", 0);
    rr->reserved = (int16_t)num(e, "reserved", 0);
    if (rr->kind == kBackgroundKind) {
      if (!e.contains("bitmap"))
        p.error(where, "a background record needs a bitmap");
      else
        rr->bitmap = bitmapFrom(e["bitmap"], where + " background", p, checkCells);
    }
  }
  if (CBOABitmap* bg = r->getBkgndBitmap()) {
    if (bg->IsCellLoaded()) {
      // The loader takes the requester's place and size from the cell.
      bool stated = src.contains("x") || src.contains("y") || src.contains("width") || src.contains("height");
      // A key left out counts with its default here, 0 for x and y and 640 by 480 for the size:
      // stating only x for a cell 300 wide is an error, because 640 differs from 300. A source
      // with none of the four takes the cell's values without a message.
      if (stated && (r->getX() != bg->GetX() || r->getY() != bg->GetY() || r->getWidth() != bg->GetWidth() ||
                     r->getHeight() != bg->GetHeight()))
        p.error(where, "the background cell puts the requester at " + std::to_string(bg->GetX()) + "," +
                           std::to_string(bg->GetY()) + " size " + std::to_string(bg->GetWidth()) + "x" +
                           std::to_string(bg->GetHeight()) + ", not where the source says");
      r->setX((int16_t)bg->GetX());
      r->setY((int16_t)bg->GetY());
      r->setWidth((int16_t)bg->GetWidth());
      r->setHeight((int16_t)bg->GetHeight());
    }
  }

  // A chain may name a gadget that comes later in the source, so the links wait in chains until
  // the table is filled.
  std::map<int, CGadget*> byNumber;
  std::vector<std::pair<CGadget*, int>> chains;
  if (src.contains("gadgets")) {
    for (const json& g : src["gadgets"]) {
      int gnum = num(g, "number", 0);
      std::string gw = where + " gadget " + std::to_string(gnum);
      std::string kindName = g.value("kind", std::string("button"));
      int kind = kindNumber(kindName);
      if (!kind) {
        p.error(gw, "unknown kind \"" + kindName + "\"");
        continue;
      }
      if (gnum == 0) p.warn(gw, "gadget number 0 never reaches the handler");
      if (byNumber.count(gnum)) p.error(gw, "two gadgets have this number: the loader renumbers all but the last");
      GadgetDiskData d{};
      d.number = (int16_t)gnum;
      d.x = (int16_t)num(g, "x", 0);
      d.y = (int16_t)num(g, "y", 0);
      d.width = (int16_t)num(g, "width", 0);
      d.height = (int16_t)num(g, "height", 0);
      d.kind = (int16_t)kind;
      d.attributes = attributes(g, gw, p);
      d.font = (int16_t)num(g, "font", 0);
      d.selColor = (int16_t)num(g, "selColor", 255);
      // An unstated style is 11 for an arrow, 21 for a knob, 1 for another button and 0 for the
      // other kinds. The blocks below set 11 and 21 even over a stated style.
      d.style = (int16_t)num(g, "style", kindName == "arrow" ? 11 : kindName == "knob" ? 21 : kind == kKindBool ? 1 : 0);
      d.unselColor = (int16_t)num(g, "unselColor", 7);
      // An arrow keeps its direction in unselColor, so an "unselColor" in the source has no effect
      // on it. Direction 2 makes a CComboArrow below, 0 and 1 a CSliderArrow.
      if (kindName == "arrow") {
        d.style = 11;
        d.unselColor = (int16_t)num(g, "direction", 0);
        if (d.unselColor < 0 || d.unselColor > 2) p.error(gw, "an arrow's direction is 0, 1 (slider) or 2 (combo box)");
      }
      if (kindName == "knob") {
        d.style = 21;
        d.attributes |= kAttrAtGadget;
      }
      // A plain button with style 11 gets an arrow class too. Its direction falls back to
      // unselColor, whose default is 7, so a source that states neither gets the error.
      if (kind == kKindBool && d.style == 11 && kindName != "arrow") {
        d.unselColor = (int16_t)num(g, "direction", d.unselColor);
        if (d.unselColor < 0 || d.unselColor > 2) p.error(gw, "a style 11 button is an arrow with direction 0 to 2");
      }
      if (d.attributes & kAttrLoadMode1) p.warn(gw, "attribute 0x20 loads its cells without pixels");
      CGadget* gad = nullptr;
      // The class made here has to match kind, because the second switch casts the pointer by kind
      // alone.
      switch (kind) {
        case kKindEdit: gad = new CEditGadget(); break;
        case kKindSlider: gad = new CSliderGadget(); break;
        case kKindList: gad = new CListGadget(); break;
        case kKindCombo: gad = new CComboGadget(); break;
        default:
          if (d.style == 11)
            gad = d.unselColor == 2 ? static_cast<CGadget*>(new CComboArrow()) : new CSliderArrow();
          else if (d.style == 21)
            gad = new CSliderKnob();
          else
            gad = new CBoolGadget();
      }
      const json images = g.value("images", json::object());
      bool anyBitmap = false;
      for (int s = 0; s < 5; ++s) {
        if (images.contains(kImageNames[s]) && images[kImageNames[s]].is_object()) anyBitmap = true;
      }
      if (images.contains("rollover") && !images["rollover"].is_null()) d.attributes |= kAttrRolloverImage;
      // Any image given as a cell sets this bit unless "cellPosition" is true, and the bounds
      // check further down runs only when the bit is clear. The bits must be in d before
      // Initialize receives it.
      if (anyBitmap && !g.value("cellPosition", false)) d.attributes |= kAttrAtGadget;
      gad->Initialize(&d);
      for (int s = 0; s < 5; ++s) {
        // An image left out means "drawn" for normal and pressed and nothing for the other three,
        // so a gadget without a normal or pressed image has to say "none".
        json im = images.contains(kImageNames[s]) ? images[kImageNames[s]] : (s < 2 ? json("drawn") : json());
        if (im.is_null() || (im.is_string() && im.get<std::string>() == "none")) continue;
        if (im.is_string() && im.get<std::string>() == "drawn") {
          gad->setImageRoutine(s, gad->classRoutine());
        } else if (im.is_object()) {
          gad->setBitmap(s, bitmapFrom(im, gw + " " + kImageNames[s] + " image", p, checkCells));
        } else {
          p.error(gw, std::string("the ") + kImageNames[s] + " image is \"drawn\", \"none\" or a cell");
        }
      }
      switch (kind) {
        case kKindEdit: {
          auto* e = static_cast<CEditGadget*>(gad);
          e->setFont((int16_t)num(g, "editFont", d.font));
          e->setNumChars(num(g, "max", 20));
          if (g.contains("text")) e->setString(g["text"].get<std::string>().c_str());
          break;
        }
        case kKindSlider: {
          auto* s = static_cast<CSliderGadget*>(gad);
          s->setRange(num(g, "range", 0));
          s->setNumUnits(num(g, "units", 0));
          s->setKnobWidth(num(g, "knobWidth", 0));
          s->setKnobHeight(num(g, "knobHeight", 0));
          break;
        }
        case kKindList: {
          // Rows as the loader sizes them: the gadget's width, the font's height.
          auto* l = static_cast<CListGadget*>(gad);
          l->setItemWidth(l->getWidth());
          l->calcItemSize();
          break;
        }
        // Buttons, arrows, knobs and combo boxes take their text here. One longer than 255
        // characters is reported and still cut.
        default:
          if (g.contains("text")) {
            std::string t = g["text"].get<std::string>();
            if (t.size() > 255) p.error(gw, "text longer than 255 characters");
            gad->setString(t.substr(0, 255).c_str());
          }
      }
      r->insertGadget(gad, r->getGadgets());
      byNumber[gnum] = gad;
      // Chain number 0 means no chain, so it is not looked up.
      if (g.contains("chain") && num(g, "chain", 0) != 0) chains.push_back({gad, num(g, "chain", 0)});
      // The loader fits a gadget drawn at its cells to their union.
      if (anyBitmap && !(d.attributes & kAttrAtGadget)) {
        // adjustBounds changes the gadget itself, so the source's place is saved first. The gadget
        // keeps the adjusted bounds even when they differ and the error is added.
        int x0 = gad->getX(), y0 = gad->getY(), w0 = gad->getWidth(), h0 = gad->getHeight();
        if (gad->hasBitmap()) {
          gad->adjustBounds();
          if (gad->getX() != x0 || gad->getY() != y0 || gad->getWidth() != w0 || gad->getHeight() != h0)
            p.error(gw, "its cells place it at " + std::to_string(gad->getX()) + "," + std::to_string(gad->getY()) +
                            " size " + std::to_string(gad->getWidth()) + "x" + std::to_string(gad->getHeight()) +
                            ", not where the source says");
        }
      }
    }
  }
  for (auto& c : chains) {
    auto it = byNumber.find(c.second);
    if (it == byNumber.end()) {
      p.error(where + " gadget " + std::to_string(c.first->getID()),
              "its chain names gadget " + std::to_string(c.second) + ", which is not on the requester");
      continue;
    }
    c.first->setChain(it->second);
  }
  // Sliders work only with exactly two arrows and a knob along the chain.
  for (auto& [n, g] : byNumber) {
    if (!g->isSlider()) continue;
    int arrows = 0, knobs = 0;
    int guard = 0;
    // The walk ends at null or back at the slider. The guard stops a chain that loops without it:
    // from slider 1 to arrow 2 to knob 3 and back to 2, it ends after 1000 steps with counts of
    // 500 and 500, which fail the test below.
    for (CGadget* c = g->getChain(); c && c != g && guard < 1000; c = c->getChain(), ++guard) {
      if (c->isSliderArrow()) ++arrows;
      if (c->isSliderKnob()) ++knobs;
    }
    if (arrows != 2 || knobs != 1)
      p.error(where + " gadget " + std::to_string(n), "a slider's chain needs two arrows and a knob (it has " +
                                                          std::to_string(arrows) + " and " + std::to_string(knobs) +
                                                          ")");
  }
  return r;
}

json toJson(CRequester* r) {
  json j;
  j["number"] = r->getId();
  j["x"] = r->getX();
  j["y"] = r->getY();
  j["width"] = r->getWidth();
  j["height"] = r->getHeight();
  if (r->getReserved(0) || r->getReserved(1)) j["reserved"] = {r->getReserved(0), r->getReserved(1)};
  if (r->getTextCount()) {
    json t = json::array();
    for (int i = 0; i < r->getTextCount(); ++i) {
      json e;
      json d = json::array();
      for (int k = 0; k < 8; ++k) d.push_back(r->getTexts()[i].data[k]);
      e["data"] = d;
      e["text"] = r->getTexts()[i].text ? r->getTexts()[i].text : "";
      t.push_back(e);
    }
    j["texts"] = t;
  }
  json rects = json::array();
  bool bgSeen = false;
  for (reqrect_struct* rr = r->getRects(); rr; rr = rr->next) {
    // Only the first record, and only with zero place, size and reserved, goes out in the short
    // form, because build puts "background" in front with those values. Another background record
    // stays in rects with its kind and bitmap.
    if (rr->kind == kBackgroundKind && !bgSeen && rr->bitmap && rr->x == 0 && rr->y == 0 && rr->width == 0 &&
        rr->height == 0 && rr->reserved == 0 && rr == r->getRects()) {
      j["background"] = bitmapJson(rr->bitmap);
      bgSeen = true;
      continue;
    }
    json e;
    e["x"] = rr->x;
    e["y"] = rr->y;
    e["width"] = rr->width;
    e["height"] = rr->height;
    e["kind"] = rr->kind;
    if (rr->reserved) e["reserved"] = rr->reserved;
    if (rr->kind == kBackgroundKind && rr->bitmap) e["bitmap"] = bitmapJson(rr->bitmap);
    rects.push_back(e);
  }
  if (!rects.empty()) j["rects"] = rects;
  json gads = json::array();
  if (CGadget* first = r->getGadgets()) {
    CGadget* g = first;
    do {
      json e;
      e["number"] = g->getID();
      std::string kind = g->isEdit() ? "edit" : g->isSlider() ? "slider" : g->isList() ? "list" : g->isCombo() ? "combo"
                                                                                              : "button";
      // Arrow and knob are not kinds of their own, so the style of a bool gadget gives the name
      // that leads build to the same class.
      if (g->isBool() && g->getStyle() == 11) kind = "arrow";
      if (g->isBool() && g->getStyle() == 21) kind = "knob";
      e["kind"] = kind;
      e["x"] = g->getX();
      e["y"] = g->getY();
      e["width"] = g->getWidth();
      e["height"] = g->getHeight();
      if (g->getAttributes()) e["attributes"] = g->getAttributes();
      e["font"] = g->getFont();
      e["selColor"] = g->getSelColor();
      e["style"] = g->getStyle();
      if (kind == "arrow")
        e["direction"] = g->getUnselColor();
      else
        e["unselColor"] = g->getUnselColor();
      json images = json::object();
      for (int s = 0; s < 5; ++s) {
        // Normal and pressed are written for each gadget; rollover needs bit 0, on bit 1 and
        // disabled bit 2. "none" is spelled out below because build takes a missing normal or
        // pressed image as drawn.
        if (s >= 2 && !(g->getExtFlags() & (1u << (s - 2)))) continue;
        int t = g->getImageType(s);
        if (t == kImageBitmap && g->getBitmap(s))
          images[kImageNames[s]] = bitmapJson(g->getBitmap(s));
        else if (t == kImageRoutine)
          images[kImageNames[s]] = "drawn";
        else
          images[kImageNames[s]] = "none";
      }
      e["images"] = images;
      // Without a linked gadget the stored chain number is used, so an unresolved chain still
      // shows in the JSON.
      int chain = g->getChain() ? g->getChain()->getID() : g->getChainNumber();
      if (chain) e["chain"] = chain;
      if (g->isEdit()) {
        auto* ed = static_cast<CEditGadget*>(g);
        e["max"] = ed->getNumChars();
      } else if (g->isSlider()) {
        auto* s = static_cast<CSliderGadget*>(g);
        e["range"] = s->getRange();
        e["units"] = s->getNumUnits();
        e["knobWidth"] = s->getKnobWidth();
        e["knobHeight"] = s->getKnobHeight();
      } else if (!g->isList()) {
        if (const char* t = static_cast<CBoolGadget*>(g)->text()) e["text"] = t;
      }
      gads.push_back(e);
      // The loop ends at null or back at the first gadget. That gadget is handled before the test,
      // because in a ring it is also the stop mark.
      g = g->getNext();
    } while (g && g != first);
  }
  j["gadgets"] = gads;
  return j;
}

}  // namespace reqjson
