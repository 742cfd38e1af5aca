// reqdump: prints the requesters of a requester file as JSON sources (the
// form reqc compiles), one array of requesters; with a number, only that one.
//
//   reqdump <file.req> [<number>]

#include <cstdlib>
#include <iostream>
#include <string>

#include "reqjson.h"
#include "ui/reqfile.h"
#include "ui/requester.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: reqdump <file.req> [<number>]\n";
    return 2;
  }
  CReqFile f;
  if (!f.xopen(argv[1])) {
    std::cerr << argv[1] << ": cannot be opened\n";
    return 1;
  }
  int number = argc > 2 ? std::atoi(argv[2]) : -1;
  char saved[256] = {0};
  CRequester* first = f.load_requester(number, nullptr, saved);
  if (f.isDamaged()) {
    std::cerr << argv[1] << ": damaged (" << f.lastError() << ")\n";
    return 1;
  }
  nlohmann::json out = nlohmann::json::array();
  if (first) {
    CRequester* r = first;
    do {
      out.push_back(reqjson::toJson(r));
      r = r->getNext();
    } while (r != first);
    while (first->getNext() != first) delete first->getNext();
    delete first;
  } else if (number != -1) {
    std::cerr << argv[1] << ": no requester " << number << "\n";
    return 1;
  }
  std::cout << (number != -1 && out.size() == 1 ? out[0] : out).dump(2) << "\n";
  return 0;
}
