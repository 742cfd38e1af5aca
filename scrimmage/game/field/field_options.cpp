/*
 * Keeps the single set of field options and reads or flips one feature bit at a time. Lookups by
 * feature and by key go through the same table, so both reach the same bit of the same byte.
 */
#include "scrimmage/game/field/field_options.h"

#include <cctype>

namespace {
FieldOptions g_options;

const FieldFeatureBit* find(FieldFeature f) {
  for (const FieldFeatureBit& b : kFieldFeatureBits)
    if (b.feature == f) return &b;
  return nullptr;
}

uint8_t& byteOf(const FieldFeatureBit& b) { return b.byte == 0 ? g_options.displayA : g_options.displayB; }
}  // namespace

FieldOptions& CurrentFieldOptions() { return g_options; }

bool FeatureOn(FieldFeature feature) {
  const FieldFeatureBit* b = find(feature);
  return b && ((byteOf(*b) >> b->bit) & 1);
}

void SetFeature(FieldFeature feature, bool on) {
  const FieldFeatureBit* b = find(feature);
  if (!b) return;
  if (on)
    byteOf(*b) |= static_cast<uint8_t>(1 << b->bit);
  else
    byteOf(*b) &= static_cast<uint8_t>(~(1 << b->bit));
}

bool ToggleFeatureKey(char key) {
  char k = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
  // A zero key must not match, or key 0 would toggle TexturedStadium. 'g' becomes 'G' and flips
  // bit 3 of displayB: 255 turns into 247.
  for (const FieldFeatureBit& b : kFieldFeatureBits)
    if (b.key && b.key == k) {
      byteOf(b) ^= static_cast<uint8_t>(1 << b.bit);
      return true;
    }
  return false;
}
