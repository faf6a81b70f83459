/*
 * Registers the `inspect` subcommand, whose callback reads one resource file, settles its kind,
 * decodes it and prints the result as text or JSON. The kind comes from a profile manifest in the
 * same folder if that names the file, otherwise from the bytes themselves. Failures the callback
 * detects become a CommandError that starts with the file's path.
 */
#include <filesystem>
#include <fstream>
#include <iostream>

#include "pzn/byte_reader.h"
#include "pzn/command_error.h"
#include "pzn/commands.h"
#include "pzn/decoders.h"
#include "pzn/json_text.h"
#include "scenario/scenario.h"

namespace pzn::cli {
namespace {

namespace fs = std::filesystem;

// The kind a profile manifest beside the file gives for its number.
ResourceKind KindFromDirectory(const fs::path& file) {
  const fs::path manifestPath = file.parent_path() / "profile.manifest.json";
  if (file.extension() != ".res" || !fs::exists(manifestPath)) return ResourceKind::kUnknown;
  std::ifstream in(manifestPath);
  // With exceptions off, a malformed manifest parses to a discarded value, so a bad manifest only
  // means falling back to the contents.
  const nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
  if (manifest.is_discarded() || !manifest.contains("resources")) return ResourceKind::kUnknown;
  // The manifest is keyed by the name without its extension: 1001.res looks up "1001".
  const std::string number = file.stem().string();
  const auto& resources = manifest.at("resources");
  if (!resources.contains(number) || !resources.at(number).is_string())
    return ResourceKind::kUnknown;
  return KindFromManifest(resources.at(number).get<std::string>());
}

}  // namespace

void AddInspect(CLI::App& app) {
  struct Options {
    std::string file;
    bool json = false;
  };
  auto o = std::make_shared<Options>();
  CLI::App* inspect = app.add_subcommand("inspect", "Decode a resource file of a printer profile");
  inspect->add_option("FILE", o->file, "Resource file, e.g. 1001.res")->required();
  inspect->add_flag("--json", o->json, "Print the decoded resource as JSON");
  // The callback runs during parsing, after this function has returned, so it shares ownership of
  // the options.
  inspect->callback([o] {
    std::error_code error;
    // The error_code overload gives false for a missing path, which the open check below then
    // reports.
    if (fs::is_directory(o->file, error)) {
      throw CommandError(o->file + ": is a folder; give one of its resource files");
    }
    scenario::ResourceFile file = scenario::ReadResourceFile(o->file);
    if (!file.opened) {
      throw CommandError(o->file + ": cannot open" +
                         (fs::exists(o->file, error) ? "" : std::string(" (no such file)")));
    }
    if (file.tooLarge) {
      throw CommandError(o->file + ": larger than the largest resource read (" +
                         std::to_string(scenario::kLargestResource) + " bytes)");
    }
    const Bytes& bytes = file.bytes;
    ResourceKind kind = KindFromDirectory(o->file);
    const bool fromManifest = kind != ResourceKind::kUnknown;
    if (!fromManifest) kind = Recognise(bytes);
    if (kind == ResourceKind::kUnknown) {
      throw CommandError(o->file + ": not a recognisable profile resource (" +
                         std::to_string(bytes.size()) + " bytes)");
    }
    nlohmann::ordered_json decoded;
    try {
      decoded = Decode(kind, bytes);
    } catch (const DecodeError& e) {
      throw CommandError(o->file + ": malformed " + KindName(kind) + ": " + e.what());
    }
    nlohmann::ordered_json out = {{"file", o->file},
                                  {"kind", KindName(kind)},
                                  {"kind_from", fromManifest ? "profile manifest" : "contents"},
                                  {"size", bytes.size()}};
    // Members of the decoded resource replace any of the same name set above.
    out.update(decoded);
    // Text of a resource may hold any bytes: those that are not UTF-8 are
    // shown escaped.
    out = WithUtf8Text(out);
    // dump throws on strings that are not UTF-8, so the escaping has to come first.
    std::cout << (o->json ? out.dump(2) + "\n" : ToText(out));
  });
}

}  // namespace pzn::cli
