// The interface between the archive component and the compression engine
// module (libzipdll.so, known to the operator as "ZipDll.dll").
//
// Both sides include this header. The structs carry the fields of the
// engine's parameter block in their fixed order; on a 32-bit build they are
// byte for byte the engine block of the Windows system (checked below), on
// 64-bit the address fields are pointer-sized and every other field keeps
// its width.
//
// Texts: paths (archive, temporary folder, masks, base folder) are the
// program's UTF-8 Windows paths; the comment carries exactly the bytes the
// archive is to store (ANSI, or OEM when the archive's names are OEM).
// Every text is zero-terminated and valid for the duration of the call.
//
// Contract of ZipDllExec: runs synchronously; every callback is made on the
// calling thread; a callback answer of -1 ends the run soon and leaves the
// archive as it was. A result above 0 is the number of files written from
// disk, and the archive at zipFileName is then complete; 0 or less means
// nothing was changed.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__i386__)
#define ZIPDLL_CALL __attribute__((stdcall))
#else
#define ZIPDLL_CALL
#endif

extern "C" {

/// The interface version: the engine reports it, the component refuses an
/// engine below it.
enum { ZIPDLL_INTERFACE_VERSION = 160 };

/// Callback action codes.
enum ZipCallbackAction : uint32_t {
  ZCB_NONE = 0,
  ZCB_BEGIN_FILE = 1,    // text: file name, number: file size
  ZCB_PROGRESS = 2,      // number: bytes done since the last progress
  ZCB_END_BATCH = 3,
  ZCB_MESSAGE = 4,       // text: a message of the engine
  ZCB_BATCH_COUNT = 5,   // number: files in the batch
  ZCB_BATCH_BYTES = 6,   // number: bytes in the batch
  ZCB_UNUSED7 = 7,
  ZCB_PASSWORD = 8,      // number: 3 asks for a new password
  ZCB_CRC_ERROR = 9,     // text: entry name
  ZCB_OVERWRITE = 10,    // text: file name, answer bit 0: the disk file is older
  ZCB_SKIPPED = 11,      // text: file name
};

/// Callback record, allocated by the engine (540 bytes on every build).
struct ZipCallbackRecord {
  int32_t reserved0;
  uint32_t callerToken;  // from ZipExecBlock::callerToken
  int32_t reserved8;
  int32_t reserved12;
  uint32_t action;       // ZipCallbackAction
  int32_t answer;        // password / CRC answer; bit 0 of the overwrite question
  int32_t number;        // size, count or mode; overwrite answer going out
  char text[512];        // zero-terminated file name or message; password
};

typedef int32_t(ZIPDLL_CALL* ZipCallbackFn)(ZipCallbackRecord* record);

/// One file mask (104 bytes on 32-bit).
struct ZipMaskRecord {
  const char* mask;          // the mask (relative to the current folder, or full)
  int32_t reserved4[2];
  const char* password;      // as ZipExecBlock::password
  int32_t encrypt;           // as ZipExecBlock::encrypt
  int16_t recurse;           // as ZipExecBlock::recurse
  int16_t reserved22;
  int32_t reserved24[3];
  const char* rootDirectory; // base folder with a trailing backslash, or ""
  int32_t reserved40[16];
};

/// The engine's parameter block (216 bytes on 32-bit). Fields the engine
/// gives no meaning to keep their offset in the name.
struct ZipExecBlock {
  int32_t reserved0;
  uint32_t callerToken;      // handed back in every callback record
  uint32_t version;          // ZIPDLL_INTERFACE_VERSION
  ZipCallbackFn callback;
  int32_t reserved16;
  const char* password;      // null when none
  int32_t reserved24;
  int32_t encrypt;           // -1: encrypt with the password
  int32_t flag32;            // option bit 0x40
  int32_t reserved36[2];
  int32_t flag44;            // -1 when option bit 0x10 is clear
  int32_t reserved48[2];
  int32_t flag56;            // -1
  int32_t level;             // deflate level, 0 (store) .. 9
  int32_t reserved64[2];
  int32_t flag72;            // -1 when option bits 0x04 and 0x08 are clear
  int16_t recurse;           // -1: masks also match in subfolders
  int16_t reserved78;
  int32_t addMode;           // -1: add files
  int32_t includeHidden;     // -1: hidden and system files are matched too (option bit 0x80)
  int32_t reserved88;
  int32_t deleteMode;        // 0
  int32_t update;            // -1: add missing files, replace older entries
  int32_t freshen;           // -1: only replace older entries
  int32_t reserved104[4];
  int32_t maskCount;
  const char* zipFileName;
  const char* tempDirectory;
  const char* comment;       // archive comment bytes; null for none
  int32_t reserved136;
  ZipMaskRecord* masks;      // maskCount records
  int32_t reserved144[17];
  int32_t flag212;           // 7
};

typedef uint32_t(ZIPDLL_CALL* GetZipDllVersionFn)(void);
typedef int32_t(ZIPDLL_CALL* ZipDllExecFn)(ZipExecBlock* block);

}  // extern "C"

