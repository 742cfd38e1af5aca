// Archive building for datpack: choosing the four key positions that give
// every member a distinct key, and writing the archive in key order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datpack {

struct Member {
  std::string name;  // as looked up (at most 12 characters)
  std::vector<uint8_t> data;
};

// Why a set of members cannot be packed, or empty.
std::string CheckNames(const std::vector<Member>& members);

// The first four positions (0-12, tried in a fixed order) under which every
// member has a distinct non-zero key. On failure, false and the names that
// clash under the positions with the fewest clashes.
bool ChoosePositions(const std::vector<Member>& members, int8_t positions[4], std::vector<std::string>* clashing);

// The archive's bytes: positions, count, the index in key order with its
// closing entry, then the members in key order.
std::vector<uint8_t> BuildArchive(const std::vector<Member>& members, const int8_t positions[4]);

}  // namespace datpack
