/*
 * Reads, writes and exports fixed-size records of one file kept open for the object's lifetime.
 * Opening loads the header and fixes the record size, from which record offsets are computed.
 * Reads recount the file first, while writes rely on the count last stored, so the two share that
 * state. A write ends by reopening the file, and a failed reopening leaves the object refusing
 * further record operations.
 */
#include "monthdata/DAT_FILE.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Ports.h"

t_Dat_File::t_Dat_File(std::string FileName) : FileName_(std::move(FileName)) {}

std::unique_ptr<t_Dat_File> t_Dat_File::Open(const std::string& FileName) {
  std::unique_ptr<t_Dat_File> dat(new t_Dat_File(FileName));
  dat->File_ = plat::fs().open(FileName, plat::OpenMode::ReadWrite);
  if (!dat->File_) return nullptr;
  if (!dat->readHeader()) return nullptr;  // shorter than the header
  // Must precede the count: RecordCount answers -1 while Opened_ is false, and WriteRecord refuses
  // a negative RecCount_.
  dat->Opened_ = true;
  dat->RecCount_ = dat->RecordCount();
  return dat;
}

t_Dat_File::~t_Dat_File() {
  // File_ is null here when Open could not open the file or a reopening failed.
  if (File_) (void)File_->close();
}

bool t_Dat_File::readHeader() {
  uint8_t size[2];
  if (!File_->seek(0)) return false;
  if (File_->read(Header_, sizeof Header_) != static_cast<int64_t>(sizeof Header_)) return false;
  // Continues at offset 15, where the header read stopped; bytes 2C 01 give 44 + 256 = 300.
  if (File_->read(size, 2) != 2) return false;
  RecSize_ = static_cast<uint16_t>(size[0] | (size[1] << 8));
  return true;
}

int t_Dat_File::RecordSize() { return RecSize_; }

int64_t t_Dat_File::RecordCount() {
  if (!Opened_ || !File_ || RecSize_ == 0) return -1;
  int64_t size = File_->size();
  if (size < 0) return -1;
  if (size < kHeaderSize) return 0;
  // A partial record at the end is not counted: 82 bytes with 20-byte records give 65 / 20 = 3.
  return (size - kHeaderSize) / RecSize_;
}

int64_t t_Dat_File::ReadRecord(uint64_t Index, void* Rec) {
  RecCount_ = RecordCount();
  if (!Opened_ || RecCount_ <= 0 || Index >= static_cast<uint64_t>(RecCount_)) return -1;
  int64_t offset = kHeaderSize + static_cast<int64_t>(Index) * RecSize_;
  if (!File_->seek(offset)) return -1;
  if (File_->read(Rec, RecSize_) != RecSize_) return -1;
  return static_cast<int64_t>(Index);
}

int64_t t_Dat_File::WriteRecord(uint64_t Index, const void* Rec) {
  if (!Opened_ || RecSize_ == 0 || RecCount_ < 0 || Index > static_cast<uint64_t>(RecCount_)) return -1;
  int64_t offset = kHeaderSize + static_cast<int64_t>(Index) * RecSize_;
  if (!File_->seek(offset)) return -1;
  if (File_->write(Rec, RecSize_) != RecSize_) return -1;
  if (static_cast<int64_t>(Index) == RecCount_) ++RecCount_;
  Reopen();
  // -1 here means the reopening failed, after the record had been written.
  return Opened_ ? static_cast<int64_t>(Index) : -1;
}

int t_Dat_File::GetFileName(char* Buf, int BufSize) {
  if (!Buf || BufSize <= 0) return 0;
  size_t n = std::min(FileName_.size(), static_cast<size_t>(BufSize - 1));
  std::memcpy(Buf, FileName_.data(), n);
  Buf[n] = '\0';
  return static_cast<int>(n) + 1;
}

int64_t t_Dat_File::ExportText(const std::string& TextFileName, ExportCallback Callback) {
  auto text = plat::fs().open(TextFileName, plat::OpenMode::Create);
  if (!text) return -1;
  int64_t count = RecordCount();
  std::vector<uint8_t> rec(RecSize_);
  int64_t exported = 0;
  for (int64_t i = 0; i < count; ++i) {
    if (ReadRecord(static_cast<uint64_t>(i), rec.data()) < 0) {
      exported = -1;
      // Leaves the loop rather than the function, so the text file is still closed; what was
      // exported so far stays in it.
      break;
    }
    if (Callback) Callback(*text, static_cast<uint64_t>(i), rec.data());
    ++exported;
  }
  if (!text->close()) return -1;
  return exported;
}

void t_Dat_File::Reopen() {
  if (File_) {
    (void)File_->close();
    File_.reset();
  }
  File_ = plat::fs().open(FileName_, plat::OpenMode::ReadWrite);
  Opened_ = File_ != nullptr;
}
