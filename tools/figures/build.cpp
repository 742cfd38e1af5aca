/*
 * Renders the choreography's sequences and turns the pictures into an 8-direction and a
 * 16-direction animation set. Worker threads first render everything at 16 directions, then pack
 * the cells; after that a single thread assembles both sets from the shared pictures. Mirrored
 * sequences are not rendered but derived from their twins, so they come last.
 */
#include "build.h"

#include <atomic>
#include <functional>
#include <thread>

#include "scrimmage/base/field/anim.h"

namespace figures {

// The sequence's own figure goes in first and its partner second; BuildAnimations takes the
// returned pictures in that order.
std::vector<Rendered> RenderFrame(const Model& model, const Choreography& c, const Camera& camera, int s,
                                  int frame, int direction16) {
  const Sequence& q = c.sequences[(size_t)s];
  // Sixteen directions of 22.5 degrees make a full turn; direction 4 is 90 degrees.
  Frame place{RotZ(direction16 * 22.5), {0, 0, 0}};
  // Kept by each thread from frame to frame.
  thread_local std::vector<std::vector<Triangle>> figures;
  figures.resize(q.partner >= 0 ? 2 : 1);
  // Clearing drops the last frame's triangles but keeps the lists' memory for this one.
  for (auto& f : figures) f.clear();
  Tessellate(model, PoseFigure(model, PoseAt(q, frame), place), &figures[0]);
  if (q.partner >= 0) {
    Tessellate(model, PoseFigure(model, PoseAt(c.sequences[(size_t)q.partner], frame), place), &figures[1]);
  }
  return RenderScene(model, figures, camera);
}

namespace {

// One set's sequence from the pictures [direction16][frame] of it.
SequenceOut assemble(const Sequence& q, int directions, const std::vector<std::vector<Rendered>>& pictures) {
  SequenceOut out;
  out.name = q.name;
  out.frames = q.frames;
  out.directions = directions;
  // The 8-direction set takes every second picture: its direction 3 is picture 6, and both mean
  // 135 degrees.
  int step = 16 / directions;
  for (int d = 0; d < directions; ++d)
    for (int f = 0; f < q.frames; ++f) {
      const Rendered& r = pictures[(size_t)(d * step)][(size_t)f];
      FrameEntry e;
      // Frames that look alike share a cell.
      int cell = -1;
      // Equality looks at size and pixels, not at the anchor, so the same picture at another place
      // still shares a cell.
      for (size_t i = 0; i < out.cells.size(); ++i)
        if (out.cells[i] == r.cell) cell = (int)i;
      if (cell < 0) {
        cell = (int)out.cells.size();
        out.cells.push_back(r.cell);
      }
      e.cell = cell;
      e.ax = r.ax;
      e.ay = r.ay;
      e.hasMap = r.hasMap;
      e.map = r.map;
      out.entries.push_back(e);
    }
  return out;
}

// A mirrored sequence: entry (frame, direction) is the twin's entry at the
// mirrored direction, turned round the feet.
SequenceOut mirror(const Sequence& q, int twinId, const SequenceOut& twin) {
  // Has no cells of its own and borrows the twin's table, so the twin must be a drawn sequence,
  // not a mirrored one.
  SequenceOut out;
  out.name = q.name;
  out.frames = twin.frames;
  out.directions = twin.directions;
  out.cellsOf = twinId;
  int D = twin.directions, F = twin.frames;
  for (int d = 0; d < D; ++d)
    for (int f = 0; f < F; ++f) {
      // Direction 1 of 8 reads the twin's 7, while 0 and 4 read themselves; the % D keeps
      // direction 0 from becoming 8.
      const FrameEntry& t = twin.entries[(size_t)(f + ((D - d) % D) * F)];
      const Cell& c = twin.cells[(size_t)t.cell];
      FrameEntry e = t;
      e.flags = (uint8_t)(t.flags ^ kDrawMirrored);
      // Reflects the cell's span about the feet: with ax -10 and width 16 it covers -10 to 6, so
      // the mirrored one starts at -6.
      e.ax = -(t.ax + c.width);
      // Keeps the map's distance from the cell's left edge. In that example a map at -4 lies 6
      // inside the cell and moves to 0.
      if (e.hasMap) e.map.x = t.map.x - t.ax + e.ax;
      out.entries.push_back(e);
    }
  return out;
}

}  // namespace

// Leaves out untouched when packing fails. A partner must not have more frames than its leader,
// whose count sizes the picture lists of both.
bool BuildAnimations(const Model& model, const Choreography& c, const Camera& camera, int threads,
                     AnimationSets* out, std::string* why) {
  // Render every drawn sequence (leaders with their partners) at 16 directions.
  std::vector<std::vector<std::vector<Rendered>>> pictures(kSequenceCount);  // [s][d16][f]
  struct Job {
    int s, d;
  };
  std::vector<Job> jobs;
  for (const Sequence& q : c.sequences) {
    if (q.mirrorOf >= 0 || q.pairOf >= 0) continue;
    // All slots are made before the threads start, so workers fill separate places without a lock
    // and nothing moves under them.
    pictures[(size_t)q.id].assign(16, std::vector<Rendered>((size_t)q.frames));
    if (q.partner >= 0) pictures[(size_t)q.partner].assign(16, std::vector<Rendered>((size_t)q.frames));
    for (int d = 0; d < 16; ++d) jobs.push_back({q.id, d});
  }
  std::atomic<size_t> next{0};
  auto work = [&] {
    // The atomic counter hands out each job once, whatever the number of threads.
    for (size_t j; (j = next++) < jobs.size();) {
      const Sequence& q = c.sequences[(size_t)jobs[j].s];
      for (int f = 0; f < q.frames; ++f) {
        std::vector<Rendered> r = RenderFrame(model, c, camera, q.id, f, jobs[j].d);
        pictures[(size_t)q.id][(size_t)jobs[j].d][(size_t)f] = std::move(r[0]);
        if (q.partner >= 0) pictures[(size_t)q.partner][(size_t)jobs[j].d][(size_t)f] = std::move(r[1]);
      }
    }
  };
  // The calling thread works too, so 4 threads start 3 more and a count of 1 or less starts none.
  // Joining makes one stage finish before the next reads its results.
  auto run = [threads](const std::function<void()>& fn) {
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i) pool.emplace_back(fn);
    fn();
    for (auto& t : pool) t.join();
  };
  run(work);
  // Pack every picture once; both sets share the streams.
  std::vector<Cell*> cells;
  for (auto& s : pictures)
    for (auto& d : s)
      for (Rendered& r : d) cells.push_back(&r.cell);
  std::atomic<size_t> nextCell{0};
  std::atomic<bool> packed{true};
  run([&] {
    for (size_t i; (i = nextCell++) < cells.size();)
      if (!PackCell(cells[i])) packed = false;
  });
  if (!packed) {
    if (why) *why = "a cell does not pack";
    return false;
  }

  for (int directions : {8, 16}) {
    std::vector<SequenceOut>& set = directions == 8 ? out->eight : out->sixteen;
    set.assign(kSequenceCount, SequenceOut());
    // Two passes, because a mirrored sequence may come before its twin in the list and needs the
    // twin's finished entries and cells.
    for (const Sequence& q : c.sequences)
      if (q.mirrorOf < 0) set[(size_t)q.id] = assemble(q, directions, pictures[(size_t)q.id]);
    for (const Sequence& q : c.sequences)
      if (q.mirrorOf >= 0) set[(size_t)q.id] = mirror(q, q.mirrorOf, set[(size_t)q.mirrorOf]);
  }
  return true;
}

}  // namespace figures
