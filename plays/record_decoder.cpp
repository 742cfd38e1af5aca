/*
 * Undoes a two-seed byte cipher with one 256-entry lookup and maps print error codes to fixed
 * texts. Build folds the repeated inverse rounds into the table once, so Decode costs a single
 * read per byte however many rounds there are. Decode changes nothing until Build has made a
 * table.
 */
#include "plays/record_decoder.h"

#include <new>

#include "io/ciphers.h"
#include "plays/editor_hooks.h"

void RecordDecoder::Build(uint8_t seed1, uint8_t seed2) {
  delete[] table;
  table = new (std::nothrow) uint8_t[256];
  if (!table) EditorAssertFailed("Decoder", 38, "Not enough memory for decoder array.");
  uint8_t cipher[256], inverse[256];
  BuildPlayerCipherTable(seed1, seed2, cipher);
  InvertCipherTable(cipher, inverse);
  // The inverse substitution as many times as the cipher applies its own.
  for (int v = 0; v < 256; ++v) {
    uint8_t x = (uint8_t)v;
    for (int r = 0; r < kPlayerCipherRounds; ++r) x = inverse[x];
    table[v] = x;
  }
}

void RecordDecoder::Decode(uint8_t* buffer, size_t n) const {
  // Without a table the bytes stay enciphered and the caller gets no signal; Ready tells the two
  // cases apart.
  if (!table || !buffer) return;
  // Each result depends on the byte's value alone, not its position, so a record may be decoded in
  // pieces, but each piece only once.
  for (size_t i = 0; i < n; ++i) buffer[i] = table[buffer[i]];
}

const char* PrintErrorText(int code) {
  static const char* const kTexts[24] = {
      "Cannot Open Drawing File",
      "Cannot Open Output Device",
      "Error Reading Drawing File Header",
      "Error Writing To Temp File Header",
      "File Pointer Error",
      "Bad Graphics Code in Drawing File",
      "Error, Trying To Create A Temp Drawing File",
      "Error, No Temp Drawing File Available",
      "Error, No Save File Opened",
      "Bad Page Count In Drawing File",
      "Insufficient Memory For A Dynamic Memory Operation",
      "Error Writing To Output Device",
      "Invalid Device Record Data",
      "User Requested Abort",
      "Invalid Page Size or Form Requested",
      "Error Writing PCX File",
      "Error Writing EPS File",
      "Not Enough Memory For Polygons",
      "Cannot Initialize A Graphics Mode",
      "Cannot Find Device Driver",
      "Cannot Find Font File",
      "Printer Not Ready",
      "Bad or Invalid Font File",
      "PGL.PS not found",
  };
  // The order of the texts is the code order: 1001 takes entry 0 and 1024 entry 23.
  if (code >= 1001 && code <= 1024) return kTexts[code - 1001];
  return "Invalid Error Code";
}
