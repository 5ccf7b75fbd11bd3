#pragma once
#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace hh::content {

// The loader's fault lines: "<file>: object '<path>': field '<field>': <message>", the object
// and the field left out when empty.
std::string FaultLine(std::string_view file, std::string_view object, std::string_view field, std::string_view message);

// Logs one fault line at error level and counts it. With once, a line already in the set is
// not logged again (a template built every round reports each fault once).
void ReportFault(const std::string& line, std::set<std::string>* once);

// Fault lines logged so far; a load call reports the difference.
long FaultCount();

inline std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }
// "sounds[1]".
inline std::string Indexed(std::string_view key, std::size_t i) { return std::string(key) + "[" + std::to_string(i) + "]"; }

}  // namespace hh::content
