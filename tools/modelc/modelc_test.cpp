/*
 * Checks the model compiler through Compile alone, on sources held as strings. The layout test
 * follows the stored offsets from the file header down to a face's index list, as a reader of the
 * file would, so it depends on the offsets being right as well as the values. The refusal test
 * feeds sources with one fault each and looks for the reason and the source's name in the message.
 * The last test fixes the smallest possible file.
 */
#include "tools/modelc/modelc_core.h"

#include <gtest/gtest.h>

namespace {

int u16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
// The top byte is widened to unsigned first, so that a value of 128 or more is not shifted into an
// int's sign bit.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

// Numbered 1 so that model 0 has to be filled in. Vertex 3 serves as both normal and ordering
// axis, and the second sub-object borrows the first's vertices.
const char* kTriangle = R"({"number": 1, "radius": 40, "depthOrder": true, "subobjects": [
  {"slot": 2, "axis": 3, "vertices": [[0,0,0],[10,0,0],[0,10,0],[0,0,1]],
   "variants": [{"faces": [{"cull": 1, "normal": 3, "line": 15, "fill": 20, "vertices": [0,1,2]}]},
                {"drawn": false, "faces": []}]},
  {"verticesOf": 0, "variants": [{"faces": [{"textured": true, "texture": 513, "flag3": true, "vertices": [0,1,2,0]}]}]}]})";

TEST(ModelCompiler, LaysOutTheFile) {
  std::vector<uint8_t> out;
  std::string why;
  ASSERT_TRUE(modelc::Compile({"t"}, {kTriangle}, &out, &why)) << why;
  ASSERT_EQ(std::string(out.begin(), out.begin() + 4), "DAT:");
  // The payload length does not count the eight header bytes.
  ASSERT_EQ(u32(out, 4), out.size() - 8);
  std::vector<uint8_t> p(out.begin() + 8, out.end());
  // Model 0 is filled in empty; the table ends with 0.
  ASSERT_EQ(u32(p, 8), 0u);
  // Table entries are relative to the payload; offsets inside a model are relative to that model,
  // hence the m added from here on.
  size_t m0 = u32(p, 0), m = u32(p, 4);
  // Word 10 of the model leads to its sub-object table, whose second word is the count: none here.
  EXPECT_EQ(u16(p, m0 + u16(p, m0 + 10) + 2), 0);
  EXPECT_EQ(p[m], 0x40);
  EXPECT_EQ(u16(p, m + 12), 40);
  size_t table = m + u16(p, m + 10);
  ASSERT_EQ(u16(p, table + 2), 2);
  // The first sub-object's record; the next lies 14 bytes on.
  size_t rec = m + u16(p, table + 4);
  EXPECT_EQ(p[rec], 2);
  EXPECT_EQ(p[rec + 1], 3);
  EXPECT_EQ(p[rec + 2], 0xFF);
  EXPECT_EQ(p[rec + 3], 4);
  EXPECT_EQ(u16(p, rec + 6), 2);
  size_t var = m + u16(p, rec + 8);
  EXPECT_EQ(p[var], 0);
  EXPECT_EQ(p[var + 8], 1);  // the second variant draws nothing
  size_t face = m + u16(p, var + 4);
  // Cull 1 plus 0x80 for filled, which the source leaves to its default.
  EXPECT_EQ(p[face], 0x81);
  EXPECT_EQ(p[face + 1], 15);
  EXPECT_EQ(p[face + 2], 20);
  EXPECT_EQ(p[face + 5], 3);
  size_t list = m + u16(p, face + 6);
  EXPECT_EQ(p[list], 0);
  EXPECT_EQ(p[list + 2], 2);
  // Three indices, then the end mark.
  EXPECT_EQ(p[list + 3], 0xFF);
  // The second sub-object shares the first's vertex array.
  size_t rec2 = rec + 14;
  EXPECT_EQ(u16(p, rec2 + 4), u16(p, rec + 4));
  EXPECT_EQ(p[rec2], 0xFF);
  // From the second record to its variant, and from there to its face, in one step.
  size_t face2 = m + u16(p, m + u16(p, rec2 + 8) + 4);
  // 0x80 filled, 0x10 textured and 0x08 flag3, with cull 0.
  EXPECT_EQ(p[face2], 0x98);
  // Texture 513 is 2 * 256 + 1, so the low byte 1 comes first and 2 follows.
  EXPECT_EQ(p[face2 + 1], 1);
  EXPECT_EQ(p[face2 + 2], 2);
}

