// A filler of the verified placement (zip/VerifiedPlacement.h) that copies
// a file of a saved folder into the file aside, summing its CRC-32 as it
// reads: a file whose sum nobody recorded is read once, not once to learn
// its sum and again to copy it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "zip/VerifiedPlacement.h"

/// Copies the file at `From` (a Windows path) into the file aside. Given
/// `Learnt`, the CRC-32 of the bytes read is kept there (it must outlive
/// the filler's call) and handed to the placement, which then checks the
/// read-back against it; without it the placement keeps the sum the caller
/// gave (a copy the register recorded).
[[nodiscard]] TFiller CopyFileFiller(const std::string& From, std::optional<uint32_t>* Learnt);
