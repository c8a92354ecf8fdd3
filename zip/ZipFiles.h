// File helpers of the archive component over the FileSystem port.
//
// openFile raises the platform's file error (std::runtime_error naming the
// file and the cause) when the file cannot be opened or created; the read
// and write helpers answer byte counts, treating an error as 0 bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/FileSystem.h"

namespace zipfiles {

/// Opens Path through plat::fs(); raises std::runtime_error on failure.
std::unique_ptr<plat::File> openFile(const std::string& Path, plat::OpenMode Mode);

/// Reads up to `count` bytes, retrying short reads; the number read.
int64_t readSome(plat::File& file, void* buffer, int64_t count);
/// Writes `count` bytes; the number written (0 on error).
int64_t writeSome(plat::File& file, const void* buffer, int64_t count);

/// Closes the file, ignoring errors (used on the way out of an operation
/// that already reports its own outcome).
void closeQuietly(std::unique_ptr<plat::File>& file);

}  // namespace zipfiles
