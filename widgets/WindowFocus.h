// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace widgets {

// Raises a shown window and asks the desktop to give it the keyboard. On Wayland nothing is
// asked: the toolkit first fetches a token from the compositor and activates the window only
// once it comes, which under load may be after the user has gone on to another window, and
// the window would then take the keyboard back from there. The compositor gives a new window
// the keyboard on its own.
void askForTheKeyboard(QWidget& window);

} // namespace widgets
