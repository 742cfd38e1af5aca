/*
 * Serialises finished sequences into the two animation files, the ".dat" with frame entries and
 * packed cells and the ".ord" with number maps. Both writers first run checkSequences, since later
 * steps narrow values to bytes and index cell tables without looking again. They then work out
 * where each sequence starts and put the same kind of index in front. An empty result means
 * failure, with the reason in why.
 */
#include "animfile.h"

#include "model.h"

#include "scrimmage/base/field/anim.h"
#include "scrimmage/base/frame/lz.h"

namespace figures {

namespace {

// Low byte first, so 0x1234 is stored as 34 12. It overwrites bytes in place, so the buffer must
// already reach at + 1.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = (uint8_t)v;
  b[at + 1] = (uint8_t)(v >> 8);
}

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + (size_t)i] = (uint8_t)(v >> (8 * i));
}

// Refuses whatever the byte fields cannot hold, because the writers would cut it off silently. It
// stops at the first fault.
bool checkSequences(const std::vector<SequenceOut>& seqs, std::string* why) {
  if (seqs.size() != (size_t)kSequenceCount) return Fail(why, "there must be 94 sequences");
  for (size_t s = 0; s < seqs.size(); ++s) {
    const SequenceOut& q = seqs[s];
    std::string at = "sequence " + std::to_string(s) + " (" + q.name + "): ";
    // The limit leaves at least one zero byte after the name in its zero-filled index field.
    if (q.name.empty() || q.name.size() >= (size_t)kIndexNameBytes) return Fail(why, at + "a name of 1-8 characters");
    if (q.frames < 1 || q.frames > 255) return Fail(why, at + "1-255 frames");
    if (q.directions != 8 && q.directions != 16) return Fail(why, at + "8 or 16 directions");
    if (q.entries.size() != (size_t)q.frames * (size_t)q.directions) return Fail(why, at + "one entry per frame and direction");
    // Entries are checked against the table they will use, their own or a borrowed one. Borrowing
    // goes one step: the owner must have its own cells, which also rules out a sequence naming
    // itself.
    const SequenceOut* owner = &q;
    if (q.cellsOf >= 0) {
      if ((size_t)q.cellsOf >= seqs.size() || seqs[(size_t)q.cellsOf].cellsOf >= 0)
        return Fail(why, at + "cells of a sequence that has its own");
      owner = &seqs[(size_t)q.cellsOf];
      if (!q.cells.empty()) return Fail(why, at + "cells of its own and of another");
    }
    // An entry stores its cell number in one byte, so 0-255 is all it can reach.
    if (owner->cells.size() > 256) return Fail(why, at + "more than 256 cells");
    for (const Cell& c : q.cells)
      if (c.width < 0 || c.height < 0 || c.width > 255 || c.height > 255 || c.width * c.height > kMaxCellBytes ||
          c.pixels.size() != (size_t)(c.width * c.height))
        return Fail(why, at + "a cell larger than 255 x 255 or " + std::to_string(kMaxCellBytes) + " bytes");
    for (const FrameEntry& e : q.entries) {
      if (e.cell < 0 || (size_t)e.cell >= owner->cells.size()) return Fail(why, at + "an entry without its cell");
      // Anchors are written as signed bytes.
      if (e.ax < -128 || e.ax > 127 || e.ay < -128 || e.ay > 127) return Fail(why, at + "an anchor beyond 128 pixels");
      if (e.hasMap && (e.map.width < 0 || e.map.height < 0 || e.map.width > 255 || e.map.height > 255 ||
                       e.map.texels.size() != (size_t)(e.map.width * e.map.height)))
        return Fail(why, at + "a number map of the wrong size");
    }
  }
  return true;
}

// offsets needs a value for each index record, including the one past the last sequence. That
// record has no name and holds the end of the data, so a sequence's length is the next offset
// minus its own.
std::vector<uint8_t> indexHeader(const std::vector<SequenceOut>& seqs, const std::vector<uint32_t>& offsets) {
  std::vector<uint8_t> b((size_t)kIndexBytes, 0);
  put16(b, 0, kSequenceCount);
  for (int i = 0; i < kIndexRecords; ++i) {
    size_t at = 2 + (size_t)i * kIndexRecordBytes;
    if (i < kSequenceCount) {
      const SequenceOut& q = seqs[(size_t)i];
      for (size_t k = 0; k < q.name.size(); ++k) b[at + k] = (uint8_t)q.name[k];
      b[at + 9] = (uint8_t)q.frames;
    }
    put32(b, at + 10, offsets[(size_t)i]);
  }
  return b;
}

}  // namespace

// Pixels must not change after this call: WriteAnimDat uses a stream that is already there and
// does not compare it with them.
bool PackCell(Cell* cell) { return LzCompress(cell->pixels.data(), cell->pixels.size(), &cell->packed); }

