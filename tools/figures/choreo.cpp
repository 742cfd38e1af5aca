/*
 * Turns the choreography's JSON into keyframed sequences and works out the pose of a figure at a
 * frame. Loading resolves each key into a flat map of named numbers: rest values first, then the
 * named pose with the poses it builds on, then the key's own values. LoadChoreography fills a
 * table indexed by sequence id and checks the links between pairs and twins once the whole list is
 * read, while LoadClipSequences reads a plain list without such links. PoseAt blends the maps of
 * two neighbouring keys and hands the result to ToPose, which makes the typed Pose. Errors go back
 * as false with a text in why, to which the callers add the pose, sequence or clip concerned.
 */
#include "choreo.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>

#include "scrimmage/base/field/anim.h"

using nlohmann::json;

namespace figures {

namespace {

// The values of a pose with nothing given: standing at rest.
PoseValues restValues() {
  // The numbers come from a default Pose, so rest here and rest in the model stay the same. The
  // feet are the exception: they are set below, 13 to either side. Since each key starts from this
  // map, two keys share these names and can be blended name by name; the ground hands (handLg,
  // handRg) are left out, because their mere presence changes what ToPose does.
  Pose p;
  PoseValues v = {{"px", 0}, {"py", 0}, {"face", 0}, {"x", p.x},       {"y", p.y},       {"z", p.z},         {"yaw", p.yaw},
                  {"lean", p.lean}, {"tilt", p.tilt}, {"spine.lean", 0},  {"spine.twist", 0},
                  {"spine.side", 0}, {"head.nod", 0}, {"head.turn", 0},   {"toeL", p.toe[0]},
                  {"toeR", p.toe[1]}};
  const char* sides[2] = {"L", "R"};
  for (int s = 0; s < 2; ++s) {
    auto put = [&](const std::string& name, V3 w) {
      v[name + sides[s] + ".x"] = w.x;
      v[name + sides[s] + ".y"] = w.y;
      v[name + sides[s] + ".z"] = w.z;
    };
    put("hand", p.hand[s]);
    put("foot", V3{s == 0 ? -13.0 : 13.0, 1, 9});
    put("elbow", p.elbow[s]);
    put("knee", p.knee[s]);
  }
  return v;
}

const std::set<std::string>& vectorNames() {
  static const std::set<std::string> names = {"handL", "handR", "elbowL", "elbowR", "kneeL", "kneeR",
                                              "handLg", "handRg", "footL", "footR"};
  return names;
}

// Reads the values a JSON pose gives (and its ball).
bool readValues(const json& j, PoseValues* v, std::string* ball, std::string* why) {
  for (auto& [name, value] : j.items()) {
    // These three steer how the pose is put together and are handled by resolvePose and readKeys.
    // Any other unknown name is an error, so a misspelt value cannot pass unnoticed.
    if (name == "pose" || name == "mirror" || name == "t") continue;
    if (name == "ball") {
      if (!value.is_string()) return Fail(why, "\"ball\" names a hold");
      *ball = value.get<std::string>();
      static const std::set<std::string> holds = {"none", "handL", "handR", "tuckL", "tuckR", "hands", "ground"};
      if (!holds.count(*ball)) return Fail(why, "unknown ball hold \"" + *ball + "\"");
      continue;
    }
    // A vector is stored as three numbers: "handL": [1, 2, 3] becomes handL.x, handL.y and
    // handL.z. Mirroring, blending and ToPose rely on these suffixes.
    if (vectorNames().count(name)) {
      if (!value.is_array() || value.size() != 3) return Fail(why, "\"" + name + "\" is [x, y, z]");
      (*v)[name + ".x"] = value[0].get<double>();
      (*v)[name + ".y"] = value[1].get<double>();
      (*v)[name + ".z"] = value[2].get<double>();
    } else if (name == "spine") {
      if (!value.is_array() || value.size() != 3) return Fail(why, "\"spine\" is [lean, twist, side]");
      (*v)["spine.lean"] = value[0].get<double>();
      (*v)["spine.twist"] = value[1].get<double>();
      (*v)["spine.side"] = value[2].get<double>();
    } else if (name == "head") {
      if (!value.is_array() || value.size() != 2) return Fail(why, "\"head\" is [nod, turn]");
      (*v)["head.nod"] = value[0].get<double>();
      (*v)["head.turn"] = value[1].get<double>();
    } else if (name == "px" || name == "py" || name == "face" || name == "x" || name == "y" || name == "z" || name == "yaw" || name == "lean" || name == "tilt" ||
               name == "toeL" || name == "toeR") {
      if (!value.is_number()) return Fail(why, "\"" + name + "\" is a number");
      (*v)[name] = value.get<double>();
    } else {
      return Fail(why, "unknown pose value \"" + name + "\"");
    }
  }
  return true;
}

// Left for right: names swapped, sideways values turned round.
PoseValues mirrored(const PoseValues& in, std::string* ball) {
  PoseValues out;
  for (auto& [name, value] : in) {
    std::string n = name;
    // Only the letter after the stem changes and the rest of the name is kept, so "handLg.x"
    // becomes "handRg.x". A swapped name begins with the same stem and matches none of the later
    // ones, so it is not swapped back.
    for (const char* stem : {"hand", "foot", "elbow", "knee", "toe"}) {
      std::string s = stem;
      if (n.rfind(s + "L", 0) == 0)
        n = s + "R" + n.substr(s.size() + 1);
      else if (n.rfind(s + "R", 0) == 0)
        n = s + "L" + n.substr(s.size() + 1);
    }
    // The test uses the new name, which works because both sides of a pair follow the same rule.
    // Values ending in ".x" and the turns to the side change sign; heights, forward leans, the nod
    // and the toes do not. So handL.x = -20 becomes handR.x = 20. A new sideways value must be
    // added to this list.
    bool negate = n == "x" || n == "px" || n == "face" || n == "yaw" || n == "tilt" || n == "spine.twist" || n == "spine.side" ||
                  n == "head.turn" || (n.size() > 2 && n.compare(n.size() - 2, 2, ".x") == 0);
    out[n] = negate ? -value : value;
  }
  // The holds "hands", "ground", "none" and the empty one have no side and stay as they are.
  if (ball) {
    if (*ball == "handL") *ball = "handR";
    else if (*ball == "handR") *ball = "handL";
    else if (*ball == "tuckL") *ball = "tuckR";
    else if (*ball == "tuckR") *ball = "tuckL";
  }
  return out;
}

struct NamedPose {
  PoseValues values;
  std::string ball;
};

// A pose by name, with the poses it builds on ("pose" inside a pose).
bool resolvePose(const json& poses, const std::string& name, int depth, NamedPose* out, std::string* why) {
  // The limit ends a circle of poses that name each other. Depth starts at 0, so a chain of nine
  // poses still resolves and a tenth is refused.
  if (depth > 8) return Fail(why, "pose \"" + name + "\" builds on itself");
  if (!poses.contains(name)) return Fail(why, "unknown pose \"" + name + "\"");
  const json& p = poses[name];
  NamedPose base{restValues(), ""};
  if (p.contains("pose")) {
    if (!resolvePose(poses, p["pose"].get<std::string>(), depth + 1, &base, why)) return false;
    // Only the pose built on is mirrored, and before this pose's own values are read. Those are
    // therefore written for the side they are meant for and are never swapped. "mirror" without
    // "pose" has no effect.
    if (p.value("mirror", false)) base.values = mirrored(base.values, &base.ball);
  }
  if (!readValues(p, &base.values, &base.ball, why)) return Fail(why, "pose \"" + name + "\": " + *why);
  *out = base;
  return true;
}

// Eases in and out: the slope is 0 at both ends, so a figure slows into each key and out of it. It
// gives 0 at 0, 0.5 at 0.5, 1 at 1, and about 0.16 at a quarter of the way.
double smooth(double t) { return t * t * (3 - 2 * t); }

}  // namespace

namespace {

// A sequence's keys: each a named pose (mirrored when asked) with its own
// values over it, in the order of their frames.
bool readKeys(const json& keys, const json& poses, Sequence* q, std::string* why) {
  for (const json& k : keys) {
    Key key;
    key.t = k.value("t", 0.0);
    NamedPose base{restValues(), ""};
    if (k.contains("pose")) {
      if (!resolvePose(poses, k["pose"].get<std::string>(), 0, &base, why)) return false;
      if (k.value("mirror", false)) base.values = mirrored(base.values, &base.ball);
    }
    // Stays empty when neither the pose nor the key names a hold; PoseAt then keeps the hold of an
    // earlier key.
    std::string ball = base.ball;
    if (!readValues(k, &base.values, &ball, why)) return false;
    key.values = base.values;
    key.ball = ball;
    q->keys.push_back(key);
  }
  // PoseAt needs ascending times, while the JSON may list the keys in any order. std::sort
  // promises no order among equal times, so keys should not share a "t".
  std::sort(q->keys.begin(), q->keys.end(), [](const Key& a, const Key& b) { return a.t < b.t; });
  return true;
}

}  // namespace

bool LoadChoreography(const std::string& text, Choreography* out, std::string* why) {
  // With exceptions turned off, text that cannot be parsed gives a discarded value, which the
  // object test below turns into an ordinary error.
  json j = json::parse(text, nullptr, false);
  if (!j.is_object()) return Fail(why, "the choreography is not a JSON object");
  const json poses = j.value("poses", json::object());
  if (!j.contains("sequences") || !j["sequences"].is_array()) return Fail(why, "no \"sequences\"");
  // Each slot starts with id -1, which marks it as not read yet. That mark finds a sequence given
  // twice here and a missing one in the passes below.
  out->sequences.assign(kSequenceCount, Sequence());
  for (const json& s : j["sequences"]) {
    int id = s.value("id", -1);
    if (id < 0 || id >= kSequenceCount) return Fail(why, "a sequence id outside 0-93");
    Sequence& q = out->sequences[(size_t)id];
    if (q.id >= 0) return Fail(why, "sequence " + std::to_string(id) + " twice");
    q.id = id;
    std::string at = "sequence " + std::to_string(id) + ": ";
    q.name = s.value("name", std::string());
    if (q.name.empty() || q.name.size() > 8) return Fail(why, at + "a name of 1-8 characters");
    // The default is 0, not the 1 of the struct: 0 means "not given" and lets the passes below
    // fill in the count.
    q.frames = s.value("frames", 0);
    q.loop = s.value("loop", false);
    q.partner = s.value("partner", -1);
    q.pairOf = s.value("pairOf", -1);
    q.mirrorOf = s.value("mirrorOf", -1);
    const json events = s.value("events", json::object()), keys = s.value("keys", json::array());
    for (auto& [name, frame] : events.items()) q.events[name] = frame.get<int>();
    if (!readKeys(keys, poses, &q, why)) return Fail(why, at + *why);
  }
  // Second figures and mirrored sequences take their frame counts.
  for (int pass = 0; pass < 2; ++pass)
    for (Sequence& q : out->sequences) {
      if (q.id < 0) return Fail(why, "a sequence is missing");
      // Pairs go first because a twin may itself be a second figure. If 11 follows 10 with 12
      // frames, 11 gets its 12 in the first pass and a mirror of 11 can take them in the second. A
      // second figure whose leader is mirrored and still at 0 gets its count from its own twin in
      // the second pass.
      int from = pass == 0 ? q.pairOf : q.mirrorOf;
      if (from >= 0 && from < kSequenceCount && q.frames == 0) q.frames = out->sequences[(size_t)from].frames;
    }
  // The frames and pairs hang together.
  for (Sequence& q : out->sequences) {
    std::string at = "sequence " + std::to_string(q.id) + ": ";
    if (q.pairOf >= 0) {
      // The link must hold from both sides. The first test also keeps the index in range, since
      // the leader is read only when it is the sequence just before.
      if (q.pairOf != q.id - 1 || out->sequences[(size_t)q.pairOf].partner != q.id)
        return Fail(why, at + "the second figure of the sequence before it");
    }
    if (q.mirrorOf >= 0) {
      const Sequence& twin = out->sequences[(size_t)q.mirrorOf];
      // Mirrors do not chain: the twin must have cells of its own. The sequence's id must also be
      // one that IsMirroredSequence accepts, and the else branch below asks the reverse, that such
      // an id names its twin.
      if (twin.mirrorOf >= 0 || !IsMirroredSequence(q.id)) return Fail(why, at + "mirrors only a drawn sequence");
      // A mirrored pair mirrors a pair: its second figure the twin's.
      if (twin.partner >= 0 && (q.id + 1 >= kSequenceCount || out->sequences[(size_t)q.id + 1].mirrorOf != twin.partner))
        return Fail(why, at + "the next sequence must mirror the twin's partner");
      // The same rule seen from the second figure. If 20 leads 21 and 30 mirrors 20, then 31 must
      // mirror 21, and from 31 the check looks back at 30.
      if (twin.pairOf >= 0 && (q.id < 1 || out->sequences[(size_t)q.id - 1].mirrorOf != twin.pairOf))
        return Fail(why, at + "the sequence before must mirror the twin's leader");
      if (q.frames != twin.frames) return Fail(why, at + "as many frames as its twin");
    } else if (IsMirroredSequence(q.id)) {
      return Fail(why, at + "is drawn from its twin (\"mirrorOf\")");
    }
    if (q.pairOf >= 0) {
      const Sequence& lead = out->sequences[(size_t)q.pairOf];
      if (q.frames != lead.frames) return Fail(why, at + "as many frames as its leader");
    }
    // Also catches a count still at 0 because neither the JSON nor a linked sequence gave one.
    if (q.frames < 1 || q.frames > 16) return Fail(why, at + "1-16 frames");
    if (q.partner >= 0 && (q.partner != q.id + 1 || !IsPairedSequence(q.id)))
      return Fail(why, at + "a partner is the next sequence of a paired one");
    if (IsPairedSequence(q.id) && q.partner < 0 && q.pairOf < 0 && q.mirrorOf < 0)
      return Fail(why, at + "a paired sequence needs its partner");
    // A mirrored sequence may go without keys because it is shown with its twin's cells.
    if (q.mirrorOf < 0 && q.keys.empty()) return Fail(why, at + "no keys");
    // Events count frames from 0, so with 8 frames the last one allowed is 7.
    for (auto& [name, frame] : q.events)
      if (frame < 0 || frame >= q.frames) return Fail(why, at + "event \"" + name + "\" past the last frame");
  }
  return true;
}

bool LoadClipSequences(const std::string& text, std::vector<Sequence>* out, std::string* why) {
  json j = json::parse(text, nullptr, false);
  if (!j.is_object()) return Fail(why, "the clips are not a JSON object");
  const json poses = j.value("poses", json::object());
  if (!j.contains("clips") || !j["clips"].is_array()) return Fail(why, "no \"clips\"");
  out->clear();
  for (const json& s : j["clips"]) {
    Sequence q;
    // The id is just the place in the list. "loop" is not read here, so PoseAt holds the first and
    // last key of a clip beyond its ends instead of blending round; a clip that should run on
    // smoothly needs matching keys at both ends.
    q.id = (int)out->size();
    q.name = s.value("name", std::string());
    const std::string at = "clip \"" + q.name + "\": ";
    if (q.name.empty() || q.name.size() > 8) return Fail(why, at + "a name of 1-8 characters");
    q.frames = s.value("frames", 0);
    if (q.frames < 2 || q.frames > 200) return Fail(why, at + "2-200 frames");
    if (!readKeys(s.value("keys", json::array()), poses, &q, why)) return Fail(why, at + *why);
    if (q.keys.empty()) return Fail(why, at + "no keys");
    out->push_back(q);
  }
  return true;
}

Pose ToPose(const PoseValues& v, const std::string& ball) {
  Pose p;
  // A name not in the map keeps the default passed in, so a map with only some values also makes a
  // whole pose.
  auto get = [&](const std::string& n, double d) {
    auto it = v.find(n);
    return it == v.end() ? d : it->second;
  };
  p.px = get("px", 0);
  p.py = get("py", 0);
  p.face = get("face", 0);
  p.x = get("x", p.x);
  p.y = get("y", p.y);
  p.z = get("z", p.z);
  p.yaw = get("yaw", p.yaw);
  p.lean = get("lean", p.lean);
  p.tilt = get("tilt", p.tilt);
  p.spineLean = get("spine.lean", 0);
  p.spineTwist = get("spine.twist", 0);
  p.spineSide = get("spine.side", 0);
  p.nod = get("head.nod", 0);
  p.turn = get("head.turn", 0);
  p.toe[0] = get("toeL", p.toe[0]);
  p.toe[1] = get("toeR", p.toe[1]);
  const char* sides[2] = {"L", "R"};
  for (int s = 0; s < 2; ++s) {
    auto vec = [&](const std::string& stem, V3 d) {
      std::string n = stem + sides[s];
      return V3{get(n + ".x", d.x), get(n + ".y", d.y), get(n + ".z", d.z)};
    };
    p.hand[s] = vec("hand", p.hand[s]);
    p.foot[s] = vec("foot", p.foot[s]);
    p.footOnGround[s] = true;
    std::string g = std::string(sides[s]) + "g";
    // The x value alone decides whether the hand is on the ground. The ground place then replaces
    // the chest-relative one, so a key that inherits "handLg" from its pose cannot lift the hand
    // by giving "handL".
    if (v.count("hand" + g + ".x")) {
      p.handOnGround[s] = true;
      p.hand[s] = {get("hand" + g + ".x", 0), get("hand" + g + ".y", 0), get("hand" + g + ".z", 0)};
    }
    p.elbow[s] = vec("elbow", p.elbow[s]);
    p.knee[s] = vec("knee", p.knee[s]);
  }
  if (ball == "handL") p.ball = BallHold::HandL;
  else if (ball == "handR") p.ball = BallHold::HandR;
  else if (ball == "tuckL") p.ball = BallHold::TuckL;
  else if (ball == "tuckR") p.ball = BallHold::TuckR;
  else if (ball == "hands") p.ball = BallHold::Hands;
  else if (ball == "ground") p.ball = BallHold::Ground;
  return p;
}

Pose PoseAt(const Sequence& q, int frame) {
  if (q.keys.empty()) return Pose();
  const std::vector<Key>& k = q.keys;
  double t = frame;
  // The ball of the last key at or before the frame that names one.
  std::string ball = "none";
  // The hold switches at a key and is not blended. With "handR" at 0, nothing at 4 and "none" at
  // 8, frames 0-7 show handR. Before the first key that names one it is "none", in a loop too. The
  // small margin allows for rounding in fractional key times.
  for (const Key& key : k)
    if (key.t <= t + 1e-9 && !key.ball.empty()) ball = key.ball;
  const Key *a = nullptr, *b = nullptr;
  double ta = 0, tb = 0;
  if (k.size() == 1) return ToPose(k[0].values, ball);
  if (t < k.front().t || t >= k.back().t) {
    if (!q.loop) return ToPose((t < k.front().t ? k.front() : k.back()).values, ball);
    // Round from the last key to the first one a loop later.
    a = &k.back();
    // With 8 frames and keys at 1 and 6, the gap runs from 6 to 9. Frame 7 is a third of the way
    // through; frame 0 counts as 8 and is two thirds through, so the motion joins up across the
    // end of the loop.
    b = &k.front();
    ta = k.back().t;
    tb = k.front().t + q.frames;
    if (t < k.front().t) t += q.frames;
  } else {
    // The frame lies from the first key up to but not including the last, so exactly one gap holds
    // it and both pointers are set. A frame right on a key starts the gap after it and shows that
    // key's values.
    for (size_t i = 0; i + 1 < k.size(); ++i)
      if (t >= k[i].t && t < k[i + 1].t) {
        a = &k[i];
        b = &k[i + 1];
        ta = k[i].t;
        tb = k[i + 1].t;
      }
  }
  double s = tb > ta ? smooth(std::clamp((t - ta) / (tb - ta), 0.0, 1.0)) : 0;
  PoseValues v = a->values;
  for (auto& [name, value] : b->values) {
    // A name only the later key has is taken whole, and one only the earlier key has stays. This
    // concerns the ground hands: if either key has one, that hand is on the ground for the whole
    // gap. Angles blend as plain numbers, so 350 to 10 goes back through 180 and not through 0.
    double from = v.count(name) ? v[name] : value;
    v[name] = from + (value - from) * s;
  }
  return ToPose(v, ball);
}

}  // namespace figures
