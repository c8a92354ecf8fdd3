// Asking the operator for a medium: by its label and what it holds, again
// while another disk (or none) is in the drive, until it is there or the
// operator cancels.
#pragma once

#include <optional>
#include <string>

#include "register/RegisterFacts.h"

class TBackFrm;

/// Whether the drive of a root ("A:\") takes media the operator changes
/// (a removable or CD drive); a fixed disk is read without a request.
bool mediumIsChanged(const std::string& root);

/// The medium in the drive of a root now: its label and serial; nullopt
/// when the drive is empty.
std::optional<reg::Medium> mediumInDrive(const std::string& root);

/// The same medium: the labels equal, and the serials too where both are
/// known.
bool sameMedium(const reg::Medium& wanted, const reg::Medium& inDrive);

/// Asks for `wanted` in the drive of `root` ("Вставьте диск «…» в дисковод
/// A: …" with `holds`), OK/Cancel, journaled; a wrong disk or none is said
/// and the request repeated. True when the medium is in the drive. The
/// boxes carry the command's caption (the check's when none is given).
bool requestMedium(TBackFrm& w, const reg::Medium& wanted, const std::string& root, const std::string& holds,
                   const char* caption = nullptr);

/// Asks for any disk in the drive of `root` (`request` the question); its
/// identity, or nullopt when the operator cancelled.
std::optional<reg::Medium> requestAnyMedium(TBackFrm& w, const std::string& root, const std::string& request);
