/*
 * Picks the one profile row and mode that a print will use, from the settings given and the colour
 * space of the image. EngineFor settles the engine name, then ChooseRow filters the rows by
 * engine, bit depth, resolution, medium, colour setting and mode in that order. A setting left
 * open takes its value from the first row still remaining, so the order of the rows in the profile
 * decides the defaults. Each filter either leaves at least one row or throws UsageError.
 */
#include <algorithm>
#include <set>
#include <sstream>

#include "pzn/command_error.h"
#include "pzn/print_job.h"

namespace pzn::cli {
namespace {

// "gray" stands for the single-ink engine of the bit depth asked for; with
// none asked for, the two-bit one where the profile has it.
std::string EngineFor(const Profile& profile, const PrintSettings& settings,
                      image::ColourSpace space) {
  // Names other than "auto" and "gray" are returned unchecked; ChooseRow refuses those the profile
  // lacks.
  std::string engine = settings.engine;
  if (engine == "auto") engine = space == image::ColourSpace::kGray ? "gray" : "photo";
  if (engine != "gray") return engine;
  if (settings.bits != 0) return settings.bits == 1 ? "gray1" : "gray2";
  const bool hasTwoBit =
      std::any_of(profile.rows.begin(), profile.rows.end(),
                  [](const scenario::ProfileRow& r) { return r.engine == "gray2"; });
  return hasTwoBit ? "gray2" : "gray1";
}

// The set makes the list free of duplicates and sorts it as text, so 1440x720 comes before
// 720x720.
std::string Join(const std::set<std::string>& values) {
  std::string out;
  for (const std::string& v : values) out += (out.empty() ? "" : ", ") + v;
  return out;
}

}  // namespace

ChosenRow ChooseRow(const Profile& profile, const PrintSettings& settings,
                    image::ColourSpace space) {
  const std::string engine = EngineFor(profile, settings, space);
  int hRes = 0;
  int vRes = 0;
  if (!settings.resolution.empty()) {
    char x = 0;
    std::istringstream s(settings.resolution);
    // The eof test refuses trailing characters: "1440x720dpi" reads both numbers but stops before
    // the d. Spaces around the x are skipped by the stream and accepted.
    if (!(s >> hRes >> x >> vRes) || x != 'x' || !s.eof()) {
      throw UsageError("--resolution \"" + settings.resolution + "\" is not of the form 1440x720");
    }
  }
  // Narrow down setting by setting, so that the message can say which one
  // the profile does not offer and what it offers instead.
  std::vector<scenario::ProfileRow> rows;
  std::set<std::string> offered;
  for (const auto& r : profile.rows) {
    offered.insert(r.engine);
    if (r.engine == engine) rows.push_back(r);
  }
  if (rows.empty())
    throw UsageError("--engine: the profile has no engine " + engine + " (it has " + Join(offered) +
                     ")");
  // Replaces rows by those whose value equals wanted. The values offered are gathered from the
  // rows that passed the earlier filters, which is why the message says "here". Wanted may refer
  // to a string inside rows, so it must not be read once rows has been replaced.
  auto keep = [&](const char* option, const char* what, const std::string& wanted, auto valueOf) {
    std::vector<scenario::ProfileRow> kept;
    std::set<std::string> values;
    for (const auto& r : rows) {
      values.insert(valueOf(r));
      if (valueOf(r) == wanted) kept.push_back(r);
    }
    if (kept.empty()) {
      throw UsageError(std::string(option) + ": engine " + engine + " has no " + what + " " +
                       wanted + " here (it has " + Join(values) + "; see `pzn profiles`)");
    }
    rows = std::move(kept);
  };
  // rows[0] exists here and in the calls below, as an empty result has already thrown. It is read
  // after the preceding filter, so an open setting cannot conflict with the ones already applied.
  keep("--bits", "bit depth", std::to_string(settings.bits != 0 ? settings.bits : rows[0].bits),
       [](const scenario::ProfileRow& r) { return std::to_string(r.bits); });
  const auto resolutionOf = [](const scenario::ProfileRow& r) {
    return std::to_string(r.hRes) + "x" + std::to_string(r.vRes);
  };
  keep("--resolution", "resolution",
       hRes > 0 ? std::to_string(hRes) + "x" + std::to_string(vRes) : resolutionOf(rows[0]),
       resolutionOf);
  keep("--media", "medium", settings.media.empty() ? rows[0].media : settings.media,
       [](const scenario::ProfileRow& r) { return r.media; });
  keep("--colour", "colour setting", settings.colour.empty() ? rows[0].colour : settings.colour,
       [](const scenario::ProfileRow& r) { return r.colour; });
  // Zero means no mode was asked for. This cannot go through keep, since one row may serve several
  // modes and needs a membership test, not equality.
  if (settings.mode != 0) {
    std::vector<scenario::ProfileRow> kept;
    std::set<std::string> modes;
    for (const auto& r : rows) {
      const std::vector<int> served = scenario::ModesOf(r);
      for (int m : served) modes.insert(std::to_string(m));
      if (std::find(served.begin(), served.end(), settings.mode) != served.end()) {
        kept.push_back(r);
      }
    }
    if (kept.empty()) {
      throw UsageError("--mode: engine " + engine + " has no mode " +
                       std::to_string(settings.mode) + " here (it has " + Join(modes) +
                       "; see `pzn profiles`)");
    }
    rows = std::move(kept);
  }
  ChosenRow chosen;
  // The rows left agree in engine, bits, resolution, medium and colour; the last of them wins.
  chosen.row = rows.back();
  // The plain mode of a row that serves several, unless one is asked for.
  chosen.mode = scenario::ModesOf(chosen.row).back();
  // The row is known to serve this mode, because the filter above dropped those that do not.
  if (settings.mode != 0) chosen.mode = settings.mode;
  const std::vector<std::string> inks = InksOf(profile, engine);
  // An empty list means no numbers were given and is accepted for any engine; otherwise there must
  // be one for each ink.
  if (!settings.inkIds.empty() && settings.inkIds.size() != inks.size()) {
    std::string names;
    for (const std::string& ink : inks) names += (names.empty() ? "" : ", ") + ink;
    throw UsageError("--ink-ids gives " + std::to_string(settings.inkIds.size()) +
                     " numbers; engine " + engine + " has " + std::to_string(inks.size()) +
                     " inks (" + names + "), one number each");
  }
  return chosen;
}

}  // namespace pzn::cli
