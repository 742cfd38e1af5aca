/*
 * Fills the tag by hand; every call without a buffer overwrites the same static array.
 */
#include "player_tag.h"

namespace {
char tagBuffer[kPlayerTagBytes];
}

const char* PlayerTag(bool offence, int lineupIndex, char* buffer) {
  char* b = buffer ? buffer : tagBuffer;
  int n = lineupIndex % 100;
  if (n < 0) n = -n;
  b[0] = offence ? 'o' : 'd';
  b[1] = (char)('0' + n / 10);
  b[2] = (char)('0' + n % 10);
  b[3] = 0;
  return b;
}
