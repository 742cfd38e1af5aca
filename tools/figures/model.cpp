/*
 * Turns a JSON description of a jointed figure into the triangles that are drawn for one pose.
 * LoadModel fills a Model with the skeleton, materials, solid parts and number patches; PoseFigure
 * then works outward from the pelvis to give each bone a frame in the scene, and Tessellate builds
 * each part in the frame of its bone. In a bone's frame x points right, y ahead and z up, and
 * limbs hang along -z. The skeleton holds the right side's joints, and the left side is made by
 * turning x round. Posing and tessellating only read the model, so one loaded model serves for
 * many poses.
 */
#include "model.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

using nlohmann::json;

namespace figures {

namespace {

// Takes exactly three numbers and leaves *v alone otherwise. A null value fails too, which is how
// LoadModel catches a missing field that it fetched with json() as the default.
bool vec(const json& j, V3* v) {
  if (!j.is_array() || j.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i)
    if (!j[i].is_number()) return false;
  *v = {j[0].get<double>(), j[1].get<double>(), j[2].get<double>()};
  return true;
}

V3 mirrorX(V3 v) { return {-v.x, v.y, v.z}; }

// The ball counts as a bone, so parts can be hung on it like on a limb. Both parts and number
// patches look their bones up here.
const std::map<std::string, Bone>& boneNames() {
  static const std::map<std::string, Bone> names = {
      {"pelvis", kPelvis},   {"chest", kChest},       {"head", kHead},       {"upperArmL", kUpperArmL},
      {"forearmL", kForearmL}, {"handL", kHandL},     {"upperArmR", kUpperArmR}, {"forearmR", kForearmR},
      {"handR", kHandR},     {"thighL", kThighL},     {"shinL", kShinL},     {"footL", kFootL},
      {"thighR", kThighR},   {"shinR", kShinR},       {"footR", kFootR},     {"ball", kBall}};
  return names;
}

// A frame whose z axis runs along `along` and whose y axis lies toward
// `toward` as far as it can.
Frame alongFrame(V3 origin, V3 along, V3 toward) {
  V3 z = Normalize(along);
  // Taking away the share of toward that runs along z leaves a y square to z.
  V3 y = toward - z * Dot(toward, z);
  // toward was parallel to along, so some other direction square to z has to do. The second try is
  // for a z that runs along the x axis, where the first cross product is zero too.
  if (Length(y) < 1e-6) y = Cross(z, V3{1, 0, 0});
  if (Length(y) < 1e-6) y = Cross(z, V3{0, 1, 0});
  y = Normalize(y);
  // y cross z, in this order, keeps the frame right-handed; the other order would mirror the part.
  V3 x = Cross(y, z);
  return FrameOf(x, y, z, origin);
}

// A frame whose y axis runs along `along`, its z toward `up`.
Frame yFrame(V3 origin, V3 along, V3 up) {
  V3 y = Normalize(along);
  V3 z = up - y * Dot(up, y);
  // Needed when along runs parallel to up, as for a ball on a forearm that points straight up or
  // down.
  if (Length(z) < 1e-6) z = Cross(y, V3{1, 0, 0});
  z = Normalize(z);
  return FrameOf(Cross(y, z), y, z, origin);
}

// Two-bone reach from s toward t: the middle joint, bent toward pole.
V3 middleJoint(V3 s, V3 t, double a, double b, V3 pole) {
  V3 d = t - s;
  double len = Length(d);
  // The reach is kept a little inside what the two bones can span. The lower bound also keeps l
  // above zero for the division below, even when both bones are equally long.
  double lo = std::fabs(a - b) + 0.01, hi = a + b - 0.01;
  double l = std::clamp(len, lo, hi);
  // With the target on the start point there is no direction to take, so the limb is pointed
  // straight down.
  V3 u = len > 1e-9 ? d * (1.0 / len) : V3{0, 0, -1};
  // The law of cosines gives the joint's foot on the line from s to t, and h its distance from
  // that line. For a = b = 30 and a target 40 away, along is 1600 / 80 = 20 and h is sqrt(900 -
  // 400), about 22.4.
  double along = (a * a - b * b + l * l) / (2 * l);
  double h = std::sqrt(std::max(0.0, a * a - along * along));
  // Only the part of pole square to the line can bend the joint; a pole along the line gives none,
  // and a fixed sideways direction replaces it.
  V3 w = pole - u * Dot(pole, u);
  if (Length(w) < 1e-9) w = Cross(u, V3{1, 0, 0});
  w = Normalize(w);
  return s + u * along + w * h;
}

}  // namespace

// Gives the first material of that name, or -1, which callers have to test before they index with
// it.
int Model::MaterialIndex(const std::string& name) const {
  for (size_t i = 0; i < materials.size(); ++i)
    if (materials[i].name == name) return (int)i;
  return -1;
}

bool LoadModel(const std::string& text, Model* m, std::string* why) {
  // Parsing without exceptions gives a discarded value for broken text. That is not an object
  // either, so one test covers both faults.
  json j = json::parse(text, nullptr, false);
  if (!j.is_object()) return Fail(why, "the model is not a JSON object");
  *m = Model();
  if (j.contains("skeleton")) {
    const json& s = j["skeleton"];
    Skeleton& k = m->skeleton;
    // Each joint may be left out and then keeps the Skeleton's default; one that is present has to
    // be a full vector.
    if ((s.contains("hip") && !vec(s["hip"], &k.hip)) || (s.contains("spine") && !vec(s["spine"], &k.spine)) ||
        (s.contains("shoulder") && !vec(s["shoulder"], &k.shoulder)) || (s.contains("neck") && !vec(s["neck"], &k.neck)))
      return Fail(why, "skeleton joints are [x, y, z]");
    k.thigh = s.value("thigh", k.thigh);
    k.shin = s.value("shin", k.shin);
    k.upperArm = s.value("upperArm", k.upperArm);
    k.forearm = s.value("forearm", k.forearm);
  }
  if (!j.contains("materials") || !j["materials"].is_object()) return Fail(why, "the model needs \"materials\"");
  // The library keeps an object's keys sorted, so materials are numbered by name and not in the
  // order of the source. Parts refer to them by index, so they have to be loaded first.
  for (auto& [name, v] : j["materials"].items()) {
    Material mat;
    mat.name = name;
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer())
      return Fail(why, "material " + name + ": [first entry, count]");
    mat.first = v[0].get<int>();
    mat.count = v[1].get<int>();
    // A material covers first to first + count - 1, within 1-255 and without 223. So [216, 7] ends
    // at 222 and passes, [216, 8] reaches 223 and is refused, and [224, 7] starts past it.
    if (mat.first < 1 || mat.count < 1 || mat.first + mat.count > 256 || (mat.first <= 223 && mat.first + mat.count > 223))
      return Fail(why, "material " + name + " lies outside the palette or over the shadow entry");
    m->materials.push_back(mat);
  }
  if (!j.contains("parts") || !j["parts"].is_array()) return Fail(why, "the model needs \"parts\"");
  for (const json& p : j["parts"]) {
    std::string bone = p.value("bone", std::string());
    // A trailing * describes a limb once for both sides: "shin*" makes a part on shinR as written
    // and a mirrored one on shinL.
    bool both = !bone.empty() && bone.back() == '*';
    std::vector<std::pair<std::string, bool>> copies;
    if (both) {
      copies = {{bone.substr(0, bone.size() - 1) + "R", false}, {bone.substr(0, bone.size() - 1) + "L", true}};
    } else {
      copies = {{bone, false}};
    }
    for (auto& [name, mirror] : copies) {
      auto it = boneNames().find(name);
      if (it == boneNames().end()) return Fail(why, "a part on the unknown bone \"" + name + "\"");
      Part part;
      part.bone = it->second;
      part.material = m->MaterialIndex(p.value("material", std::string()));
      if (part.material < 0) return Fail(why, "a part on " + name + " without a known material");
      part.numbered = p.value("numbered", false);
      std::string shape = p.value("shape", std::string());
      if (shape == "ellipsoid" || shape == "box") {
        part.shape = shape == "box" ? Part::Box : Part::Ellipsoid;
        if (!vec(p.value("centre", json()), &part.centre) || !vec(p.value("radii", json()), &part.radii))
          return Fail(why, "an " + shape + " on " + name + " needs \"centre\" and \"radii\"");
        // The cut heights are fractions of the z radius, from -1 at the bottom to 1 at the top.
        // Only ellipsoid() reads them; a box takes no notice.
        if (p.contains("zrange")) {
          part.zlo = p["zrange"].at(0).get<double>();
          part.zhi = p["zrange"].at(1).get<double>();
        }
        // These shapes are symmetric about their centre, so moving the centre is enough. The radii
        // stay positive, and the triangles keep their order.
        if (mirror) part.centre = mirrorX(part.centre);
      } else if (shape == "capsule") {
        part.shape = Part::Capsule;
        if (!vec(p.value("from", json()), &part.from) || !vec(p.value("to", json()), &part.to))
          return Fail(why, "a capsule on " + name + " needs \"from\" and \"to\"");
        // A single radius serves both ends; a pair gives r1 at from and r2 at to, for a limb that
        // tapers.
        if (p.contains("radius")) {
          part.r1 = part.r2 = p["radius"].get<double>();
        } else if (p.contains("radii") && p["radii"].is_array() && p["radii"].size() == 2) {
          part.r1 = p["radii"][0].get<double>();
          part.r2 = p["radii"][1].get<double>();
        } else {
          return Fail(why, "a capsule on " + name + " needs a \"radius\"");
        }
        if (mirror) {
          part.from = mirrorX(part.from);
          part.to = mirrorX(part.to);
        }
      } else {
        return Fail(why, "a part of unknown shape \"" + shape + "\"");
      }
      m->parts.push_back(part);
    }
  }
  if (j.contains("numbers")) {
    const json& n = j["numbers"];
    m->numberMaterial = m->MaterialIndex(n.value("material", std::string()));
    if (m->numberMaterial < 0) return Fail(why, "numbers need the material they are drawn on");
    const json patches = n.value("patches", json::array());
    for (const json& p : patches) {
      NumberPatch patch;
      auto it = boneNames().find(p.value("bone", std::string()));
      if (it == boneNames().end()) return Fail(why, "a number patch on an unknown bone");
      patch.bone = it->second;
      // A missing side means the front; any word other than "front" means the other side.
      patch.front = p.value("side", std::string("front")) == "front";
      patch.x = p.at("centre").at(0).get<double>();
      patch.z = p.at("centre").at(1).get<double>();
      patch.w = p.at("size").at(0).get<double>();
      patch.h = p.at("size").at(1).get<double>();
      m->patches.push_back(patch);
    }
  }
  return true;
}

