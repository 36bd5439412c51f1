// SPDX-License-Identifier: MIT
#pragma once

// Virtual-key codes as the hook procedure and the synthesised input speak them. The numbers
// are fixed: the hook library and the main program agree on them.
namespace platform::vk {

// Pointer buttons: the hook host reports a click as a press and release of one of these, so
// that a procedure can tell a modifier chord around a click from one pressed alone.
constexpr int LButton = 0x01;
constexpr int RButton = 0x02;
constexpr int MButton = 0x04;
constexpr int XButton1 = 0x05; // any other button, the wheel's included
constexpr int Back = 0x08;
constexpr int Tab = 0x09;
constexpr int Return = 0x0D;
constexpr int Shift = 0x10;
constexpr int Control = 0x11;
constexpr int Menu = 0x12; // Alt
constexpr int Escape = 0x1B;
constexpr int Space = 0x20;
constexpr int Prior = 0x21;
constexpr int Next = 0x22;
constexpr int End = 0x23;
constexpr int Home = 0x24;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int Insert = 0x2D;
constexpr int Delete = 0x2E;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A.
constexpr int F1 = 0x70; // F1..F24 follow
constexpr int OemSemicolon = 0xBA;
constexpr int OemPlus = 0xBB;
constexpr int OemComma = 0xBC;
constexpr int OemMinus = 0xBD;
constexpr int OemPeriod = 0xBE;
constexpr int Oem2 = 0xBF; // the slash key
constexpr int Oem3 = 0xC0; // the key left of 1 (back-quote on a US layout)
constexpr int Oem4 = 0xDB;
constexpr int Oem5 = 0xDC;
constexpr int Oem6 = 0xDD;
constexpr int Oem7 = 0xDE;

// lParam of a keystroke: bit 29 is set while Alt is down, bit 30 when the key was already
// down (auto-repeat or release), bit 31 for a release.
constexpr long kAltDownBit = 1L << 29;
constexpr long kPreviousStateBit = 1L << 30;
constexpr long kReleaseBit = 1L << 31;

// A key is down when this bit of its asynchronous state is set.
constexpr short kKeyDown = static_cast<short>(0x8000);

} // namespace platform::vk
