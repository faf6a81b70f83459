/*
 * Lists the rows of a profile together with the options that would select each, as a table or as
 * JSON. The callback loads the profile, has the library try the profile index table for each row,
 * and only then prints, so a failed check leaves no partial listing on stdout. The listing is
 * taken from the manifest's rows, while the index check uses the parsed rows in the profile. Both
 * output forms get their option text from AskFor, which has to stay in step with how ChooseRow
 * reads those options.
 */
#include <cstdio>
#include <iostream>
#include <memory>

#include "pzn/command_error.h"
#include "pzn/commands.h"
#include "pzn/profile_directory.h"
#include "scenario/scenario.h"

namespace pzn::cli {
namespace {

std::string ModeWords(const std::string& engine, int bits, const std::string& modes) {
  const std::string size = bits == 2 ? "two-bit, three dot sizes" : "one-bit";
  return "mode " + modes + ", " + size + ", " + engine;
}

// Engines starting with "gray" are shortened to "gray", because the bit depth given beside it
// restores the full name: gray2 with 2 bits becomes "--engine gray --bits 2", which EngineFor
// turns back into gray2. The mode is not included, so such a request gets the default mode of the
// row.
std::string AskFor(const nlohmann::json& row) {
  const std::string engine = row.at("engine");
  const std::string name = engine.rfind("gray", 0) == 0 ? "gray" : engine;
  return "--engine " + name + " --bits " + std::to_string(row.at("bits").get<int>()) +
         " --resolution " + std::to_string(row.at("hRes").get<int>()) + "x" +
         std::to_string(row.at("vRes").get<int>()) + " --media " +
         row.at("media").get<std::string>() + " --colour " + row.at("colour").get<std::string>();
}

void PrintTable(const Profile& profile) {
  const auto& m = profile.manifest;
  std::cout << m.value("printer", std::string("printer profile")) << " (" << profile.directory
            << ")\n";
  std::string lastEngine;
  int lastBits = 0;
  for (const auto& row : m.at("rows")) {
    const std::string engine = row.at("engine");
    const int bits = row.at("bits");
    // A new heading starts whenever the engine or bit depth differs from the row before. Rows of
    // one group must therefore be adjacent in the manifest, or its heading appears again.
    if (engine != lastEngine || bits != lastBits) {
      std::string inks;
      for (const std::string& ink : InksOf(profile, engine))
        inks += (inks.empty() ? "" : ", ") + ink;
      std::cout << "\n" << ModeWords(engine, bits, row.at("modes")) << "; inks: " << inks << "\n";
      // The column widths here and in the row format below must match. Longer values are not cut;
      // they push the rest of the line to the right.
      std::printf("  %-10s %-13s %-8s %-7s %s\n", "resolution", "media", "colour", "table",
                  "ask with");
      // Headings go through std::cout and table lines through printf, so stdout is flushed before
      // the next streamed output.
      std::fflush(stdout);
      lastEngine = engine;
      lastBits = bits;
    }
    const std::string resolution =
        std::to_string(row.at("hRes").get<int>()) + "x" + std::to_string(row.at("vRes").get<int>());
    std::printf("  %-10s %-13s %-8s %-7d %s\n", resolution.c_str(),
                row.at("media").get<std::string>().c_str(),
                row.at("colour").get<std::string>().c_str(), row.at("profileId").get<int>(),
                AskFor(row).c_str());
    std::fflush(stdout);
  }
}

struct CmDeleter {
  void operator()(CmInstance* instance) const { CmDelete(instance); }
};

std::string RowWords(const scenario::ProfileRow& row) {
  return row.engine + " " + std::to_string(row.hRes) + "x" + std::to_string(row.vRes) + " " +
         row.media + " " + row.colour;
}

// Every listed row is looked up in the profile index table by the library
// itself, as print will: a damaged table is reported here rather than met
// by the first print.
void CheckIndexTable(const Profile& profile) {
  // One store serves all rows.
  scenario::ResourceStore store(profile.directory);
  for (const scenario::ProfileRow& row : profile.rows) {
    const CmSettings settings = scenario::SettingsFor(row);
    // The last mode is also the one ChooseRow takes when none is asked for, so the check follows
    // the default print.
    const HalftoneParams params = scenario::ParamsFor(row, scenario::ModesOf(row).back(), 0);
    CmInstance* made = nullptr;
    // CmNew sets this to the number of the resource the library wants first, which is the index
    // table.
    int32_t next = -1;
    int32_t rc = CmNew(&settings, &params, 0, &next, &made);
    // Ownership is taken only on success; after a failure the pointer stays null and CmDelete is
    // not called. The instance is freed at the end of each pass, also when one of the throws below
    // leaves the loop.
    const std::unique_ptr<CmInstance, CmDeleter> instance(rc == RC_OK ? made : nullptr);
    if (rc != RC_OK) {
      throw CommandError(profile.directory + ": CmNew returned " + scenario::ResultName(rc) +
                         " for row " + RowWords(row));
    }
    const std::string indexPath = profile.directory + "/" + std::to_string(next) + ".res";
    // A null result may come with a stored reason; without one the message falls back to "cannot
    // open".
    const std::vector<uint8_t>* index = store.Get(next);
    if (index == nullptr) {
      const std::string* refusal = store.Refusal(next);
      throw CommandError(indexPath + ": " +
                         (refusal != nullptr ? *refusal : std::string("cannot open")) +
                         " (the profile index table)");
    }
    rc =
        CmSetResourceEx(instance.get(), index->data(), static_cast<uint32_t>(index->size()), &next);
    if (rc != RC_OK) {
      throw CommandError(indexPath + ": the library refuses the profile index table (" +
                         scenario::ResultName(rc) + ") for row " + RowWords(row));
    }
  }
}

}  // namespace

void AddProfiles(CLI::App& app) {
  struct Options {
    std::string directory;
    bool json = false;
  };
  // The callback runs during parsing, after this function has returned. Its copy of the shared
  // pointer keeps the option targets alive until then.
  auto o = std::make_shared<Options>();
  CLI::App* profiles =
      app.add_subcommand("profiles", "List a profile's rows and the settings that select each");
  // default_str only sets the help text; the string itself stays empty, and the callback takes
  // that as a request for the demo profile.
  profiles->add_option("DIR", o->directory, "Built profile folder")
      ->default_str("the demo profile");
  profiles->add_flag("--json", o->json, "Print the rows as JSON");
  profiles->callback([o] {
    const Profile profile =
        LoadProfile(o->directory.empty() ? DefaultProfileDirectory() : o->directory);
    CheckIndexTable(profile);
    if (o->json) {
      nlohmann::json out = {{"printer", profile.manifest.value("printer", "")},
                            {"directory", profile.directory},
                            {"rows", nlohmann::json::array()}};
      // Copied on purpose: the two added keys go into the output and not into the const manifest.
      for (auto row : profile.manifest.at("rows")) {
        row["inks"] = InksOf(profile, row.at("engine"));
        row["ask_with"] = AskFor(row);
        out["rows"].push_back(row);
      }
      std::cout << out.dump(2) << "\n";
    } else {
      PrintTable(profile);
    }
  });
}

}  // namespace pzn::cli
