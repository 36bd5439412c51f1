// SPDX-License-Identifier: MIT
#pragma once

namespace platform::x11 {

// Makes the pipe that wakes the clipboard's serving thread; pipe(2) unless a test puts one in
// its place that fails. Null restores pipe(2). Used by clipboards created afterwards.
using PipeMaker = int (*)(int fds[2]);
void setWakePipeMaker(PipeMaker maker);

} // namespace platform::x11
