/*
 * Builds the loader's fault lines and keeps the running count that load calls compare before and
 * after their work.
 */
#include "platform/content/ContentFaults.h"

#include "platform/core/Log.h"

namespace hh::content {
namespace {
long faultLines = 0;
}  // namespace

std::string FaultLine(std::string_view file, std::string_view object, std::string_view field, std::string_view message) {
    std::string s(file);
    s += ": ";
    if (!object.empty()) s += "object " + Quoted(object) + ": ";
    if (!field.empty()) s += "field " + Quoted(field) + ": ";
    s += message;
    return s;
}

void ReportFault(const std::string& line, std::set<std::string>* once) {
    // A repeat found in the set is neither logged nor added to the count.
    if (once && !once->insert(line).second) return;
    Log::Error(line);
    ++faultLines;
}

long FaultCount() { return faultLines; }

}  // namespace hh::content
