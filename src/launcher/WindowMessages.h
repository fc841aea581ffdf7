// Window-system message numbers, command and notification words and check-box states, with the
// values the Win32 API gives them, so that portable handlers and every back end agree.
#pragma once

#include <cstdint>

namespace tarnwick::launcher {

// A dialog as the back ends know it: the dialog's HWND in the Win32 back end, the address of
// the in-memory dialog in the headless one. Portable code only passes it back to a back end
// and compares it with null.
using DialogHandle = void*;

// The two message parameters (WPARAM and LPARAM in Win32 terms).
using FirstParam = std::uintptr_t;
using SecondParam = std::intptr_t;

// Message numbers (Win32 WM_*). Names differ from the Win32 macros on purpose, so that this
// header and <windows.h> can be included together.
namespace msg {
constexpr std::uint32_t destroy = 0x0002;    // WM_DESTROY
constexpr std::uint32_t size = 0x0005;       // WM_SIZE
constexpr std::uint32_t setText = 0x000C;    // WM_SETTEXT
constexpr std::uint32_t getText = 0x000D;    // WM_GETTEXT
constexpr std::uint32_t close = 0x0010;      // WM_CLOSE
constexpr std::uint32_t showWindow = 0x0018; // WM_SHOWWINDOW: first = 1 when shown, 0 when hidden
constexpr std::uint32_t initDialog = 0x0110; // WM_INITDIALOG: second = the creation parameter
constexpr std::uint32_t command = 0x0111;    // WM_COMMAND: first = makeFirstParam(id, code)
} // namespace msg

// Command ids with a meaning of their own (Win32 IDOK, IDCANCEL).
namespace cmd {
constexpr int ok = 1;
constexpr int cancel = 2;
} // namespace cmd

// Notification codes carried in the high word of a command's first parameter.
namespace notify {
constexpr int buttonClicked = 0;     // BN_CLICKED
constexpr int comboSelChange = 1;    // CBN_SELCHANGE: the current entry changed (list open or closed)
constexpr int comboKillFocus = 4;    // CBN_KILLFOCUS: the combo box lost the keyboard focus
constexpr int comboDropDown = 7;     // CBN_DROPDOWN: the list is about to open
constexpr int comboCloseUp = 8;      // CBN_CLOSEUP: the list closed
constexpr int comboSelEndOk = 9;     // CBN_SELENDOK: the list closes with a choice (click, Enter)
constexpr int comboSelEndCancel = 10; // CBN_SELENDCANCEL: the list closes without one (Esc, focus lost)
} // namespace notify

// Check-box states (Win32 BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE).
enum class CheckState : unsigned { unchecked = 0, checked = 1, indeterminate = 2 };

// Combo-box error results (Win32 CB_ERR): an index of -1, and item data read as an unsigned
// number with all bits set.
constexpr int comboError = -1;
constexpr std::uintptr_t itemDataError = ~std::uintptr_t{0};

// Low and high 16-bit words of a first parameter (LOWORD / HIWORD).
constexpr int loWord(FirstParam value) { return static_cast<int>(value & 0xFFFFu); }
constexpr int hiWord(FirstParam value) { return static_cast<int>((value >> 16) & 0xFFFFu); }
// The first parameter of a command message: control id in the low word, notification code in
// the high word (MAKEWPARAM). Both are cut to 16 bits.
constexpr FirstParam makeFirstParam(int low, int high)
{
    return (static_cast<FirstParam>(static_cast<unsigned>(high) & 0xFFFFu) << 16) |
           (static_cast<FirstParam>(static_cast<unsigned>(low) & 0xFFFFu));
}

} // namespace tarnwick::launcher
