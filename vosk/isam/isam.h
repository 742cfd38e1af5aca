// Keyed record files: data files of fixed-length records, B-tree index files,
// and the ISAM layer that keeps a data file and its indexes together. One
// engine per process; every call leaves its result in ISAM_ERROR (0 success).
//
// What a crash may lose. A file opened for update keeps a rollback journal
// beside it: for an ISAM file one for the data file and its indexes together,
// named after the definition with ".jnl" ("lg.jnl" for "lg.dat" and
// "lg.idx"); for a file opened alone, its own name with ".jnl". Before a
// block of a file is first changed after an opening or a flush point, its
// old bytes are written to the journal. A flush point (FLUSHFIL, or closing
// the files) writes every change, clears the update flags and removes the
// journal; opening files whose journal is there puts the old bytes back
// first (into a file cut short since, only the bytes it still has: it is
// then refused as cut, 13, for REPAIRIFIL). So when the program ends at any
// moment without closing (killed, an abort, a fault), its files come back
// exactly as they were at their last flush point: the changes since then
// are lost, nothing before it, and the files open without error 14. Write-through files (mode 0x40) make a flush
// point at the end of every call that changes them. The engine does not wait
// for the disk: a system crash or power cut before the system has written
// its cache can lose more and leave files refused with 14; REPAIRIFIL builds
// such a pair again from its data file.
#pragma once

#include <cstdint>

#include "isam/isam_errors.h"

