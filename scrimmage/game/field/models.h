// The field's solid models: one model file ("arcade.tbl", a "DAT:" block)
// holds every model; a model set is its payload in memory with the offset
// table turned into the models' addresses. One set is current for drawing.
//
// Layout inside a model (little-endian, offsets from the model's start):
// header (byte 0 flags, bit 6 = sub-objects in depth order; bytes 10-11 the
// sub-object table; 12-13 the radius), the table (2-3 the count, 4-5 the
// first record), 14-byte sub-object records, 8-byte variants and faces.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scrimmage/base/field/display_object.h"

class ModelSet {
 public:
  ModelSet() = default;
  ~ModelSet();
  ModelSet(const ModelSet&) = delete;
  ModelSet& operator=(const ModelSet&) = delete;

  // Frees what is held, then reads the named file (archive first, then the
  // folder). True when a payload is held. A file that is missing, has no
  // tag, or whose offsets or counts leave the payload is refused (empty set).
  bool LoadModels(const char* name);
  // The same from bytes already in memory (the whole file).
  bool LoadModelsFrom(const uint8_t* file, size_t size);
  void Free();

  const uint8_t* payload() const { return payload_; }
  int16_t count() const { return count_; }
  const uint8_t* model(int n) const;

 private:
  bool Adopt(uint8_t* payload, uint32_t length);
  uint8_t* payload_ = nullptr;
  uint32_t length_ = 0;
  const uint8_t** models_ = nullptr;
  int16_t count_ = 0;
};

void SetCurrentModelSet(const ModelSet* set);
const ModelSet* CurrentModelSet();
// Model n of the current set; null without a set, a payload, or for n not
// below the count.
const uint8_t* GetModel(int n);

// Whether a model's every offset and count lies inside `size` bytes from
// its start (the sub-objects, vertex arrays, variants, faces and index lists).
bool ModelFits(const uint8_t* model, size_t size);
