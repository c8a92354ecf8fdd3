// The buttons a message box offers, by its type, and the answer that does
// nothing the operator did not ask for. Pure functions: every front end
// (real windows, the headless driver, the fakes) offers and refuses alike.
#pragma once

#include <vector>

namespace plat {

/// The answers a box of these flags offers, in the order Windows shows
/// them (MB_OK, MB_OKCANCEL, MB_ABORTRETRYIGNORE, MB_YESNOCANCEL, MB_YESNO,
/// MB_RETRYCANCEL; an unknown type shows OK). MB_SHELL_YESTOALL adds "Yes to
/// all" right after Yes.
std::vector<int> boxButtons(unsigned flags);

/// Whether a box of these flags offers the answer.
bool boxOffers(unsigned flags, int answer);

/// The refusing answer of a box: Cancel, else No, else Abort; a box with a
/// single button answers that button.
int refusingAnswer(unsigned flags);

}  // namespace plat