Posed PoseFigure(const Model& model, const Pose& pose, const Frame& place) {
  const Skeleton& k = model.skeleton;
  Posed out;
  // The figure's spot and heading on the ground, without its height or lean. Hands and feet marked
  // as on the ground are measured from here, so they stay planted while the body moves above them.
  Frame ground = place * Frame{RotZ(pose.face), {pose.px, pose.py, 0}};
  // The rightmost turn acts first: sideways tilt, then lean, then yaw. The lean is negated because
  // RotX turns z toward -y, and a positive lean should tip the body ahead.
  Frame root = ground * Frame{RotZ(pose.yaw) * RotX(-pose.lean) * RotY(pose.tilt), {pose.x, pose.y, pose.z}};
  out.bone[kPelvis] = root;
  Frame chest = root * Frame{RotZ(pose.spineTwist) * RotX(-pose.spineLean) * RotY(pose.spineSide), k.spine};
  out.bone[kChest] = chest;
  out.bone[kHead] = chest * Frame{RotZ(pose.turn) * RotX(-pose.nod), k.neck};

  for (int side = 0; side < 2; ++side) {
    // Side 0 is the left, 1 the right, here and in the pose's arrays.
    V3 shoulderLocal = side == 0 ? mirrorX(k.shoulder) : k.shoulder;
    V3 s = chest * shoulderLocal;
    V3 t = pose.handOnGround[side] ? ground * pose.hand[side] : chest * pose.hand[side];
    // A pole is a direction, so it is only turned with the chest and not moved by its origin.
    V3 pole = chest.r * pose.elbow[side];
    V3 e = middleJoint(s, t, k.upperArm, k.forearm, pole);
    // The wrist is measured from the elbow with the forearm's own length, not put on the target. A
    // target out of reach leaves the hand short of it instead of stretching the arm.
    V3 wrist = e + Normalize(t - e) * k.forearm;
    Bone upper = side == 0 ? kUpperArmL : kUpperArmR, fore = side == 0 ? kForearmL : kForearmR,
         hand = side == 0 ? kHandL : kHandR;
    // The limbs run along their frames' -z, their y toward the front.
    V3 ahead = chest.r * V3{0, 1, 0};
    out.bone[upper] = alongFrame(s, s - e, ahead);
    out.bone[fore] = alongFrame(e, e - wrist, ahead);
    // The hand takes the forearm's direction, as the wrist does not bend.
    out.bone[hand] = alongFrame(wrist, e - wrist, ahead);

    V3 hipLocal = side == 0 ? mirrorX(k.hip) : k.hip;
    V3 h = root * hipLocal;
    // A foot in the air is measured from the pelvis, whereas a free hand is measured from the
    // chest and so follows the spine's bends as well.
    V3 a = pose.footOnGround[side] ? ground * pose.foot[side] : root * pose.foot[side];
    V3 kneePole = root.r * pose.knee[side];
    V3 kn = middleJoint(h, a, k.thigh, k.shin, kneePole);
    V3 ankle = kn + Normalize(a - kn) * k.shin;
    Bone thigh = side == 0 ? kThighL : kThighR, shin = side == 0 ? kShinL : kShinR, foot = side == 0 ? kFootL : kFootR;
    out.bone[thigh] = alongFrame(h, h - kn, kneePole);
    Frame shinFrame = alongFrame(kn, kn - ankle, kneePole);
    out.bone[shin] = shinFrame;
    // The foot: square to the shin in the air, flat on the ground near it
    // (while the body is upright), toes turned out a little.
    double outward = side == 0 ? pose.toe[0] : -pose.toe[1];
    // The pelvis's heading laid flat; +y serves when the pelvis points straight up or down. RotZ
    // turns y toward -x, the left, so the right foot's toe angle was negated above to turn it
    // outward too.
    V3 forward = root.r * V3{0, 1, 0};
    forward.z = 0;
    forward = Normalize(RotZ(outward) * (Length(forward) > 1e-6 ? forward : V3{0, 1, 0}));
    V3 squareToShin = shinFrame.r * V3{0, 1, 0};
    // 1 for an upright pelvis, falling to 0 at 60 degrees from upright, where the z share is 0.5.
    // Without it a lying player's feet would be bent flat to the ground.
    double upright = std::clamp((root.r * V3{0, 0, 1}).z * 2 - 1, 0.0, 1.0);
    // An ankle at 12 or lower gives a flat foot, at 24 or higher one that follows the shin, and at
    // 18 half of each.
    double flat = std::clamp((24 - ankle.z) / 12.0, 0.0, 1.0) * upright;
    V3 toes = Normalize(Lerp(squareToShin, forward, flat));
    V3 up = Normalize(Lerp(shinFrame.r * V3{0, 0, 1}, V3{0, 0, 1}, flat));
    // The blended toes and up need not be square to each other, so right is made from both and up
    // again from right and toes.
    V3 right = Normalize(Cross(toes, up));
    up = Cross(right, toes);
    out.bone[foot] = FrameOf(right, toes, up, ankle);
  }

  // The ball (its long axis the frame's y): in a hand along the forearm,
  // tucked in the crook of an arm, or between both hands.
  Frame ball;
  out.ballShown = pose.ball != BallHold::None;
  V3 up = chest.r * V3{0, 0, 1};
  // The forearm's -z points from the elbow to the wrist.
  auto forearm = [&](bool left) { return Normalize(out.bone[left ? kForearmL : kForearmR].r * V3{0, 0, -1}); };
  switch (pose.ball) {
    case BallHold::HandL:
    case BallHold::HandR: {
      bool left = pose.ball == BallHold::HandL;
      V3 dir = forearm(left);
      // 7 past the wrist, so the ball lies in the hand and not on the joint.
      ball = yFrame(out.bone[left ? kHandL : kHandR].o + dir * 7, dir, up);
      break;
    }
    case BallHold::TuckL:
    case BallHold::TuckR: {
      bool left = pose.ball == BallHold::TuckL;
      V3 dir = forearm(left);
      // 5 back from the wrist toward the elbow and 3 up along the chest.
      ball = yFrame(out.bone[left ? kHandL : kHandR].o - dir * 5 + up * 3, dir, up);
      break;
    }
    case BallHold::Hands: {
      V3 mid = Lerp(out.bone[kHandL].o, out.bone[kHandR].o, 0.5);
      V3 across = Normalize(out.bone[kHandR].o - out.bone[kHandL].o);
      V3 ahead = chest.r * V3{0, 1, 0};
      // The chest's forward direction without its share along the line between the hands, so that
      // the frame is square even when one hand is ahead of the other.
      V3 y = Normalize(ahead - across * Dot(ahead, across));
      ball = FrameOf(across, y, Cross(across, y), mid + y * 4);
      break;
    }
    case BallHold::Ground: {
      // On the ground under the right hand, pointing ahead.
      V3 at = out.bone[kHandR].o;
      V3 ahead = ground.r * V3{0, 1, 0};
      // The height is fixed at 8.5; the hand gives only the place on the ground.
      ball = yFrame(V3{at.x, at.y, 8.5} + ahead * 2, ahead, V3{0, 0, 1});
      break;
    }
    // The ball's frame stays the default one, and Tessellate leaves out its parts because
    // ballShown is false.
    case BallHold::None:
      break;
  }
  out.bone[kBall] = ball;
  return out;
}

