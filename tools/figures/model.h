// A jointed figure: a skeleton of named bones, parts (ellipsoids, capsules
// and boxes) fixed to the bones in their materials, and the patches on
// which a number is shown. Read from a JSON model (data/scrimmage/figures/
// player.json); posed by a Pose; turned into triangles for the rasteriser.
//
// Figure space: x the figure's right, y his front, z up, in centimetres;
// the ground is z = 0.
#pragma once

#include <string>
#include <vector>

#include "math3.h"

namespace figures {

// Sets the reason of a refusal and gives false.
inline bool Fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

enum Bone {
  kPelvis,
  kChest,
  kHead,
  kUpperArmL,
  kForearmL,
  kHandL,
  kUpperArmR,
  kForearmR,
  kHandR,
  kThighL,
  kShinL,
  kFootL,
  kThighR,
  kShinR,
  kFootR,
  kBall,
  kBones
};

// A material is a ramp of palette entries from lit (first) to dark.
struct Material {
  std::string name;
  int first = 0, count = 1;
};

struct Part {
  Bone bone = kPelvis;
  enum Shape { Ellipsoid, Capsule, Box } shape = Ellipsoid;
  V3 centre, radii;       // ellipsoid, box (radii = half sizes)
  double zlo = -1, zhi = 1;  // the part of an ellipsoid between these heights (-1 to 1)
  V3 from, to;            // capsule
  double r1 = 1, r2 = 1;
  int material = 0;
  bool numbered = false;  // a number patch may lie on it
};

// A number on a part: seen from the front or the back of its bone, centred
// at (x, z) of the bone's frame, w x h centimetres.
struct NumberPatch {
  Bone bone = kChest;
  bool front = true;
  double x = 0, z = 0, w = 10, h = 10;
};

struct Skeleton {
  V3 hip{10, 0, -4};        // the right hip from the pelvis
  V3 spine{0, 0, 8};        // the chest's joint from the pelvis
  V3 shoulder{21, 0, 40};   // the right shoulder from the chest's joint
  V3 neck{0, 0, 47};        // the head's joint from the chest's joint
  double thigh = 44, shin = 44, upperArm = 29, forearm = 27;
};

struct Model {
  Skeleton skeleton;
  std::vector<Material> materials;
  std::vector<Part> parts;
  std::vector<NumberPatch> patches;
  int numberMaterial = -1;  // the material numbers are drawn on
  int MaterialIndex(const std::string& name) const;
};

bool LoadModel(const std::string& json, Model* model, std::string* why);

enum class BallHold { None, HandL, HandR, TuckL, TuckR, Hands, Ground };

// A pose: where the figure stands in the scene and which way he faces (a
// pair's two figures stand apart); the root (the pelvis) from there and its
// turn, lean and tilt; the spine and head; the wrists' targets in the
// chest's frame and the ankles' targets in the pelvis's frame, or either on
// the ground from where he stands, with the way elbows and knees point.
struct Pose {
  double px = 0, py = 0, face = 0;
  double x = 0, y = 0, z = 100, yaw = 0, lean = 0, tilt = 0;
  double spineLean = 0, spineTwist = 0, spineSide = 0;
  double nod = 0, turn = 0;
  V3 hand[2] = {{-26, 3, -12}, {26, 3, -12}};  // [0] left, [1] right
  V3 foot[2] = {{-12, 0, -91}, {12, 0, -91}};
  V3 elbow[2] = {{-1, -1, -0.3}, {1, -1, -0.3}};  // where the elbows point
  V3 knee[2] = {{0, 1, 0}, {0, 1, 0}};
  double toe[2] = {8, 8};  // feet turned outward (degrees)
  // Targets given on the ground instead, from where he stands (a hand on
  // the ground, planted feet, a figure lying down).
  bool handOnGround[2] = {false, false};
  bool footOnGround[2] = {false, false};
  BallHold ball = BallHold::None;
};

// The bones' frames of a posed figure, placed by `place` (the figure's
// ground point and turn in the scene).
struct Posed {
  Frame bone[kBones];
  bool ballShown = false;
};
Posed PoseFigure(const Model& model, const Pose& pose, const Frame& place);

struct Triangle {
  V3 p[3];      // world
  V3 n[3];      // world normals
  V3 local[3];  // in the bone's frame (for number patches)
  int material = 0;
  int bone = 0;
  bool numbered = false;
};
// The figure's surface as triangles.
void Tessellate(const Model& model, const Posed& posed, std::vector<Triangle>* out);

}  // namespace figures