// A JSON list of n vertices; 256 of them is one more than the limit.
std::string verts(int n) {
  std::string s = "[";
  for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + "[0,0," + std::to_string(i) + "]";
  return s + "]";
}

// Indices run 0, 1, 2 and round again, so with three vertices they are all in range and only their
// number can be at fault.
std::string indices(int n) {
  std::string s = "[";
  for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + std::to_string(i % 3);
  return s + "]";
}

TEST(ModelCompiler, RefusesWhatTheRendererCannotHold) {
  struct Case {
    std::string source;
    // A piece of the expected message, which shows that the intended check refused the source and
    // not an earlier one.
    const char* why;
  } cases[] = {
      {"{\"number\":0,\"subobjects\":[{\"vertices\":" + verts(256) + ",\"variants\":[{\"faces\":[]}]}]}", "256 vertices"},
      {"{\"number\":0,\"subobjects\":[{\"vertices\":" + verts(3) + ",\"variants\":[{\"faces\":[{\"vertices\":" +
           indices(21) + "}]}]}]}",
       "21 indices"},
      {"{\"number\":0,\"subobjects\":[{\"vertices\":" + verts(3) +
           ",\"variants\":[{\"faces\":[{\"cull\":1,\"vertices\":[0,1,2]}]}]}]}",
       "needs a normal"},
      {"{\"number\":0,\"subobjects\":[{\"vertices\":" + verts(3) +
           ",\"variants\":[{\"faces\":[{\"vertices\":[0,1,3]}]}]}]}",
       "outside the vertex array"},
      {"{\"number\":0,\"subobjects\":[{\"vertices\":[[0,0,40000]],\"variants\":[{\"faces\":[]}]}]}", "16-bit"},
      {"{\"number\":0,\"subobjects\":[{\"verticesOf\":0,\"variants\":[{\"faces\":[]}]}]}", "no earlier"},
      {"{\"number\":0,\"subobjects\":[{\"vertices\":[[0,0,0]],\"variants\":[{\"faces\":[]},{\"faces\":[]}]}]}",
       "no slot"},
      {"{\"number\":0,\"subobjects\":[{\"vertices\":[[0,0,0]],\"variants\":[{\"faces\":[{\"textured\":true,"
       "\"vertices\":[0]}]}]}]}",
       "texture number"},
      {"{\"radius\":3}", "no model number"},
      {"{\"number\":", "not JSON"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    std::string why;
    EXPECT_FALSE(modelc::Compile({"m.json"}, {c.source}, &out, &why)) << c.why;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    EXPECT_NE(why.find("m.json"), std::string::npos) << why;
  }
  std::vector<uint8_t> out;
  std::string why;
  // Each source is valid alone; the clash shows only when the second is reached.
  EXPECT_FALSE(modelc::Compile({"a", "b"}, {"{\"number\":3}", "{\"number\":3}"}, &out, &why));
  EXPECT_NE(why.find("given twice"), std::string::npos);
}

TEST(ModelCompiler, NoSourcesGiveAnEmptyTable) {
  std::vector<uint8_t> out;
  std::string why;
  ASSERT_TRUE(modelc::Compile({}, {}, &out, &why));
  // Four bytes of tag, four of length and the single zero entry that ends the table.
  ASSERT_EQ(out.size(), 12u);
  EXPECT_EQ(u32(out, 4), 4u);
  EXPECT_EQ(u32(out, 8), 0u);
}

}  // namespace
