// Rewriting the archive comment in place.
//
// The comment is the last thing in the file, right after the end record's
// length field. The rewrite never lets that field declare more bytes than
// the file holds: the new bytes are written first (the room beyond the old
// end claimed before anything else changes), the length field after them,
// and a shorter comment is cut off last. A write that fails puts the old
// bytes back, so a full disk leaves the archive exactly as it was.
#include <algorithm>

#include "platform/Ports.h"
#include "zip/Zip.h"
#include "zip/ZipFiles.h"
#include "zip/ZipMessages.h"

using namespace zipformat;

namespace {
/// The longest comment the end record's length field can state (the record
/// is searched for over the whole range such a comment allows).
constexpr size_t kMaxFindableComment = kMaxEndRecordSearch - kEndRecordSize;

/// Offset of the comment length field in the end record.
constexpr int64_t kCommentLengthField = 20;

bool writeAt(plat::File& file, int64_t offset, const void* bytes, int64_t count) {
  return count == 0 || (file.seek(offset) && zipfiles::writeSome(file, bytes, count) == count);
}
}  // namespace

void TZip::SetZipComment(const std::string& T) {
  if (zipFileName_.empty() || EndRecord.ThisDisk > 0) return;
  if (T == EndRecord.Comment) return;

  std::string stored = AnsiToOemText(T);
  // A longer comment would make the archive impossible to open again.
  if (stored.size() > kMaxFindableComment) throw ZipException(zipmsg::kCommentWrite);

  // An archive not written yet: the engine writes the comment with its
  // first entries.
  if (EndRecord.EndRecordPos < 0 && !plat::fs().fileExists(zipFileName_)) {
    EndRecord.Comment = T;
    EndRecord.CommentLength = static_cast<uint16_t>(stored.size());
    contentsChanged();
    return;
  }
  // No end record was read (a cancelled disk prompt): nothing to rewrite.
  if (EndRecord.EndRecordPos < 0) return;

  auto file = zipfiles::openFile(zipFileName_, plat::OpenMode::ReadWrite);
  const int64_t lengthField = int64_t{EndRecord.EndRecordPos} + kCommentLengthField;
  const int64_t commentStart = lengthField + 2;
  const int64_t oldEnd = file->size();
  if (oldEnd < commentStart) {
    zipfiles::closeQuietly(file);
    return;
  }
  // The length field and everything after it, as they are now.
  std::string old(static_cast<size_t>(oldEnd - lengthField), '\0');
  if (!file->seek(lengthField) ||
      zipfiles::readSome(*file, old.data(), static_cast<int64_t>(old.size())) != static_cast<int64_t>(old.size())) {
    zipfiles::closeQuietly(file);
    return;
  }
  auto restore = [&] {
    (void)(writeAt(*file, lengthField, old.data(), static_cast<int64_t>(old.size())) && file->truncate(oldEnd));
    zipfiles::closeQuietly(file);
    throw ZipException(zipmsg::kCommentWrite);
  };

  const int64_t newEnd = commentStart + static_cast<int64_t>(stored.size());
  const int64_t inPlace = std::min(newEnd, oldEnd) - commentStart;
  // The room beyond the old end first: on a full disk nothing else has
  // changed yet.
  if (newEnd > oldEnd && !writeAt(*file, oldEnd, stored.data() + inPlace, newEnd - oldEnd)) restore();
  if (!writeAt(*file, commentStart, stored.data(), inPlace)) restore();
  uint8_t length[2];
  put16(length, static_cast<uint16_t>(stored.size()));
  if (!writeAt(*file, lengthField, length, 2)) restore();
  if (newEnd < oldEnd && !file->truncate(newEnd)) restore();
  if (!file->close()) throw ZipException(zipmsg::kCommentWrite);

  EndRecord.Comment = T;
  EndRecord.CommentLength = static_cast<uint16_t>(stored.size());
  contentsChanged();
}