static_assert(sizeof(ZipCallbackRecord) == 540);
static_assert(offsetof(ZipCallbackRecord, action) == 16);
static_assert(offsetof(ZipCallbackRecord, text) == 28);

// On a 32-bit build the layout is byte for byte the Windows engine block.
inline constexpr bool kAbi32 = sizeof(void*) == 4;
static_assert(!kAbi32 || sizeof(ZipMaskRecord) == 104);
static_assert(!kAbi32 || offsetof(ZipMaskRecord, password) == 12);
static_assert(!kAbi32 || offsetof(ZipMaskRecord, encrypt) == 16);
static_assert(!kAbi32 || offsetof(ZipMaskRecord, recurse) == 20);
static_assert(!kAbi32 || offsetof(ZipMaskRecord, rootDirectory) == 36);
static_assert(!kAbi32 || sizeof(ZipExecBlock) == 216);
static_assert(!kAbi32 || offsetof(ZipExecBlock, callback) == 12);
static_assert(!kAbi32 || offsetof(ZipExecBlock, password) == 20);
static_assert(!kAbi32 || offsetof(ZipExecBlock, encrypt) == 28);
static_assert(!kAbi32 || offsetof(ZipExecBlock, flag32) == 32);
static_assert(!kAbi32 || offsetof(ZipExecBlock, flag44) == 44);
static_assert(!kAbi32 || offsetof(ZipExecBlock, flag56) == 56);
static_assert(!kAbi32 || offsetof(ZipExecBlock, level) == 60);
static_assert(!kAbi32 || offsetof(ZipExecBlock, flag72) == 72);
static_assert(!kAbi32 || offsetof(ZipExecBlock, recurse) == 76);
static_assert(!kAbi32 || offsetof(ZipExecBlock, addMode) == 80);
static_assert(!kAbi32 || offsetof(ZipExecBlock, includeHidden) == 84);
static_assert(!kAbi32 || offsetof(ZipExecBlock, deleteMode) == 92);
static_assert(!kAbi32 || offsetof(ZipExecBlock, update) == 96);
static_assert(!kAbi32 || offsetof(ZipExecBlock, freshen) == 100);
static_assert(!kAbi32 || offsetof(ZipExecBlock, maskCount) == 120);
static_assert(!kAbi32 || offsetof(ZipExecBlock, zipFileName) == 124);
static_assert(!kAbi32 || offsetof(ZipExecBlock, tempDirectory) == 128);
static_assert(!kAbi32 || offsetof(ZipExecBlock, comment) == 132);
static_assert(!kAbi32 || offsetof(ZipExecBlock, masks) == 140);
static_assert(!kAbi32 || offsetof(ZipExecBlock, flag212) == 212);
