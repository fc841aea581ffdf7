// The base of both dialog handlers: the shared control operations (combo boxes filled from
// plain or localized texts and read back, check boxes from "true"/"false", control texts that
// are locale keys replaced by their GUI texts), all reached through the control back end, and
// the filling, reading and locking of a handler's controls from its table of bindings.
#pragma once

#include "launcher/IControlBackend.h"
#include "launcher/IDlgHandler.h"
#include "launcher/LauncherSettings.h"

#include <string>
#include <utility>
#include <vector>

namespace tarnwick::launcher {

// How a binding shows its setting: a combo box of localized value names, a check box of the
// values "true" and "false", or the resolution list (options 500 and 501, not a setting; the
// launch dialog's handler fills, reads and locks it through DlgHandlerImpl's hooks).
enum class BindingKind { localizedList, checkBox, resolutionList };

// One control of a dialog bound to a launcher setting. A new control shown from a setting is a
// new row of a handler's table, not a new branch of its code.
struct ControlBinding {
    const char* setting; // null for a special kind that no setting stands behind
    int control;         // the control's id in the dialog (DialogTemplates.h)
    BindingKind kind;
};

class DlgHandlerImpl : public IDlgHandler {
public:
    // controls must outlive the handler; bindings is the handler's static table of the bound
    // controls in the order in which they are filled and applied, and captions the ids whose
    // texts are locale keys, in the order in which they are localized (the dialog template's
    // localizedControlIds). Settings start empty.
    DlgHandlerImpl(IControlBackend& controls, const std::vector<ControlBinding>& bindings,
                   std::vector<int> captions)
        : controls(controls), bindings(bindings), captions(std::move(captions))
    {
    }
    ~DlgHandlerImpl() override = default;

    DlgHandlerImpl(const DlgHandlerImpl&) = delete;
    DlgHandlerImpl& operator=(const DlgHandlerImpl&) = delete;

    // The current entry's raw value when its item data is an index into rawValues, otherwise
    // the entry's text; the empty text when the combo box has no current entry.
    virtual std::string getComboValue(DialogHandle dialog, int comboId);
    // Empties the combo box and appends entries in order (item data 0); when selected is not
    // empty, selects the first entry beginning with it (case ignored). No match: no selection.
    virtual void fillCombo(DialogHandle dialog, int comboId, const std::vector<std::string>& entries,
                           const std::string& selected);
    // Does not empty the combo box. Appends every raw value to rawValues; adds its GUI text
    // (item data: its index in rawValues) unless an entry already begins with that text (case
    // ignored) or the key has no GUI text. Then, when selected is not empty, selects the first
    // entry beginning with the GUI text of selected; no match keeps the selection.
    virtual void fillLocalizedCombo(DialogHandle dialog, int comboId, const std::vector<std::string>& values,
                                    const std::string& selected);
    // Checked for exactly "true", unchecked for every other text.
    virtual void setCheckBox(DialogHandle dialog, int id, const std::string& value);
    // "true" checked, "false" unchecked, "" indeterminate.
    virtual std::string getCheckBox(DialogHandle dialog, int id);
    // Replaces the control's text, a locale key, by its GUI text when the GUI bank holds the
    // key; otherwise the control keeps the key. A control the dialog lacks is left alone.
    virtual void localizeControl(DialogHandle dialog, int id);

    const std::vector<std::string>& getRawValues() const { return rawValues; }
    LauncherSettings& getSettings() { return settings; }

    // Fills every bound control present in the dialog from the current options, in table
    // order, then localizes the captions. A binding whose control is missing (or of another
    // kind) is left out.
    void initControls(DialogHandle dialog);
    // Applies each bound control present in the dialog, in table order, at once; a locked one
    // is left out (its options are all read-only, so reading it could only ask them to change).
    void readControls(DialogHandle dialog);
    // Disables each bound control present in the dialog whose choices cannot change any
    // option, with the locked hint as tooltip (and accessible description); enables the
    // others. The dialog's hint line (a static text) shows the locked hint while at least one
    // control is locked and is hidden otherwise, so that a player who never points at a
    // disabled control still reads why it is disabled.
    void updateLocks(DialogHandle dialog);
    // Shows options that changed under the dialog (the defaults restored): every localized
    // list loses its current entry, then the controls are filled and locked as on a show, so
    // that a list whose options now match none of its values shows no stale choice.
    void showRestoredOptions(DialogHandle dialog);

protected:
    // Hooks for a special binding kind (the resolution list): fill it, apply it, and whether
    // every option it could change is read-only. The defaults do nothing and answer false.
    virtual void fillSpecial(DialogHandle dialog, const ControlBinding& binding);
    virtual void readSpecial(DialogHandle dialog, const ControlBinding& binding);
    virtual bool isSpecialLocked(const ControlBinding& binding) const;

    // Whether the dialog has the binding's control with the kind the binding expects.
    bool isPresent(DialogHandle dialog, const ControlBinding& binding);
    // Whether every option the binding could change is read-only.
    bool isLocked(const ControlBinding& binding) const;
    // Whether the dialog has a combo box / a check box under this id. Bindings of a setting to
    // a control are filled and read only when the control exists with the right kind, so that
    // a binding without a control neither shows nor applies anything.
    bool hasComboBox(DialogHandle dialog, int id);
    bool hasCheckBox(DialogHandle dialog, int id);
    // Shows a control as locked (disabled, with the locked hint as its tooltip) or as free
    // (enabled, no tooltip).
    void showLocked(DialogHandle dialog, int id, bool locked);

    IControlBackend& controls;
    const std::vector<ControlBinding>& bindings;
    const std::vector<int> captions;
    LauncherSettings settings;
    // Raw values of every localized combo box of the handler, only ever appended to; each
    // localized entry's item data is an index into it.
    std::vector<std::string> rawValues;
};

} // namespace tarnwick::launcher
