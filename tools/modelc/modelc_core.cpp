/*
 * Turns JSON model sources into one binary table, checking values as it lays them out. Compile
 * parses the sources, keeps the compiled models in a map by number, then joins them behind a table
 * of 32-bit offsets. compileModel builds one model in a Writer: it reserves zeroed records,
 * appends the data they refer to, and then fills in the 16-bit offsets, which count from the
 * model's own start. Failures travel back as false with the reason in why, and the first one ends
 * the whole run.
 */
#include "tools/modelc/modelc_core.h"

#include <map>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace modelc {
namespace {

// A growing byte buffer, low byte first. Places in it are kept as offsets, not pointers, because
// appending may move the storage.
struct Writer {
  std::vector<uint8_t> b;
  size_t at() const { return b.size(); }
  void u8(int v) { b.push_back(static_cast<uint8_t>(v)); }
  // Negative values come out in two's complement: -2 becomes FE FF.
  void u16(int v) {
    u8(v & 0xFF);
    u8((v >> 8) & 0xFF);
  }
  // Overwrites two bytes that must already exist; it fills records reserved before their offsets
  // were known.
  void put16(size_t at, int v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  }
};

// Returns false so that a caller can set the reason and leave in one statement.
bool fail(std::string* why, const std::string& text) {
  *why = text;
  return false;
}

// An optional index: null or absent is 0xFF.
bool indexOf(const json& o, const char* key, int limit, int* out, std::string* why, const std::string& where) {
  *out = 0xFF;
  // Success with 0xFF still in out. Callers that need an index have to test for 0xFF themselves,
  // as the culled face does.
  if (!o.contains(key) || o[key].is_null()) return true;
  if (!o[key].is_number_integer()) return fail(why, where + ": " + key + " is not a number");
  int v = o[key].get<int>();
  if (v < 0 || v >= limit) return fail(why, where + ": " + key + " " + std::to_string(v) + " is outside the vertex array");
  *out = v;
  return true;
}

// The range is tested in the wider type before narrowing, so 40000 is refused instead of wrapping
// to -25536.
bool int16Of(const json& v, int* out) {
  if (!v.is_number_integer()) return false;
  long long n = v.get<long long>();
  if (n < -32768 || n > 32767) return false;
  *out = static_cast<int>(n);
  return true;
}

// One model's bytes (offsets relative to its start).
bool compileModel(const json& m, std::vector<uint8_t>* out, std::string* why, const std::string& where) {
  if (!m.is_object()) return fail(why, where + ": a model is an object");
  int radius = 0;
  if (!int16Of(m.value("radius", json(0)), &radius) || radius < 0) return fail(why, where + ": bad radius");
  const json subs = m.value("subobjects", json::array());
  if (!subs.is_array()) return fail(why, where + ": subobjects is not a list");
  Writer w;
  w.u8(m.value("depthOrder", false) ? 0x40 : 0);
  for (int i = 1; i <= 9; ++i) w.u8(0);
  // Offset of the sub-object table: ten bytes precede this word and the radius follows it, so the
  // table starts at 14. It holds a zero word, the sub-object count and the offset 20 of the first
  // record.
  w.u16(14);
  w.u16(radius);
  w.u16(0);
  w.u16(static_cast<int>(subs.size()));
  w.u16(20);
  const size_t records = w.at();
  // Sub-object records are 14 bytes each and stay contiguous because all are reserved before any
  // vertex is appended. With two sub-objects they take bytes 20-47 and the first vertices start at
  // 48.
  w.b.resize(records + 14 * subs.size(), 0);
  // Where each finished sub-object's vertices lie and how many there are, for later sub-objects
  // that share them.
  std::vector<size_t> vertexAt(subs.size());
  std::vector<int> vertexCount(subs.size());
  for (size_t s = 0; s < subs.size(); ++s) {
    const json& so = subs[s];
    const std::string here = where + ": sub-object " + std::to_string(s);
    if (!so.is_object()) return fail(why, here + " is not an object");
    size_t rec = records + 14 * s;
    int count = 0;
    size_t varr = 0;
    if (so.contains("verticesOf")) {
      if (!so["verticesOf"].is_number_integer()) return fail(why, here + ": verticesOf is not a number");
      int k = so["verticesOf"].get<int>();
      // Sub-object s may name only 0 to s-1, since the two vectors are not filled in beyond that.
      // This also stops it naming itself.
      if (k < 0 || static_cast<size_t>(k) >= s) return fail(why, here + ": verticesOf names no earlier sub-object");
      count = vertexCount[k];
      varr = vertexAt[k];
    } else {
      const json vs = so.value("vertices", json::array());
      if (!vs.is_array() || vs.empty()) return fail(why, here + ": no vertices");
      // The limit of 255 lets the count fit its byte and keeps indices at 254 or below, leaving
      // 0xFF free to mean none or end of list.
      if (vs.size() > static_cast<size_t>(kMaxVertices))
        return fail(why, here + ": " + std::to_string(vs.size()) + " vertices (at most 255)");
      count = static_cast<int>(vs.size());
      varr = w.at();
      for (const json& v : vs) {
        int c[3];
        if (!v.is_array() || v.size() != 3 || !int16Of(v[0], &c[0]) || !int16Of(v[1], &c[1]) || !int16Of(v[2], &c[2]))
          return fail(why, here + ": a vertex is not three 16-bit numbers");
        for (int k = 0; k < 3; ++k) w.u16(c[k]);
      }
    }
    vertexAt[s] = varr;
    vertexCount[s] = count;
    int slot = 0xFF, axis, ref;
    if (so.contains("slot") && !so["slot"].is_null()) {
      // 255 is left out because 0xFF in the record stands for no slot.
      if (!so["slot"].is_number_integer() || so["slot"].get<int>() < 0 || so["slot"].get<int>() > 254)
        return fail(why, here + ": slot is not 0-254");
      slot = so["slot"].get<int>();
    }
    // The bound is the count of the array in use, so with verticesOf these indices are checked
    // against the shared array.
    if (!indexOf(so, "axis", count, &axis, why, here) || !indexOf(so, "reference", count, &ref, why, here)) return false;
    const json variants = so.value("variants", json::array());
    if (!variants.is_array() || variants.empty()) return fail(why, here + ": no variants");
    // A single variant needs no slot; two or more do.
    if (variants.size() > 1 && slot == 0xFF) return fail(why, here + ": several variants but no slot");
    size_t vrec = w.at();
    // Variant records are 8 bytes each, reserved together before their faces for the same reason
    // as the sub-object records.
    w.b.resize(vrec + 8 * variants.size(), 0);
    for (size_t v = 0; v < variants.size(); ++v) {
      const json& var = variants[v];
      const std::string vhere = here + " variant " + std::to_string(v);
      if (!var.is_object()) return fail(why, vhere + " is not an object");
      const json faces = var.value("faces", json::array());
      if (!faces.is_array()) return fail(why, vhere + ": faces is not a list");
      size_t frec = w.at();
      w.b.resize(frec + 8 * faces.size(), 0);
      for (size_t f = 0; f < faces.size(); ++f) {
        const json& fc = faces[f];
        const std::string fhere = vhere + " face " + std::to_string(f);
        if (!fc.is_object()) return fail(why, fhere + " is not an object");
        int cull = fc.value("cull", 0);
        if (cull < 0 || cull > 3) return fail(why, fhere + ": cull is not 0-3");
        bool textured = fc.value("textured", false);
        // Bits 0-1 hold cull, bit 3 flag3, bit 4 textured and bit 7 filled, which is on unless the
        // source says otherwise. A filled face with cull 1 gives 0x81.
        int flags = cull | (fc.value("flag3", false) ? 0x08 : 0) | (textured ? 0x10 : 0) |
                    (fc.value("filled", true) ? 0x80 : 0);
        int line = fc.value("line", 0), fill = fc.value("fill", 0);
        // A texture number takes over the two colour bytes, low byte in line and high byte in
        // fill: 513 is stored as 1 and 2. Any colours given for the face are dropped.
        if (textured) {
          int n = fc.value("texture", -1);
          if (n < 0 || n > 0xFFFF) return fail(why, fhere + ": a textured face needs a texture number");
          line = n & 0xFF;
          fill = n >> 8;
        }
        if (line < 0 || line > 255 || fill < 0 || fill > 255) return fail(why, fhere + ": colour is not 0-255");
        int normal;
        if (!indexOf(fc, "normal", count, &normal, why, fhere)) return false;
        // Only cull 1 insists on a normal. This must be tested before the next step, which turns a
        // missing normal into 0 and makes it look like vertex 0.
        if (cull == 1 && normal == 0xFF) return fail(why, fhere + ": a culled face needs a normal");
        if (normal == 0xFF) normal = 0;
        const json idx = fc.value("vertices", json::array());
        if (!idx.is_array() || idx.empty()) return fail(why, fhere + ": no vertex indices");
        if (idx.size() > static_cast<size_t>(kMaxFaceIndices))
          return fail(why, fhere + ": " + std::to_string(idx.size()) + " indices (at most 20)");
        size_t list = w.at();
        for (const json& i : idx) {
          if (!i.is_number_integer() || i.get<int>() < 0 || i.get<int>() >= count)
            return fail(why, fhere + ": a vertex index is outside the vertex array");
          w.u8(i.get<int>());
        }
        // Ends the index list. The face record holds no length, so this byte is the only mark of
        // where the list stops.
        w.u8(0xFF);
        size_t at = frec + 8 * f;
        w.b[at] = static_cast<uint8_t>(flags);
        w.b[at + 1] = static_cast<uint8_t>(line);
        w.b[at + 2] = static_cast<uint8_t>(fill);
        w.b[at + 5] = static_cast<uint8_t>(normal);
        // Offsets are tested before put16, which would silently keep only their low 16 bits.
        if (list > 0xFFFF) return fail(why, where + ": the model is larger than 64 KB");
        w.put16(at + 6, static_cast<int>(list));
      }
      size_t at = vrec + 8 * v;
      // The stored flag is the reverse of the source's: 0 is drawn, 1 is not.
      w.b[at] = var.value("drawn", true) ? 0 : 1;
      w.put16(at + 2, static_cast<int>(faces.size()));
      if (frec > 0xFFFF) return fail(why, where + ": the model is larger than 64 KB");
      w.put16(at + 4, static_cast<int>(frec));
    }
    if (varr > 0xFFFF || vrec > 0xFFFF) return fail(why, where + ": the model is larger than 64 KB");
    w.b[rec] = static_cast<uint8_t>(slot);
    w.b[rec + 1] = static_cast<uint8_t>(axis);
    w.b[rec + 2] = static_cast<uint8_t>(ref);
    w.b[rec + 3] = static_cast<uint8_t>(count);
    w.put16(rec + 4, static_cast<int>(varr));
    w.put16(rec + 6, static_cast<int>(variants.size()));
    w.put16(rec + 8, static_cast<int>(vrec));
  }
  // Catches data that runs past the limit although the offsets to it still fit, and also bounds
  // the counts written as 16-bit words.
  if (w.at() > 0xFFFF) return fail(why, where + ": the model is larger than 64 KB");
  *out = std::move(w.b);
  return true;
}

}  // namespace

