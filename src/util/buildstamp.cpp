#include "util/buildstamp.h"

#include "sourcedate.h"  // generated: the date of the last commit, not of the compiler run

namespace util {

const char* buildDate() { return TAVRIN_BUILD_DATE; }
const char* buildTime() { return TAVRIN_BUILD_TIME; }

}  // namespace util
