// The choreography: named poses and, for each of the 94 sequences, its
// name, frames per direction, keyframes, the partner of a paired sequence,
// the twin a mirrored sequence is drawn from, and the frames at which the
// events the simulation names happen (data/scrimmage/figures/
// sequences.json).
//
// A pose is a set of named values: "px", "py", "face" (where the figure
// stands in the scene and which way he faces), "x", "y", "z" (the pelvis
// from there; z its height), "yaw", "lean", "tilt", "spine" [lean, twist, side], "head"
// [nod, turn], "handL"/"handR" (wrists, in the chest's frame, or with
// "handLg"/"handRg" on the ground from where he stands), "footL"/"footR"
// (ankles: from where he stands, the height above the ground), "elbowL"/
// "elbowR" and "kneeL"/"kneeR" (where the joints point), "toeL"/"toeR" and "ball" (none, handL,
// handR, tuckL, tuckR, hands, ground). A key names a pose ("pose"), may mirror it
// left for right ("mirror": true) and overrides values; "t" is its frame.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model.h"

namespace figures {

using PoseValues = std::map<std::string, double>;

struct Key {
  double t = 0;
  PoseValues values;
  std::string ball;  // empty: as the key before
};

struct Sequence {
  int id = -1;
  std::string name;
  int frames = 1;
  bool loop = false;
  std::vector<Key> keys;
  int partner = -1;   // the second figure (a paired sequence's next one)
  int pairOf = -1;    // this is the second figure of that sequence
  int mirrorOf = -1;  // drawn from that sequence's cells, mirrored
  std::map<std::string, int> events;
};

struct Choreography {
  std::vector<Sequence> sequences;  // by id, 0-93
};

bool LoadChoreography(const std::string& json, Choreography* out, std::string* why);

// Clips of a figure outside the 94 sequences (the referee's signals): the
// named poses and a "clips" list of {name, frames, keys} as above.
bool LoadClipSequences(const std::string& json, std::vector<Sequence>* out, std::string* why);
// The pose of a sequence at a frame (for a pair's second figure, its own
// keys at the leader's frame).
Pose PoseAt(const Sequence& sequence, int frame);
Pose ToPose(const PoseValues& values, const std::string& ball);

}  // namespace figures
