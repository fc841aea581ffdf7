// The control operations' contract (IControlBackend.h) as one list of cases, run against both
// back ends: the headless controls natively and the Win32 controls in-process under Wine.
#pragma once

#include "launcher/IControlBackend.h"

#include <gtest/gtest.h>

#include <string>

namespace controlcontract {

using tarnwick::launcher::CheckState;
using tarnwick::launcher::comboError;
using tarnwick::launcher::ControlKind;
using tarnwick::launcher::DialogHandle;
using tarnwick::launcher::IControlBackend;
using tarnwick::launcher::itemDataError;

// Ids of the launch dialog (template 102) that the cases use.
constexpr int comboId = 1013;    // a combo box, empty when the dialog is new
constexpr int checkBoxId = 1025; // a check box
constexpr int absentId = 1028;   // no control of the template has it

// The entries the combo box cases add, in this order. Prefixes are compared in ASCII only: the
// headless back end folds more letters (TextMatch.h), Wine's combo box folds ASCII only.
inline const char* const comboEntries[] = {"Zeta", "High Quality", "Low", "alpha beta", "\xC3\x84rger"};

struct PrefixCase {
    const char* text;
    int index; // of the first entry that begins with text, case ignored; comboError for none
};

inline const PrefixCase prefixCases[] = {
    {"high", 1},       {"HIGH QUALITY", 1}, {"h", 1},          {"low", 2},
    {"quality", comboError},                {"High Quality Plus", comboError},
    {"ALPHA", 3},      {"alpha beta", 3},   {"alpha beta gamma", comboError},
    {"zet", 0},        {"beta", comboError}, {"\xC3\x84r", 4}, {"", comboError},
};

// A combo box of a new launch dialog keeps insertion order, matches prefixes without regard to
// case, carries item data, cuts long texts to the read buffer and answers errors with -1.
inline void checkComboBox(IControlBackend& controls, DialogHandle d)
{
    const int combo = comboId;
    EXPECT_EQ(controls.comboGetCurrent(d, combo), comboError);
    EXPECT_EQ(controls.comboGetItemData(d, combo, comboError), itemDataError);
    EXPECT_EQ(controls.comboFindPrefix(d, combo, ""), comboError) << "on an empty list";
    int index = 0;
    for (const char* entry : comboEntries)
        EXPECT_EQ(controls.comboAdd(d, combo, entry), index++) << entry;
    EXPECT_EQ(controls.comboGetCount(d, combo), index);
    EXPECT_EQ(controls.comboGetText(d, combo, 0), "Zeta") << "insertion order, no sorting";
    EXPECT_EQ(controls.comboGetText(d, combo, 3), "alpha beta");
    EXPECT_EQ(controls.comboGetItemData(d, combo, 1), 0u);

    for (const PrefixCase& find : prefixCases)
        EXPECT_EQ(controls.comboFindPrefix(d, combo, find.text), find.index) << find.text;

    EXPECT_EQ(controls.comboSelectPrefix(d, combo, "lo"), 2);
    EXPECT_EQ(controls.comboGetCurrent(d, combo), 2);
    EXPECT_EQ(controls.comboSelectPrefix(d, combo, "nothing"), comboError);
    EXPECT_EQ(controls.comboGetCurrent(d, combo), 2) << "a failed select keeps the selection";
    EXPECT_EQ(controls.comboGetText(d, combo, 2), "Low");
    EXPECT_EQ(controls.comboGetText(d, combo, 7), "");

    EXPECT_TRUE(controls.comboSetItemData(d, combo, 1, 42));
    EXPECT_EQ(controls.comboGetItemData(d, combo, 1), 42u);
    EXPECT_EQ(controls.comboGetItemData(d, combo, 0), 0u);
    EXPECT_FALSE(controls.comboSetItemData(d, combo, 9, 1));
    EXPECT_EQ(controls.comboGetItemData(d, combo, 9), itemDataError);

    EXPECT_EQ(controls.comboSetCurrent(d, combo, 0), 0);
    EXPECT_EQ(controls.comboGetText(d, combo, controls.comboGetCurrent(d, combo)), "Zeta");

    // An entry longer than the 255-byte read buffer is cut, never written past it.
    const std::string longEntry(400, 'w');
    const int longIndex = controls.comboAdd(d, combo, longEntry);
    EXPECT_EQ(controls.comboGetText(d, combo, longIndex), std::string(255, 'w'));

    controls.comboReset(d, combo);
    EXPECT_EQ(controls.comboGetCount(d, combo), 0);
    EXPECT_EQ(controls.comboGetCurrent(d, combo), comboError);
}

// Ids that reach no control of the kind asked for: setters do nothing, queries answer 0, the
// empty text and unchecked.
inline void checkAbsentControls(IControlBackend& controls, DialogHandle d)
{
    // The check box ignores combo messages as an absent id does.
    for (int id : {absentId, checkBoxId}) {
        EXPECT_EQ(controls.comboAdd(d, id, "x"), 0) << id;
        EXPECT_EQ(controls.comboGetCurrent(d, id), 0) << id;
        EXPECT_EQ(controls.comboGetItemData(d, id, 0), 0u) << id;
        EXPECT_EQ(controls.comboGetCount(d, id), 0) << id;
        EXPECT_EQ(controls.comboGetText(d, id, 0), "") << id;
    }
    EXPECT_EQ(controls.getControlKind(d, absentId), ControlKind::none);
    EXPECT_EQ(controls.getControlKind(d, checkBoxId), ControlKind::autoCheckBox);
    EXPECT_EQ(controls.getControlKind(nullptr, 1), ControlKind::none);
    controls.setCheckState(d, 1029, CheckState::checked);
    EXPECT_EQ(controls.getCheckState(d, 1029), CheckState::unchecked);
    for (int id : {1053, 1057}) {
        controls.setControlText(d, id, "text");
        EXPECT_EQ(controls.getControlText(d, id), "") << id;
    }
}

} // namespace controlcontract
