#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Resources.h"

namespace hh {

// What one load call did. Every error has been logged already, one line each.
struct ContentLoadResult {
    int files = 0;
    int templates = 0;
    int records = 0;
    int errors = 0;
    bool Ok() const { return errors == 0; }
};

// Reads the game's content files (format in content/README.md): object trees that become
// templates in Resources, and data records that registered record readers turn into assets.
//
// A load call parses all its files first, registers every template, then reads the records in
// file order, and finally checks the templates' nested instances (missing ones, cycles). So files
// of one call may refer to each other in any order. Component fields are read when a template is
// built; ValidateTemplates builds each one once, inactive, to surface those errors at start-up.
//
// Bad content never throws: each fault is one error line "<file>: object '<path>': field
// '<field>': <message>" (bad JSON: "<file>: line L, column C: ..."), and the rest loads.
class ContentLoader {
public:
    // Reads one record's fields (without "type" and "path") into a new asset and registers it
    // under path.
    using RecordReader = std::function<void(const std::string& path, const nlohmann::json& fields, ContentContext& ctx)>;

    // Record types are registered by the game at start-up, before content is loaded.
    static void RegisterRecordType(std::string type, RecordReader reader);
    // The usual case: a fresh T, filled by read, registered as Resources<T> under the record's
    // path. A T with a `name` member gets the asset name (last path segment) first.
    template <class T>
    static void RegisterRecordType(std::string type, std::function<void(T&, const nlohmann::json&, ContentContext&)> read) {
        RegisterRecordType(std::move(type), RecordReader([read](const std::string& path, const nlohmann::json& fields,
                                                                ContentContext& ctx) {
            auto record = std::make_shared<T>();
            if constexpr (requires { record->name = std::string(); }) record->name = AssetNameOf(path);
            if (read) read(*record, fields, ctx);
            Resources::Register<T>(path, record);
        }));
    }
    // The same with a field table (platform/content/ContentFields.h) and an optional extra
    // reader run after it; a field the table does not name is an error.
    template <class T>
    static void RegisterRecordType(std::string type, FieldTable<T> fields, ExtraReader<T> extra = {}) {
        RegisterRecordType<T>(std::move(type), std::function<void(T&, const nlohmann::json&, ContentContext&)>(
                                                   [fields = std::move(fields), extra = std::move(extra)](
                                                       T& t, const nlohmann::json& f, ContentContext& ctx) {
                                                       ReadFields(fields, t, f, ctx);
                                                       if (extra) extra(t, f, ctx);
                                                   }));
    }
    static bool HasRecordType(std::string_view type);

    static ContentLoadResult LoadFile(const std::string& path);
    static ContentLoadResult LoadFiles(const std::vector<std::string>& paths);
    // Every *.json below dir, in byte order of their paths relative to dir ("items/guns.json"
    // before "maps/docks.json"), as one load call.
    static ContentLoadResult LoadDirectory(const std::string& dir);
    // Content given as text; fileName names it in error lines.
    static ContentLoadResult LoadText(std::string_view text, const std::string& fileName);

    // Builds every loaded template once without activating it and destroys it again, so field
    // errors show at start-up rather than at first use. Needs a running engine. Returns the
    // number of error lines it produced.
    static int ValidateTemplates();

    // Paths of the templates loaded so far, sorted.
    static std::vector<std::string> TemplatePaths();
    // The file a loaded template came from ("" if none).
    static std::string FileOf(std::string_view templatePath);
    // Every fault line logged so far for a loaded template (reading and building it), sorted.
    static std::vector<std::string> FaultsOf(std::string_view templatePath);
    // Forgets loaded templates and records (not their Resources entries; tests clear those).
    static void Clear();

    // "Pistol" for "PowerUps/Pistol".
    static std::string AssetNameOf(std::string_view path);
    // Content files larger than this are refused unread.
    static constexpr std::uint64_t maxFileBytes = 32u << 20;
};

}  // namespace hh
