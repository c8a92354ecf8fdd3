// t_Dat_File: record-level access to the station's record files (".TL?",
// ".CR?"): a 15-byte header, the record size as a little-endian 16-bit
// value at offset 15, then fixed-size records back to back.
//
// An object exists only while its file is open: Open() answers nullptr when
// the file cannot be opened for reading and writing or its 17-byte header
// cannot be read. Record operations answer the index on success and -1 on
// failure; they never throw. Counts and indices are 32/64-bit here, so files
// of more than 65535 records are counted and addressed exactly, and the name
// is kept whole whatever its length.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/FileSystem.h"

class t_Dat_File {
 public:
  static constexpr uint16_t kHeaderSize = 17;

  /// Callback of ExportText: the open text file, the record's index and the
  /// record (RecordSize() bytes).
  using ExportCallback = void (*)(plat::File& Text, uint64_t Index, const uint8_t* Rec);

  /// Opens FileName (a Windows path); nullptr when it cannot be opened for
  /// reading and writing or is shorter than its header.
  [[nodiscard]] static std::unique_ptr<t_Dat_File> Open(const std::string& FileName);

  t_Dat_File(const t_Dat_File&) = delete;
  t_Dat_File& operator=(const t_Dat_File&) = delete;
  /// Closes the file, ignoring any error.
  virtual ~t_Dat_File();

  /// Writes record Index (Index == the count known to the object appends);
  /// Index or -1. The file is closed and opened again afterwards, so the
  /// record is on disk before the call returns.
  virtual int64_t WriteRecord(uint64_t Index, const void* Rec);
  /// Reads record Index into Rec (RecordSize() bytes); Index or -1.
  virtual int64_t ReadRecord(uint64_t Index, void* Rec);
  /// The record size from the header.
  virtual int RecordSize();
  /// Whole records in the file now: (size - 17) div RecordSize(). -1 when
  /// it cannot be told: a record size of 0, a closed file, an unreadable
  /// size.
  virtual int64_t RecordCount();
  /// Copies the name into Buf (at most BufSize - 1 characters and a zero);
  /// answers the length copied + 1 (0 when BufSize <= 0).
  virtual int GetFileName(char* Buf, int BufSize);
  /// Writes a text file: Callback once per record, in index order. Answers
  /// the number of records exported, -1 when the text file cannot be
  /// created or a record cannot be read.
  virtual int64_t ExportText(const std::string& TextFileName, ExportCallback Callback);
  /// Closes the file if open and opens it again; Opened() tells the outcome.
  virtual void Reopen();

  bool Opened() const { return Opened_; }
  const std::string& FileName() const { return FileName_; }
  const uint8_t* Header() const { return Header_; }

 protected:
  explicit t_Dat_File(std::string FileName);

 private:
  bool readHeader();

  std::unique_ptr<plat::File> File_;
  std::string FileName_;
  uint8_t Header_[15] = {};
  uint16_t RecSize_ = 0;
  int64_t RecCount_ = 0;
  bool Opened_ = false;
};
