/*
 * Builds the enum, list and name reads from the typed reads that each context supplies itself. An
 * absent or null key is no error: it gives the default or an empty result, and ObjectRefs then
 * skips its callback.
 */
#include "platform/content/ContentContext.h"

namespace hh {

// Plain versions on top of the typed reads, for contexts that only implement those (test fakes).
int ContentContext::EnumValue(const nlohmann::json& fields, std::string_view key, const std::vector<std::string_view>& names,
                              int def) {
    // With names {"Off", "On"}, "On" gives 1 and the number 2 is reported as outside 0..1.
    if (!Has(fields, key)) return def;
    const nlohmann::json& v = fields.at(std::string(key));
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == s) return static_cast<int>(i);
        std::string all;
        for (std::string_view n : names) all += (all.empty() ? "" : ", ") + std::string(n);
        Error(key, "unknown value '" + s + "' (expected one of " + all + ")");
        return def;
    }
    // Int reports an unreadable number itself and returns def, so def should lie in range or the
    // check below adds a second error.
    int n = Int(fields, key, def);
    if (n < 0 || n >= static_cast<int>(names.size())) {
        Error(key, "value " + std::to_string(n) + " is outside 0.." + std::to_string(static_cast<int>(names.size()) - 1));
        return def;
    }
    return n;
}

void ContentContext::ObjectRefs(const nlohmann::json& fields, std::string_view key,
                                std::function<void(std::vector<GameObject*>)> assign) {
    if (!Has(fields, key)) return;
    Error(key, "lists of object references are not supported here");
    // The callback still runs, so the receiver is set to an empty list.
    assign({});
}

std::vector<std::shared_ptr<Template>> ContentContext::TemplateRefs(const nlohmann::json& fields, std::string_view key) {
    std::vector<std::shared_ptr<Template>> out;
    for (const std::string& name : AssetNames(fields, key)) {
        // TemplateRef reads from a field, so each name is wrapped in a one-key object.
        nlohmann::json one = {{"t", name}};
        out.push_back(TemplateRef(one, "t"));
    }
    return out;
}

std::string ContentContext::AssetName(const nlohmann::json& fields, std::string_view key) {
    if (!Has(fields, key)) return {};
    return String(fields, key, "");
}

std::vector<std::string> ContentContext::AssetNames(const nlohmann::json& fields, std::string_view key) {
    std::vector<std::string> out;
    if (!Has(fields, key)) return out;
    const nlohmann::json& v = fields.at(std::string(key));
    if (!v.is_array()) {
        Error(key, "must be a list of names");
        return out;
    }
    // Bad entries are reported by their index in the data, then left out, so later names move up
    // in the result.
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].is_string()) out.push_back(v[i].get<std::string>());
        else Error(std::string(key) + "[" + std::to_string(i) + "]", "must be a name");
    }
    return out;
}

}  // namespace hh
