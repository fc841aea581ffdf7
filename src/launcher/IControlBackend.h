// The control back end: the few operations on the controls of a dialog that the portable
// dialog handlers need. Implemented by the Win32 back end (win32/, SendMessage and friends on
// real controls) and by the headless back end (headless/, controls held in memory).
#pragma once

#include "launcher/WindowMessages.h"

#include <cstdint>
#include <string>

namespace tarnwick::launcher {

// Kinds of controls found in the dialog templates (DialogTemplates.h). A control id that the
// dialog does not contain has the kind none.
enum class ControlKind {
    none,
    defaultPushButton, // BUTTON, BS_DEFPUSHBUTTON
    pushButton,        // BUTTON, BS_PUSHBUTTON
    autoCheckBox,      // BUTTON, BS_AUTOCHECKBOX
    groupBox,          // BUTTON, BS_GROUPBOX
    comboBox,          // COMBOBOX, CBS_DROPDOWNLIST (unsorted), WS_VSCROLL
    staticText,        // STATIC, SS_LEFT
    staticBitmap       // STATIC, SS_BITMAP
};

// Every operation addresses a control by its dialog and its id. Texts handed to a control are
// UTF-8; the back end converts them for the control (UTF-16 in Win32). Texts read back are the
// control's bytes: in Win32 the system code page text that the "A" messages return, in the
// headless back end the UTF-8 bytes stored.
//
// A control id that the dialog lacks (or a null dialog) reaches no control: setters do
// nothing; queries answer as Win32 does for a message sent to no window, that is 0 (index 0,
// item data 0, false), the empty text, and the unchecked state.
//
// Semantics of a present combo box (Win32 drop-down list without CBS_SORT):
// - entries keep insertion order; each entry carries item data (0 when added);
// - find and select compare the given text with the start of each entry without regard to
//   case, searching from the first entry (CB_FINDSTRING / CB_SELECTSTRING with start -1);
//   the empty text matches no entry (the list box's find refuses it);
// - errors answer comboError (-1) as index and itemDataError (all bits set) as item data.
class IControlBackend {
public:
    virtual ~IControlBackend() = default;

    // The kind of the control with this id in the dialog; none when the dialog has no such id.
    virtual ControlKind getControlKind(DialogHandle dialog, int id) = 0;

    // CB_RESETCONTENT: removes every entry; no entry is current afterwards.
    virtual void comboReset(DialogHandle dialog, int id) = 0;
    // CB_ADDSTRING: appends an entry with item data 0; its index, or comboError.
    virtual int comboAdd(DialogHandle dialog, int id, const std::string& text) = 0;
    // CB_FINDSTRING from -1: index of the first entry beginning with text (case ignored), or
    // comboError when none does.
    virtual int comboFindPrefix(DialogHandle dialog, int id, const std::string& text) = 0;
    // CB_SELECTSTRING from -1: makes the first entry beginning with text (case ignored) the
    // current one and returns its index; comboError and the selection unchanged when none does.
    virtual int comboSelectPrefix(DialogHandle dialog, int id, const std::string& text) = 0;
    // CB_GETCURSEL: index of the current entry, comboError when there is none.
    virtual int comboGetCurrent(DialogHandle dialog, int id) = 0;
    // CB_SETCURSEL: makes entry index current (comboError, or an index out of range, clears the
    // selection); returns the index, or comboError when nothing is selected afterwards.
    virtual int comboSetCurrent(DialogHandle dialog, int id, int index) = 0;
    // CB_GETLBTEXT into a 256-byte buffer: the entry's text cut to 255 bytes; the empty text
    // for an index out of range.
    virtual std::string comboGetText(DialogHandle dialog, int id, int index) = 0;
    // CB_GETITEMDATA: the entry's item data; itemDataError for an index out of range.
    virtual std::uintptr_t comboGetItemData(DialogHandle dialog, int id, int index) = 0;
    // CB_SETITEMDATA: false for an index out of range.
    virtual bool comboSetItemData(DialogHandle dialog, int id, int index, std::uintptr_t data) = 0;
    // CB_GETCOUNT: number of entries.
    virtual int comboGetCount(DialogHandle dialog, int id) = 0;

    // CheckDlgButton / IsDlgButtonChecked.
    virtual void setCheckState(DialogHandle dialog, int id, CheckState state) = 0;
    virtual CheckState getCheckState(DialogHandle dialog, int id) = 0;

    // WM_GETTEXT with a 255-byte buffer: the control's caption cut to 254 bytes.
    virtual std::string getControlText(DialogHandle dialog, int id) = 0;
    // WM_SETTEXT with the text converted to UTF-16.
    virtual void setControlText(DialogHandle dialog, int id, const std::string& text) = 0;
    // SetFocus on the control.
    virtual void setFocus(DialogHandle dialog, int id) = 0;
    // GetFocus: the id of the dialog's control that holds the keyboard focus; 0 when no control
    // of this dialog holds it.
    virtual int getFocusedControl(DialogHandle dialog) = 0;
    // ShowWindow: a hidden control is not drawn, takes no input and is skipped by Tab and by
    // the mnemonics. An absent control is left alone.
    virtual void setVisible(DialogHandle dialog, int id, bool visible) = 0;
    // IsWindowVisible: the control and its dialog (and the dialog's window) are all shown;
    // false for an absent control.
    virtual bool isVisible(DialogHandle dialog, int id) = 0;

    // EnableWindow: a disabled control is greyed, keeps showing its contents, takes no input
    // and cannot be focused; disabling the control that has the keyboard focus takes the focus
    // away. An absent control is left alone.
    virtual void setEnabled(DialogHandle dialog, int id, bool enabled) = 0;
    // IsWindowEnabled; false for an absent control.
    virtual bool isEnabled(DialogHandle dialog, int id) = 0;
    // The tooltip shown while the mouse rests on the control, also while it is disabled
    // (UTF-8); the empty text removes it. An absent control gets none.
    virtual void setToolTip(DialogHandle dialog, int id, const std::string& text) = 0;
};

} // namespace tarnwick::launcher
