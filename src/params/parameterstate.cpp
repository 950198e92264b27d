/*
 * Compares the edited set with its file and unit copies and reports through the view. sameAsFile
 * and the window title follow the file comparison. The congruence message slot tells whether the
 * unit forbids reading, differs or matches. The curve mode byte counts in neither comparison.
 */
#include "params/parameterstate.h"

namespace params {
namespace {

const lang::LangText kNoReading{"###No reading !##Lesen verboten !##Zákaz čtení !"};
const lang::LangText kDifferent{
    "###Unit and PC settings are different##Einrichten der Einheit und der PC sind anders##Nastavení v jednotce a "
    "PC se liší"};
const lang::LangText kIdentical{
    "###Unit and PC settings are identical##Einrichten des Einheit und der PC ist die gleichen##Nastavení v jednotce "
    "a PC je shodné"};

}  // namespace

int countDifferences(const ParameterSet& a, const ParameterSet& b)
{
    int count = 0;
    for (int i = 0; i < kParameterCount; ++i)
        count += i != idx::CurveMode && a[i] != b[i];
    return count;
}

void compareWithUnitAndFile(ParameterState& state, CongruenceView& view)
{
    // This is set before the title is refreshed, because the title names the file only while the
    // two sets are equal.
    state.sameAsFile = countDifferences(state.params, state.fileParameters) == 0;
    view.refreshTitle();
    // Without a valid unit copy, the slot gets no text with duration 0, and the unit comparison is
    // skipped.
    if (!state.unitParametersValid) {
        view.showMessage(lang::kCongruenceSlot, nullptr, 0, lang::kColourUnchanged, lang::kColourUnchanged,
                         kCongruencePriority);
        return;
    }
    const int differences = countDifferences(state.params, state.unitParameters);
    // The unit's no-reading flag takes precedence over any difference count. The yellow difference
    // message uses kDurationForever, whereas the no-reading and identical messages use 4000.
    if (state.unitParameters[idx::NoReading])
        view.showMessage(lang::kCongruenceSlot, &kNoReading, 4000, lang::kColourUnchanged, lang::colour::Yellow,
                         kCongruencePriority);
    else if (differences > 0)
        view.showMessage(lang::kCongruenceSlot, &kDifferent, lang::kDurationForever, lang::kColourUnchanged,
                         lang::colour::Yellow, kCongruencePriority);
    else
        view.showMessage(lang::kCongruenceSlot, &kIdentical, 4000, lang::kColourUnchanged, lang::colour::Green,
                         kCongruencePriority);
}

}  // namespace params