namespace {

// Holds references to the bone's frame and the part, so it must not outlive either; Tessellate
// makes a new one for each part.
struct Builder {
  const Frame& f;
  const Part& part;
  std::vector<Triangle>* out;
  void tri(V3 a, V3 b, V3 c, V3 na, V3 nb, V3 nc) {
    Triangle t;
    t.local[0] = a;
    t.local[1] = b;
    t.local[2] = c;
    t.p[0] = f * a;
    t.p[1] = f * b;
    t.p[2] = f * c;
    // Normals are turned but not moved. The frame is a pure rotation, so no other correction is
    // needed.
    t.n[0] = Normalize(f.r * na);
    t.n[1] = Normalize(f.r * nb);
    t.n[2] = Normalize(f.r * nc);
    t.material = part.material;
    t.bone = part.bone;
    t.numbered = part.numbered;
    out->push_back(t);
  }
  // The corners have to go round the edge in order, since the quad is split along a-c.
  void quad(V3 a, V3 b, V3 c, V3 d, V3 na, V3 nb, V3 nc, V3 nd) {
    tri(a, b, c, na, nb, nc);
    tri(a, c, d, na, nc, nd);
  }
};

// Cosines and sines of the steps round a circle.
struct Circle {
  std::vector<double> c, s;
  explicit Circle(int n) {
    // One step more than n, so that the last entry closes the circle and callers can use i + 1
    // without wrapping.
    for (int i = 0; i <= n; ++i) {
      c.push_back(std::cos(2 * kPi * i / n));
      s.push_back(std::sin(2 * kPi * i / n));
    }
  }
};

void ellipsoid(Builder& b) {
  const Part& p = b.part;
  const int lon = 16, lat = 10;
  static const Circle round(lon);
  // The cut heights become latitudes: -1 is -90 degrees, 0.5 is 30. The ten bands then share the
  // angle between them, 18 degrees each for a whole ellipsoid.
  double lo = std::asin(std::clamp(p.zlo, -1.0, 1.0)), hi = std::asin(std::clamp(p.zhi, -1.0, 1.0));
  auto at = [&](int i, int j, V3* pos, V3* n) {
    double ph = lo + (hi - lo) * j / lat, cp = std::cos(ph);
    V3 u = {cp * round.c[(size_t)i], cp * round.s[(size_t)i], std::sin(ph)};
    *pos = p.centre + V3{u.x * p.radii.x, u.y * p.radii.y, u.z * p.radii.z};
    *n = {u.x / p.radii.x, u.y / p.radii.y, u.z / p.radii.z};
  };
  for (int j = 0; j < lat; ++j)
    for (int i = 0; i < lon; ++i) {
      V3 a, c, d, e, na, nc, nd, ne;
      at(i, j, &a, &na);
      at(i + 1, j, &c, &nc);
      at(i + 1, j + 1, &d, &nd);
      at(i, j + 1, &e, &ne);
      b.quad(a, c, d, e, na, nc, nd, ne);
    }
  // Close a cut ellipsoid with flat caps.
  auto cap = [&](int j, double sign) {
    V3 centre, n0;
    double zz = (j == 0 ? p.zlo : p.zhi);
    centre = p.centre + V3{0, 0, zz * p.radii.z};
    V3 n{0, 0, sign};
    for (int i = 0; i < lon; ++i) {
      V3 a, c, na, nc;
      at(i, j, &a, &na);
      at(i + 1, j, &c, &nc);
      b.tri(centre, a, c, n, n, n);
    }
    (void)n0;
  };
  // An end that is not cut already closes in a point at its pole and gets no cap.
  if (p.zlo > -0.999) cap(0, -1);
  if (p.zhi < 0.999) cap(lat, 1);
}

void capsule(Builder& b) {
  const Part& p = b.part;
  V3 axis = p.to - p.from;
  double len = Length(axis);
  // In this frame from is the origin and the capsule runs along +z. With both ends on one point z
  // serves as the axis, and the two caps make a ball.
  Frame local = alongFrame(p.from, len > 1e-9 ? axis : V3{0, 0, 1}, V3{0, 1, 0});
  const int around = 12, caps = 4;
  // Rings from the far cap of `from` over the body to the far cap of `to`.
  struct Ring {
    double z, r, nz, nr;
  };
  std::vector<Ring> rings;
  // Starts with k = 4 at the tip, where the radius is 0 and z is -r1, and comes down to 22.5
  // degrees from the body's edge.
  for (int k = caps; k >= 1; --k) {
    double a = kPi / 2 * k / caps;
    rings.push_back({-p.r1 * std::sin(a), p.r1 * std::cos(a), -std::sin(a), std::cos(a)});
  }
  // The body's two rings have normals straight outward, also where r1 and r2 differ, so a taper
  // does not show in the shading.
  rings.push_back({0, p.r1, 0, 1});
  rings.push_back({len, p.r2, 0, 1});
  for (int k = 1; k <= caps; ++k) {
    double a = kPi / 2 * k / caps;
    rings.push_back({len + p.r2 * std::sin(a), p.r2 * std::cos(a), std::sin(a), std::cos(a)});
  }
  static const Circle round(around);
  auto point = [&](const Ring& r, int i, V3* pos, V3* n) {
    double c = round.c[(size_t)i], s = round.s[(size_t)i];
    V3 q = {c * r.r, s * r.r, r.z};
    V3 nq = {c * r.nr, s * r.nr, r.nz};
    *pos = local * q;
    *n = local.r * nq;
  };
  // Ten rings make nine bands of 12 quads, 216 triangles for each capsule.
  for (size_t k = 0; k + 1 < rings.size(); ++k)
    for (int i = 0; i < around; ++i) {
      V3 a, c, d, e, na, nc, nd, ne;
      point(rings[k], i, &a, &na);
      point(rings[k], i + 1, &c, &nc);
      point(rings[k + 1], i + 1, &d, &nd);
      point(rings[k + 1], i, &e, &ne);
      b.quad(a, c, d, e, na, nc, nd, ne);
    }
}

void box(Builder& b) {
  const Part& p = b.part;
  V3 c = p.centre, h = p.radii;
  V3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (double s : {-1.0, 1.0}) {
      V3 n = axes[a] * s;
      // The next two axes in cyclic order, so that u cross v is the positive axis of this face;
      // for y they are z and x.
      V3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
      V3 hu = {u.x * h.x, u.y * h.y, u.z * h.z}, hv = {v.x * h.x, v.y * h.y, v.z * h.z};
      V3 o = c + V3{n.x * h.x, n.y * h.y, n.z * h.z};
      // The order is turned round on the negative side, so that the corners run the same way as
      // seen from outside on all six faces.
      if (s > 0)
        b.quad(o - hu - hv, o + hu - hv, o + hu + hv, o - hu + hv, n, n, n, n);
      else
        b.quad(o - hu - hv, o - hu + hv, o + hu + hv, o + hu - hv, n, n, n, n);
    }
}

}  // namespace

// Adds to out without clearing it, so the caller gives each figure a list of its own, or one list
// to gather several.
void Tessellate(const Model& model, const Posed& posed, std::vector<Triangle>* out) {
  for (const Part& part : model.parts) {
    if (part.bone == kBall && !posed.ballShown) continue;
    Builder b{posed.bone[part.bone], part, out};
    switch (part.shape) {
      case Part::Ellipsoid:
        ellipsoid(b);
        break;
      case Part::Capsule:
        capsule(b);
        break;
      case Part::Box:
        box(b);
        break;
    }
  }
}

}  // namespace figures