// Models may come in any order. On failure out is left as it was, since it is assigned only at the
// end.
bool Compile(const std::vector<std::string>& names, const std::vector<std::string>& texts,
             std::vector<uint8_t>* out, std::string* why) {
  std::map<int, std::vector<uint8_t>> models;
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string& name = i < names.size() ? names[i] : std::string("source");
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
    // turns into a message.
    json doc = json::parse(texts[i], nullptr, false);
    if (doc.is_discarded()) return fail(why, name + ": not JSON");
    if (!doc.is_object() || !doc.contains("number") || !doc["number"].is_number_integer())
      return fail(why, name + ": no model number");
    int number = doc["number"].get<int>();
    if (number < 0 || number > 255) return fail(why, name + ": model number is not 0-255");
    if (models.count(number)) return fail(why, name + ": model " + std::to_string(number) + " given twice");
    if (!compileModel(doc, &models[number], why, name)) return false;
  }
  // The highest number decides the table's length, not how many models were given: model 1 alone
  // gives a count of 2.
  int count = models.empty() ? 0 : models.rbegin()->first + 1;
  std::vector<uint8_t> empty;
  // An object with no fields compiles to a 20-byte model without sub-objects, used for every gap
  // in the numbering.
  compileModel(json::object(), &empty, why, "");
  Writer p;
  // One entry more than there are models; the last stays 0 and ends the table.
  p.b.resize(4 * (count + 1), 0);
  // Models start on multiples of 4, and their offsets count from the payload's start, not the
  // file's. With only model 1 given, the table takes 12 bytes, empty model 0 lies at 12 and model
  // 1 at 32.
  for (int n = 0; n < count; ++n) {
    while (p.at() % 4) p.u8(0);
    size_t at = p.at();
    p.b[4 * n] = at & 0xFF;
    p.b[4 * n + 1] = (at >> 8) & 0xFF;
    p.b[4 * n + 2] = (at >> 16) & 0xFF;
    p.b[4 * n + 3] = (at >> 24) & 0xFF;
    auto it = models.find(n);
    const std::vector<uint8_t>& m = it == models.end() ? empty : it->second;
    p.b.insert(p.b.end(), m.begin(), m.end());
  }
  out->assign({'D', 'A', 'T', ':'});
  // The length leaves out the eight bytes of tag and length themselves.
  uint32_t l = static_cast<uint32_t>(p.b.size());
  for (int k = 0; k < 4; ++k) out->push_back(static_cast<uint8_t>(l >> (8 * k)));
  out->insert(out->end(), p.b.begin(), p.b.end());
  return true;
}

}  // namespace modelc
