// Rewriting the archive comment in place.
#include "platform/Ports.h"
#include "zip/Zip.h"
#include "zip/ZipFiles.h"
#include "zip/ZipMessages.h"

using namespace zipformat;

namespace {
/// The longest comment after which the end record can still be found (it is
/// searched for in the last 65535 bytes of the file).
constexpr size_t kMaxFindableComment = 65535 - kEndRecordSize;
}  // namespace

void TZip::SetZipComment(const std::string& T) {
  if (zipFileName_.empty() || EndRecord.ThisDisk > 0) return;
  if (T == EndRecord.Comment) return;
  // No end record was read (a cancelled disk prompt): nothing to rewrite.
  if (EndRecord.EndRecordPos < 0) return;

  std::string stored = AnsiToOemText(T);
  // A longer comment would make the archive impossible to open again.
  if (stored.size() > kMaxFindableComment) throw ZipException(zipmsg::kCommentWrite);

  auto file = zipfiles::openFile(zipFileName_, plat::OpenMode::ReadWrite);
  if (!file->seek(EndRecord.EndRecordPos)) {
    zipfiles::closeQuietly(file);
    return;
  }
  EndRecord.Comment = T;
  EndRecord.CommentLength = static_cast<uint16_t>(stored.size());

  uint8_t record[kEndRecordSize];
  EndRecord.store(record);
  if (zipfiles::writeSome(*file, record, kEndRecordSize) < kEndRecordSize) {
    zipfiles::closeQuietly(file);
    return;
  }
  int64_t written = zipfiles::writeSome(*file, stored.data(), static_cast<int64_t>(stored.size()));
  bool ok = written == static_cast<int64_t>(stored.size()) && file->truncate(file->position());
  ok = file->close() && ok;
  if (!ok) throw ZipException(zipmsg::kCommentWrite);
  contentsChanged();
}
