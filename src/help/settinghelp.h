#pragma once
// Help on every setting control of the main window: what it does, its unit, range and
// default, and how it works with the other settings. One table feeds the window ("What's
// This?", the status panel) and the user guide's settings chapter, so the two cannot
// disagree. Ranges and defaults come from the parameter ranges, never from the texts.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "params/ranges.h"

namespace help {

struct SettingHelp {
    std::string_view control;         // the control's object name
    std::string_view captionControl;  // the label, group or box that shows its caption; empty: none
    std::array<std::string_view, 3> caption;  // where the language tables give none
    std::array<std::string_view, 3> text;     // English, German, Czech
    const params::SettingRange* range = nullptr;  // nullptr: no unit or range of its own
};

const std::vector<SettingHelp>& settingHelpTable();
const SettingHelp* findSettingHelp(std::string_view control);

// The caption as the window shows it in `language` (0 English, 1 German, 2 Czech).
std::string captionText(const SettingHelp& row, int language);
// The help text: the table's text, then its range and default.
std::string helpText(const SettingHelp& row, int language);
// "Range: 900 to 25 000 rpm. Default: 10 000 rpm." in `language`; empty without a range.
std::string rangeText(const params::SettingRange& range, int language);
// The first sentence of the help text, for the status panel.
std::string summaryText(const SettingHelp& row, int language);

// The guide's chapter on the settings: one "### caption" section a control, in table order.
std::string settingsChapter(int language);

}  // namespace help
