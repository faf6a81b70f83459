/*
 * Picks the one profile row, and the mode within it, that a print job will use. ChooseRow first
 * filters the rows by engine, then by bit depth, resolution, medium and colour setting, each step
 * working on what the last one left. A setting left empty takes its value from the first row still
 * present, so the order of the steps affects the defaults.
 */
#include <set>
#include <sstream>

#include "pzn/command_error.h"
#include "pzn/print_job.h"

namespace pzn::cli {
namespace {

// The steps feed each other: "auto" on a gray image becomes "gray", which at 1 bit becomes "gray1"
// and at other depths "gray2".
std::string EngineFor(const PrintSettings& settings, image::ColourSpace space) {
  std::string engine = settings.engine;
  if (engine == "auto") engine = space == image::ColourSpace::kGray ? "gray" : "photo";
  if (engine == "gray") engine = settings.bits == 1 ? "gray1" : "gray2";
  return engine;
}

std::string Join(const std::set<std::string>& values) {
  std::string out;
  for (const std::string& v : values) out += (out.empty() ? "" : ", ") + v;
  return out;
}

}  // namespace

ChosenRow ChooseRow(const Profile& profile, const PrintSettings& settings,
                    image::ColourSpace space) {
  const std::string engine = EngineFor(settings, space);
  int hRes = 0;
  int vRes = 0;
  if (!settings.resolution.empty()) {
    char x = 0;
    std::istringstream s(settings.resolution);
    // The end-of-input test refuses trailing text, so "1440x720dpi" fails although both numbers
    // were read.
    if (!(s >> hRes >> x >> vRes) || x != 'x' || !s.eof()) {
      throw CommandError("resolution \"" + settings.resolution + "\" is not of the form 1440x720");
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
    throw CommandError("the profile has no engine " + engine + " (it has " + Join(offered) + ")");
  auto keep = [&](const char* what, const std::string& wanted, auto valueOf) {
    std::vector<scenario::ProfileRow> kept;
    std::set<std::string> values;
    for (const auto& r : rows) {
      // Gathers values only from rows that passed the earlier steps, so the message offers choices
      // that fit the settings already applied.
      values.insert(valueOf(r));
      if (valueOf(r) == wanted) kept.push_back(r);
    }
    if (kept.empty()) {
      throw CommandError("engine " + engine + " has no " + what + " " + wanted + " here (it has " +
                         Join(values) + "; see `pzn profiles`)");
    }
    rows = std::move(kept);
  };
  keep("bit depth", std::to_string(settings.bits),
       [](const scenario::ProfileRow& r) { return std::to_string(r.bits); });
  const auto resolutionOf = [](const scenario::ProfileRow& r) {
    return std::to_string(r.hRes) + "x" + std::to_string(r.vRes);
  };
  keep("resolution",
       hRes > 0 ? std::to_string(hRes) + "x" + std::to_string(vRes) : resolutionOf(rows[0]),
       resolutionOf);
  keep("medium", settings.media.empty() ? rows[0].media : settings.media,
       [](const scenario::ProfileRow& r) { return r.media; });
  keep("colour setting", settings.colour.empty() ? rows[0].colour : settings.colour,
       [](const scenario::ProfileRow& r) { return r.colour; });
  ChosenRow chosen;
  // When several rows remain the last one wins, and a row with modes "3,6" gives mode 6.
  chosen.row = rows.back();
  // The plain mode of a row that serves several.
  chosen.mode = scenario::ModesOf(chosen.row).back();
  return chosen;
}

}  // namespace pzn::cli
