// The buttons a message box offers, by its type, and the answer that does
// nothing the operator did not ask for. Pure functions: every front end
// (real windows, the headless driver, the fakes) offers and refuses alike.
#pragma once

#include <cstddef>
#include <vector>

namespace plat {

/// The answers a box of these flags offers, in the order Windows shows
/// them (MB_OK, MB_OKCANCEL, MB_ABORTRETRYIGNORE, MB_YESNOCANCEL, MB_YESNO,
/// MB_RETRYCANCEL; an unknown type shows OK). MB_SHELL_YESTOALL adds "Yes to
/// all" right after Yes.
std::vector<int> boxButtons(unsigned flags);

/// Whether a box of these flags offers the answer.
bool boxOffers(unsigned flags, int answer);

/// Index into boxButtons(flags) of the default button (MB_DEFBUTTON2,
/// MB_DEFBUTTON3; past the last button: the last).
size_t defaultButtonIndex(unsigned flags);

/// The answer of Escape and of the close button: Cancel when the box has
/// it, the one button of a single-button box, else 0 (a Yes/No box must be
/// answered), as on Windows.
int escapeAnswer(unsigned flags);

/// The text of an answer's button, as the operator reads it ("ОК",
/// "Отмена", "Да", "Нет", "Да для всех", ...); "" for an unknown answer.
const char* boxButtonText(int answer);

/// The refusing answer of a box: Cancel, else No, else Abort; a box with a
/// single button answers that button.
int refusingAnswer(unsigned flags);

}  // namespace plat
