// The keyed record files' error codes: what every call returns and leaves
// in ISAM_ERROR. The numbers are the engine's interface and never change;
// only those the engine gives, and 82 that callers meet, are named.
#pragma once

#include <cstdint>

enum IsamError : int16_t {
  kIsamOk = 0,
  kIsamDuplicateKey = 2,       // the value is in an index without duplicates
  kIsamKeyElsewhere = 3,       // the key to delete points to another record
  kIsamKeyMissing = 4,         // the key to delete is not in the index
  kIsamDeleteNeedsPosition = 5,  // delete by key alone where duplicates are allowed
  kIsamNoMemory = 10,          // at initialisation
  kIsamBadSetup = 11,
  kIsamCannotOpen = 12,
  kIsamBadHeader = 13,
  kIsamNotClosed = 14,         // its update flag was set: a run ended without closing it
  kIsamDamaged = 15,
  kIsamCannotCreateIndex = 16,
  kIsamCannotCreateData = 17,
  kIsamIndexExists = 18,
  kIsamDataExists = 19,
  kIsamKeyTooLongForNode = 20,
  kIsamRecordTooShort = 21,
  kIsamBadFileNumber = 22,
  kIsamBadMember = 23,
  kIsamFreeChainBroken = 25,
  kIsamNotOpen = 26,
  kIsamKeyPositionZero = 28,
  kIsamPositionZero = 29,
  kIsamPositionPastEnd = 30,
  kIsamDeletedChainBroken = 31,
  kIsamAlreadyDeleted = 32,
  kIsamNullBuffer = 33,
  kIsamNodeChainBroken = 34,
  kIsamReadFailed = 36,
  kIsamWriteFailed = 37,
  kIsamCannotReopen = 38,
  kIsamFileTooLarge = 39,
  kIsamNodeTooLarge = 40,
  kIsamNotThisEngine = 43,
  kIsamSerialOverflow = 44,
  kIsamKeyTooLong = 45,
  kIsamFileNumberInUse = 46,
  kIsamNotSetUp = 47,
  kIsamWrongFileKind = 48,
  kIsamCannotFlush = 49,
  kIsamBadKeyType = 52,
  kIsamBadFileMode = 53,
  kIsamReadOnly = 54,
  kIsamCannotDelete = 55,
  kIsamDeleteRefused = 56,
  kIsamBadLoadMode = 58,
  kIsamLoadOutOfOrder = 59,
  kIsamBadPercent = 60,
  kIsamSharedOrReadOnly = 62,
  kIsamForeignNode = 69,
  kIsamTransactionOpen = 70,
  kIsamNoTransaction = 71,
  kIsamBadKeyNumber = 80,
  kIsamNoKeyMemory = 82,
  kIsamNeedsTransactions = 99,
  kIsamNoCurrentRecord = 100,
  kIsamNoRecord = 101,
  kIsamTooManySlots = 104,
  kIsamLockMode = 112,
  kIsamNoUndoMemory = 113,
  kIsamRecordDeleted = 114,
  kIsamBadMode = 116,
  kIsamOtherSetKey = 118,
  kIsamSetUpTwice = 125,
  kIsamEmptyName = 130,
  kIsamNameBufferShort = 153,
  kIsamNoTempName = 155,
  kIsamRecordUnlikeKey = 160,
  kIsamMemberMissing = 165,
  kIsamSetTableInUse = 184,
  kIsamSetTableMemory = 185,
  kIsamBadSetNumber = 186,
  kIsamResourceAnchorExists = 400,
  kIsamNoResources = 401,      // also: the operation needs an index
  kIsamResourcesRefused = 402,
  kIsamResourceMissing = 403,
  kIsamResourceCut = 404,
  kIsamResourceExists = 405,
  kIsamBadResourceMode = 406,
  kIsamBadResource = 407,     // a resource record that does not read as one
  kIsamNoSuchResource = 408,
  kIsamStopNotSetUp = 410,    // stopping an engine never set up
  kIsamBatchUnsupported = 422,
  kIsamSegmentPastRecord = 445,
};