std::vector<uint8_t> WriteAnimDat(const std::vector<SequenceOut>& seqs, std::string* why) {
  if (!checkSequences(seqs, why)) return {};
  // Pack the cells and lay out every sequence: head, entries, then (for a
  // sequence with cells) its table and cells.
  std::vector<std::vector<std::vector<uint8_t>>> packed(seqs.size());
  for (size_t s = 0; s < seqs.size(); ++s)
    for (const Cell& c : seqs[s].cells) {
      std::vector<uint8_t> stream = c.packed;
      if (stream.empty() && !LzCompress(c.pixels.data(), c.pixels.size(), &stream)) {
        Fail(why, "a cell does not pack");
        return {};
      }
      // A stored cell is its width, its height and then the packed stream.
      std::vector<uint8_t> cell = {(uint8_t)c.width, (uint8_t)c.height};
      cell.insert(cell.end(), stream.begin(), stream.end());
      packed[s].push_back(std::move(cell));
    }
  // All positions are settled before anything is written, because a sequence may borrow the table
  // of one that comes later.
  std::vector<uint32_t> start(seqs.size() + 1), table(seqs.size());
  uint32_t at = (uint32_t)kIndexBytes;
  for (size_t s = 0; s < seqs.size(); ++s) {
    start[s] = at;
    // An entry takes four bytes, so 10 frames in 8 directions need 320 after the head. A
    // borrower's block ends there.
    at += (uint32_t)(kSequenceHeadBytes + 4 * seqs[s].entries.size());
    table[s] = at;
    if (seqs[s].cellsOf < 0) {
      at += (uint32_t)(4 * packed[s].size());
      for (auto& c : packed[s]) at += (uint32_t)c.size();
    }
  }
  start[seqs.size()] = at;
  std::vector<uint8_t> out = indexHeader(seqs, start);
  out.resize(at, 0);
  for (size_t s = 0; s < seqs.size(); ++s) {
    const SequenceOut& q = seqs[s];
    size_t p = start[s];
    out[p] = (uint8_t)q.frames;
    out[p + 1] = (uint8_t)q.directions;
    uint32_t t = q.cellsOf < 0 ? table[s] : table[(size_t)q.cellsOf];
    // The table's place is stored relative to this field itself and is negative when the owner
    // lies earlier: a field at 5000 and a table at 3000 give -2000 in two's complement.
    put32(out, p + 2, (uint32_t)((int64_t)t - (int64_t)(p + 2)));
    for (size_t k = 0; k < q.entries.size(); ++k) {
      const FrameEntry& e = q.entries[k];
      size_t ep = p + kSequenceHeadBytes + 4 * k;
      out[ep] = e.flags;
      out[ep + 1] = (uint8_t)e.cell;
      out[ep + 2] = (uint8_t)(int8_t)e.ax;
      out[ep + 3] = (uint8_t)(int8_t)e.ay;
    }
    // The layout gave borrowers no room for cells, so writing any would run into the next
    // sequence.
    if (q.cellsOf >= 0) continue;
    uint32_t cellAt = table[s] + (uint32_t)(4 * packed[s].size());
    for (size_t c = 0; c < packed[s].size(); ++c) {
      // Cell offsets count from the start of the table. With three cells the first is 12, just
      // past the table's own 12 bytes.
      put32(out, table[s] + 4 * c, cellAt - table[s]);
      std::copy(packed[s][c].begin(), packed[s][c].end(), out.begin() + cellAt);
      cellAt += (uint32_t)packed[s][c].size();
    }
  }
  return out;
}

// Builds a block per sequence with offsets counted from the block's start, so blocks can be joined
// without changing them. Cells are checked but not written.
std::vector<uint8_t> WriteAnimOrd(const std::vector<SequenceOut>& seqs, std::string* why) {
  if (!checkSequences(seqs, why)) return {};
  std::vector<std::vector<uint8_t>> blocks;
  for (const SequenceOut& q : seqs) {
    size_t entries = q.entries.size();
    std::vector<uint8_t> b(kOrdHeadBytes + 4 * entries, 0);
    b[0] = (uint8_t)q.frames;
    b[1] = (uint8_t)q.directions;
    for (size_t k = 0; k < entries; ++k) {
      const FrameEntry& e = q.entries[k];
      // The offset stays 0, which cannot be mistaken for a map because the head lies there.
      if (!e.hasMap) continue;
      // The map's place is the block's size before it grows; taken after the resize it would point
      // past the map.
      size_t mp = b.size();
      put32(b, kOrdHeadBytes + 4 * k, (uint32_t)mp);
      b.resize(mp + kNumberMapHeadBytes + 2 * e.map.texels.size(), 0);
      // The corner is shifted by the format's origin and kept as a signed 16-bit value, so
      // positions left of or above the origin survive.
      put16(b, mp, (uint32_t)(uint16_t)(int16_t)(e.map.x + kNumberMapOriginX));
      put16(b, mp + 2, (uint32_t)(uint16_t)(int16_t)(e.map.y + kNumberMapOriginY));
      put16(b, mp + 4, (uint32_t)e.map.width);
      put16(b, mp + 6, (uint32_t)e.map.height);
      for (size_t t = 0; t < e.map.texels.size(); ++t) put16(b, mp + kNumberMapHeadBytes + 2 * t, e.map.texels[t]);
    }
    // The total length goes in last, once all maps have been added.
    put32(b, 4, (uint32_t)b.size());
    blocks.push_back(std::move(b));
  }
  std::vector<uint32_t> start(seqs.size() + 1);
  uint32_t at = (uint32_t)kIndexBytes;
  for (size_t s = 0; s < blocks.size(); ++s) {
    start[s] = at;
    at += (uint32_t)blocks[s].size();
  }
  start[seqs.size()] = at;
  std::vector<uint8_t> out = indexHeader(seqs, start);
  for (auto& b : blocks) out.insert(out.end(), b.begin(), b.end());
  return out;
}

}  // namespace figures
