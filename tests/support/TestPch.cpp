// SPDX-License-Identifier: MIT
// Owner of the tests' precompiled header (cmake/Precompiled.cmake); it defines nothing.