extern "C" {

// A key segment: bytes [offset, offset + length) of the record, transformed
// by mode (see cttseg).
struct SegmentDef {
  int16_t offset;
  int16_t length;
  int16_t mode;
};

struct IndexDef {
  int16_t keyLength;      // below 256; with duplicates the last 4 bytes hold the position
  int16_t keyType;        // bits 0-3 must be 0; bit 4 keeps nodes from being reused
  int16_t duplicates;     // 1 allows duplicate keys
  int16_t nullKey;        // 1: a key made only of the empty character is not stored
  int16_t emptyChar;
  int16_t segmentCount;   // at most 7
  SegmentDef* segments;
  const char* symbolicName;      // not used
  const char* indexFileName;     // own file of that name; null: see CREIFIL
  const unsigned char* altSeq;   // 256-byte collating table for segment bit 0x20
  const unsigned char* fillByte; // when set, SETVARBYTS after creation
};

struct FileDef {
  const char* fileName;   // base name; the data file gets ".dat", index files ".idx"
  int16_t dataFileNumber; // -1: first run of free slots large enough
  uint16_t recordLength;
  uint16_t dataExtension;
  uint16_t dataMode;
  int16_t indexCount;     // at most 15
  uint16_t indexExtension;
  uint16_t indexMode;
  IndexDef* indexes;
  const char* fieldNames1; // not used
  const char* fieldNames2; // not used
  int16_t assignedNumber;  // set by the create and open calls; -1 after CLIFIL
};

// The result of the last call, and for ISAM calls the file it concerned.
extern int16_t ISAM_ERROR;
extern int16_t ISAM_FILE;

// File modes.
enum : uint16_t {
  ISAM_SHARED = 0x0001,
  ISAM_PERMANENT = 0x0002,
  ISAM_VLENGTH = 0x0004,
  ISAM_READONLY = 0x0008,
  ISAM_TRNLOG = 0x0010,
  ISAM_PREIMG = 0x0020,
  ISAM_WRITETHRU = 0x0040,
  ISAM_CHECKLOCK = 0x0100,
  ISAM_SUPERFILE = 0x0200,
  ISAM_DATA_OPEN = 0x2000,
  ISAM_ACCEPT_UNCLEAN = 0x4000,
};

// Initialisation and shutdown.
int16_t INTISAM(int16_t buffers, int16_t slots, int16_t sectors);
int16_t INTISAMX(int16_t buffers, int16_t slots, int16_t sectors, int16_t dataBuffers, uint16_t profile,
                 int16_t unused1, int16_t unused2, int16_t unused3);
int16_t INTREE(int16_t buffers, int16_t slots, int16_t sectors);
int16_t INTREEX(int16_t buffers, int16_t slots, int16_t sectors, int16_t dataBuffers, uint16_t profile,
                int16_t unused1, int16_t unused2, int16_t unused3);
int16_t CLISAM(void);
int16_t STPUSR(void);

// ISAM file definitions.
int16_t CREIFIL(FileDef* def);
int16_t OPNIFIL(FileDef* def);
int16_t CLIFIL(FileDef* def);
int16_t DELIFIL(FileDef* def);
int16_t CREIFILX(FileDef* def, const char* unused1, const char* unused2, int32_t unused3);
int16_t OPNIFILX(FileDef* def, const char* unused1, const char* unused2, int32_t unused3);
int16_t CREISAM(const char* parameterFile);
int16_t OPNISAM(const char* parameterFile);
int16_t CREISAMX(const char* parameterFile, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t);
int16_t OPNISAMX(const char* parameterFile, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t);

// ISAM record operations.
int16_t ADDREC(int16_t datno, void* record);
int16_t RWTREC(int16_t datno, void* record);
int16_t DELREC(int16_t datno);
int16_t EQLREC(int16_t keyno, void* target, void* record);
int16_t GTEREC(int16_t keyno, void* target, void* record);
int16_t LTEREC(int16_t keyno, void* target, void* record);
int16_t FRSREC(int16_t fileno, void* record);
int16_t LSTREC(int16_t fileno, void* record);
int16_t NXTREC(int16_t fileno, void* record);
int16_t PRVREC(int16_t fileno, void* record);
int16_t RRDREC(int16_t datno, void* record);
int16_t UPDCURI(int16_t datno, int16_t mode);
int16_t SETCURI(int16_t datno, int32_t position, void* record, uint32_t length);
int32_t GETCURP(int16_t datno);
void* GETCURK(int16_t keyno, void* key, uint32_t* length);
void* TFRMKEY(int16_t keyno, void* target);
int16_t LKISAM(int16_t mode);

// Sets.
int16_t FRSSET(int16_t keyno, void* target, void* record, int16_t significant);
int16_t LSTSET(int16_t keyno, void* target, void* record, int16_t significant);
int16_t NXTSET(int16_t keyno, void* record);
int16_t PRVSET(int16_t keyno, void* record);
int16_t MIDSET(int16_t keyno, void* record, int16_t significant);
int16_t ALCSET(int16_t count);
int16_t CHGSET(int16_t number);
int16_t FRESET(void);
int16_t BATSET(int16_t keyno, void* target, void* buffer, uint32_t length, uint16_t mode);

// Low level: files.
int16_t CREDAT(int16_t datno, const char* name, uint16_t recordLength, uint16_t extension, uint16_t mode);
int16_t CREIDX(int16_t keyno, const char* name, int16_t keyLength, int16_t keyType, int16_t duplicates,
               int16_t members, uint16_t extension, uint16_t mode);
int16_t CREMEM(int16_t keyno, int16_t keyLength, int16_t keyType, int16_t duplicates, int16_t member);
int16_t OPNFIL(int16_t fileno, const char* name, uint16_t mode);
int16_t CLSFIL(int16_t fileno, uint16_t mode);
int16_t DELFIL(int16_t fileno);
int16_t CREDATX(int16_t datno, const char* name, uint16_t recordLength, uint16_t extension, uint16_t mode,
                uint32_t, uint32_t, const char*, const char*, uint32_t);
int16_t CREIDXX(int16_t keyno, const char* name, int16_t keyLength, int16_t keyType, int16_t duplicates,
                int16_t members, uint16_t extension, uint16_t mode, uint32_t, uint32_t, const char*,
                const char*, uint32_t);
int16_t OPNFILX(int16_t fileno, const char* name, uint16_t mode, const char* unused);

// Low level: records.
int32_t NEWREC(int16_t datno);
int16_t RETREC(int16_t datno, int32_t position);
int16_t REDREC(int16_t datno, int32_t position, void* buffer);
int16_t WRTREC(int16_t datno, int32_t position, void* buffer);
int32_t DATENT(int16_t datno);
int16_t LOKREC(int16_t datno, int16_t mode, int32_t position);

// Low level: keys (keys in key form; positions of records).
int16_t ADDKEY(int16_t keyno, void* key, int32_t position, int16_t addMode);
int16_t DELCHK(int16_t keyno, void* key, int32_t position);
int16_t DELBLD(int16_t keyno, void* key);
int16_t LOADKEY(int16_t keyno, void* key, int32_t position, int16_t mode);
int32_t IDXENT(int16_t keyno);

// Low level: searches. They return the record position of the key found
// (0 when none) and, except EQLKEY, copy that key to idxval.
int32_t EQLKEY(int16_t keyno, void* target);
int32_t GTEKEY(int16_t keyno, void* target, void* idxval);
int32_t GTKEY(int16_t keyno, void* target, void* idxval);
int32_t LTEKEY(int16_t keyno, void* target, void* idxval);
int32_t LTKEY(int16_t keyno, void* target, void* idxval);
int32_t FRSKEY(int16_t keyno, void* idxval);
int32_t LSTKEY(int16_t keyno, void* idxval);
int32_t NXTKEY(int16_t keyno, void* idxval);
int32_t PRVKEY(int16_t keyno, void* idxval);
int32_t FRCKEY(int16_t keyno, void* idxval, int16_t percent);
int32_t ESTKEY(int16_t keyno, void* key1, void* key2);

// Low level: information.
int32_t GETFIL(int16_t fileno, int16_t item);
int16_t GETNAM(int16_t fileno, char* buffer, int32_t length, int16_t mode);
int16_t PUTFIL(int16_t fileno, uint16_t mode);
int16_t SETVARBYTS(int16_t keyno, const unsigned char* fill);
int16_t AVLFILNUM(int16_t count);
int16_t TMPNAME(char* buffer, int32_t length);
// A flush point of the file and the files that return with it (see above):
// 0, or the error of writing them (their journal is then kept).
int16_t FLUSHFIL(int16_t fileno);
// Builds a closed ISAM file again from its data file: every live record is
// kept where it is, the deleted-record chain and the counts are made anew, a
// fresh index is loaded key by key (LOADKEY) and checked, and the new files
// then replace the old ones. A record whose key an earlier record holds in
// an index without duplicates is deleted. *kept and *dropped (either may be
// null) receive the counts. 12 without a data file, 13 or 43 when its header
// is not this engine's, 46 while any of its files or slots is open.
int16_t REPAIRIFIL(FileDef* def, int32_t* kept, int32_t* dropped);
int32_t SERIALNUM(int16_t datno);
int16_t GETIFIL(int16_t fileno, void* buffer, uint32_t length);
int16_t GETDODA(int16_t datno, uint32_t length, void* buffer, int16_t mode);
int16_t PUTDODA(int16_t datno, void* doda, uint16_t count);
int16_t GETALTSEQ(int16_t keyno, void* buffer);
int16_t SETALTSEQ(int16_t keyno, void* buffer);
int16_t OPNRFIL(int16_t fileno, const char* name, uint16_t mode);
int16_t OPNRFILX(int16_t fileno, const char* name, uint16_t mode, const char* unused);
int16_t CLRFIL(int16_t datno);
int16_t DELRFIL(int16_t datno);

// Resources kept inside a data file.
int16_t ENARES(int16_t datno);
int16_t ADDRES(int16_t datno, void* resource, uint32_t length);
int16_t UPDRES(int16_t datno, void* resource, uint32_t length);
int16_t DELRES(int16_t datno, void* resource);
int32_t GETRES(int16_t datno, void* resource, void* buffer, uint32_t length, int16_t mode);

// Transaction marks (no logging, no rollback).
int32_t TRANBEG(int16_t mode);
int16_t TRANEND(int16_t keepLocks);
int16_t TRANABT(void);
int16_t TRANSAV(void);
int16_t TRANRST(int16_t savepoint);

// The segment transformation (low four bits of mode; 0x20 collating table,
// 0x10 descending). 0 or the error code.
int16_t cttseg(int16_t mode, unsigned char* bytes, int16_t length, const unsigned char* altSeq);

}  // extern "C"
