// The base of both dialog handlers: the shared control operations (combo boxes filled from
// plain or localized texts and read back, check boxes from "true"/"false", control texts that
// are locale keys replaced by their GUI texts), all reached through the control back end.
#pragma once

#include "launcher/IControlBackend.h"
#include "launcher/IDlgHandler.h"

#include <string>
#include <vector>

namespace tarnwick::launcher {

class DlgHandlerImpl : public IDlgHandler {
public:
    // controls must outlive the handler.
    explicit DlgHandlerImpl(IControlBackend& controls) : controls(controls) {}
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

protected:
    // Whether the dialog has a combo box / a check box under this id. Bindings of a setting to
    // a control are filled and read only when the control exists with the right kind, so that
    // a binding without a control neither shows nor applies anything.
    bool hasComboBox(DialogHandle dialog, int id);
    bool hasCheckBox(DialogHandle dialog, int id);
    // Shows a control as locked (disabled, with the locked hint as its tooltip) or as free
    // (enabled, no tooltip).
    void showLocked(DialogHandle dialog, int id, bool locked);

    IControlBackend& controls;
    // Raw values of every localized combo box of the handler, only ever appended to; each
    // localized entry's item data is an index into it.
    std::vector<std::string> rawValues;
};

} // namespace tarnwick::launcher
