#pragma once
// Help > "Save a report for support...": the window hands over what it holds (cheap, on
// its own thread); the ports and files are gathered and the report is written on a
// thread of its own, so the window never waits for the system's device folders.

#include <QString>

#include "report/report.h"

namespace app {

class TMainForm;

// What the window knows: the program, toolkit and language, its folders, the unit of
// the last connection and the link log's recent lines.
report::Facts windowReportFacts(const TMainForm& window);
// Asks for the file, then saves the report there.
void saveSupportReport(TMainForm& window);
// Writes the report to `path` off the window's thread; a message box tells the outcome.
void saveSupportReportTo(TMainForm& window, const QString& path);

}  // namespace app
