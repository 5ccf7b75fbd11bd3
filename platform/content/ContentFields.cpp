/*
 * Checks each key of a JSON object against a table's names and raises one error per stranger.
 */
#include "platform/content/ContentFields.h"

#include <algorithm>

namespace hh {

void ReportUnknownFields(const nlohmann::json& fields, const std::vector<std::string_view>& known,
                         ContentContext& ctx, std::string_view prefix) {
    // Null or a list has no keys, so it yields no lines.
    if (!fields.is_object()) return;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            ctx.Error(std::string(prefix) + it.key(), "unknown field");
}

}  // namespace hh
