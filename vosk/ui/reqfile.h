// Requester files: tagged block files holding the name lists and one "REQ:"
// block per requester with its record and its gadget records. CReqFile
// reads requesters and builds their objects, and writes them back;
// CReqHeaderFile writes the "#define" header that names every number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "io/files.h"
#include "requester.h"

struct tag_struct {
  int16_t number;
  int16_t capacity;
  char* name;
  tag_struct* next;
};

// The toolkit's two name lists; each head is a static entry.
extern tag_struct requester_tags;
extern tag_struct gadget_tags;

int16_t create_tag(int16_t number, const char* name, tag_struct* list);
void delete_tag_list(tag_struct* list);
const char* find_tag_name(int16_t number, tag_struct* list);
int16_t find_tag_id(const char* name, tag_struct* list);
tag_struct* find_tag_structure(int16_t number, const char* name, tag_struct* list);
const char* get_requester_name(CRequester* r);
const char* get_gadget_name(CGadget* g);

class CReqFile : public BFILE {
 public:
  CReqFile();
  ~CReqFile() override;

  static const char* GetExt() { return "REQ"; }
  static const char* GetFilter() { return "Requester Files"; }

  // Opens one of the program's requester files by name: in the working
  // folder (for reading and writing), else on the data disc (reading only).
  int openShipped(const char* name);

  CRequester* Load(int number, const char* archive);
  CRequester* load_requester(int number, const char* archive, char* savedName);
  CRequester* load_requester2(int number, const char* archive, char* savedName);
  CGadget* load_gadget(int number, CRequester* r);
  CGadget* load_gadget2(int number);
  int load_tags(const char* path, tag_struct* list);

  int16_t get_short();
  char* get_string(char* buffer);
  int read_bytes(void* buffer, int n);
  int put_short(int16_t v);
  int put_string(const char* s);
  int put_bytes(const void* data, int n);

  int Save(CRequester* r) { return save_all_requesters(r); }
  int save_all_requesters(CRequester* r);
  int save_gadget(CGadget* g);
  int save_tags(tag_struct* list);

  // Writing goes to memory and reaches the disk in one piece through a
  // temporary name: a damaged write never replaces a good file.
  void beginWrite();
  int openBlock(const char* tag);
  int closeBlock();
  // Writes the TAG: block and then every requester of the ring from first.
  int saveRing(CRequester* first);
  int writeTo(const char* path);
  const std::vector<unsigned char>& output() const { return m_out; }

  // The last load stopped at damaged data (a cut record, an unknown kind).
  int isDamaged() const { return m_damaged; }
  const char* lastError() const { return m_error.c_str(); }

 private:
  // Reads the data of the block found last into memory; get_short and
  // get_string then read from it, never beyond its end.
  int takeBlock();
  void fail(const char* why);

  std::vector<unsigned char> m_buf;
  size_t m_pos;
  bool m_reading;
  int m_damaged;
  std::string m_error;
  std::vector<unsigned char> m_out;
  std::vector<size_t> m_open;
  std::vector<bool> m_openHasSub;
};

class CReqHeaderFile {
 public:
  static const char* GetExt() { return "RQH"; }
  static int Save(CRequester* r, char* fileName) { return save_header_file(r, fileName); }
  static int save_header_file(CRequester* r, char* fileName);
  // The header text itself, for the writer and the tests.
  static std::string headerText(CRequester* r, const char* headerName, const char* reqName);
  static int plainName(const char* name, int16_t number);
};
