/*
 * Loads a block of models, checks it and hands out addresses inside it. Both loaders empty the set
 * first, put the payload in a buffer of their own and pass it to Adopt, which runs ModelFits on
 * each entry before the set takes anything. A refused load therefore leaves an empty set, and
 * drawing code can follow offsets without testing them again. The current set is a borrowed
 * pointer, so it has to be replaced before that set is destroyed.
 */
#include "scrimmage/game/field/models.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/files.h"
#include "vosk/io/bytes.h"

namespace {

const ModelSet* g_current = nullptr;

}  // namespace

ModelSet::~ModelSet() { Free(); }

// The payload comes from malloc and the address table from new[], so each needs its own release.
// Clearing the fields makes a second call harmless.
void ModelSet::Free() {
  std::free(payload_);
  delete[] models_;
  payload_ = nullptr;
  models_ = nullptr;
  length_ = 0;
  count_ = 0;
}

const uint8_t* ModelSet::model(int n) const {
  if (!payload_ || n < 0 || n >= count_) return nullptr;
  return models_[n];
}

bool ModelFits(const uint8_t* m, size_t size) {
  if (size < 14) return false;
  size_t table = GetLe16(m + 10);
  if (table + 6 > size) return false;
  int subs = GetLeI16(m + table + 2);
  if (subs < 0) return false;
  size_t first = GetLe16(m + table + 4);
  // Example: records starting at 20 with two sub-objects need 20 + 28 = 48 bytes.
  if (subs > 0 && first + 14 * size_t(subs) > size) return false;
  for (int s = 0; s < subs; ++s) {
    const uint8_t* r = m + first + 14 * s;
    int count = r[3];
    if (GetLe16(r + 4) + 6 * size_t(count) > size) return false;
    if ((r[1] != 0xFF && r[1] >= count) || (r[2] != 0xFF && r[2] >= count)) return false;
    int variants = GetLeI16(r + 6);
    // Drawing clamps the variant to variants - 1, so a count of 0 would index before the array.
    if (variants < 1) return false;
    size_t vat = GetLe16(r + 8);
    if (vat + 8 * size_t(variants) > size) return false;
    for (int v = 0; v < variants; ++v) {
      const uint8_t* var = m + vat + 8 * v;
      int faces = GetLeI16(var + 2);
      if (faces < 0) return false;
      // Drawing skips a variant whose first byte is set, so its face offset is never followed.
      if (var[0] != 0) continue;
      size_t fat = GetLe16(var + 4);
      if (faces > 0 && fat + 8 * size_t(faces) > size) return false;
      for (int f = 0; f < faces; ++f) {
        const uint8_t* face = m + fat + 8 * f;
        if ((face[0] & 3) == 1 && face[5] >= count) return false;
        size_t list = GetLe16(face + 6);
        int n = 0;
        for (;; ++n) {
          // Twenty indices and their 0xFF are the longest list accepted, matching the polygon
          // limit of the pipeline.
          if (list + n >= size || n > 20) return false;
          uint8_t i = m[list + n];
          if (i == 0xFF) break;
          if (i >= count) return false;
        }
      }
    }
  }
  return true;
}

bool ModelSet::Adopt(uint8_t* payload, uint32_t length) {
  // The table ends with a 0 word; each entry locates a model that fits.
  size_t n = 0;
  for (;; ++n) {
    if (4 * n + 4 > length) return false;
    uint32_t at = GetLe32(payload + 4 * n);
    if (at == 0) break;
    // The count is kept in 16 signed bits, so 32767 models is the most a set can hold.
    if (at >= length || n >= 32767) return false;
  }
  const uint8_t** models = new (std::nothrow) const uint8_t*[n + 1];
  if (!models) return false;
  for (size_t i = 0; i < n; ++i) {
    uint32_t at = GetLe32(payload + 4 * i);
    if (!ModelFits(payload + at, length - at)) {
      delete[] models;
      return false;
    }
    models[i] = payload + at;
  }
  // Ownership passes only here; after a false return the caller still has to free the payload.
  payload_ = payload;
  length_ = length;
  models_ = models;
  count_ = static_cast<int16_t>(n);
  return true;
}

bool ModelSet::LoadModels(const char* name) {
  Free();
  ADOSFILE f;
  if (!f.open(name)) return false;
  uint8_t head[8];
  if (f.hugeread(head, 8) != 8 || std::memcmp(head, "DAT:", 4) != 0) return false;
  uint32_t length = GetLe32(head + 4);
  // The read below takes a signed 32-bit length.
  if (length > 0x7FFFFFFF) return false;
  uint8_t* payload = static_cast<uint8_t*>(std::malloc(length ? length : 1));
  if (!payload) AssertFailed(__FILE__, __LINE__, "Model");
  if (f.hugeread(payload, static_cast<int32_t>(length)) != static_cast<int32_t>(length) || !Adopt(payload, length)) {
    std::free(payload);
    return false;
  }
  return true;
}

bool ModelSet::LoadModelsFrom(const uint8_t* file, size_t size) {
  Free();
  if (size < 8 || std::memcmp(file, "DAT:", 4) != 0) return false;
  uint32_t length = GetLe32(file + 4);
  // Bytes after the stated length are accepted and ignored.
  if (length > size - 8) return false;
  uint8_t* payload = static_cast<uint8_t*>(std::malloc(length ? length : 1));
  if (!payload) AssertFailed(__FILE__, __LINE__, "Model");
  std::memcpy(payload, file + 8, length);
  if (!Adopt(payload, length)) {
    std::free(payload);
    return false;
  }
  return true;
}

void SetCurrentModelSet(const ModelSet* set) { g_current = set; }
const ModelSet* CurrentModelSet() { return g_current; }

const uint8_t* GetModel(int n) { return g_current ? g_current->model(n) : nullptr; }
