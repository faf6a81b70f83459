/*
 * Registers the command-line options that select how a page is printed and parses the list of ink
 * numbers. CLI11 stores the parsed values straight into the caller's settings, profile folder and
 * ink text, which are bound by reference and so must outlive the parse. The ink list stays plain
 * text at that stage; ParseInkIds turns it into numbers in a separate step.
 */
#include "pzn/page_setting_options.h"

#include <sstream>

#include "pzn/command_error.h"

namespace pzn::cli {

void AddPageSettingOptions(CLI::App& app, PrintSettings& settings, std::string& profileDir,
                           std::string& inkIds) {
  app.add_option("--profile", profileDir, "Built profile folder")->default_str("the demo profile");
  app.add_option("--engine", settings.engine,
                 "auto (gray images to gray, others to photo), photo, cmyk, gray (gray1 or "
                 "gray2 by --bits), gray1 or gray2")
      ->check(CLI::IsMember({"auto", "photo", "cmyk", "gray", "gray1", "gray2"}))
      ->capture_default_str();
  // default_str changes only the help text. Without --bits the field keeps its initial 0, which
  // stands for the engine's first depth; the other options with a worded default work alike.
  app.add_option("--bits", settings.bits, "Bits per dot, 1 or 2")
      ->check(CLI::IsMember({1, 2}))
      ->default_str("the engine's first");
  app.add_option("--mode", settings.mode,
                 "Halftone mode, for a profile row that serves several (3 or 6)")
      ->check(CLI::IsMember({3, 6, 7, 8, 10, 11}))
      ->default_str("the row's last");
  app.add_option("--resolution", settings.resolution, "Resolution, e.g. 1440x720")
      ->default_str("the engine's first");
  app.add_option("--media", settings.media, "Medium, a name of the index table's list B")
      ->default_str("the engine's first");
  app.add_option("--colour", settings.colour, "Colour setting, a name of list C")
      ->default_str("the medium's first");
  app.add_option("--ink-ids", inkIds,
                 "Identification numbers of the installed inks, one per ink of the engine, "
                 "e.g. 56,44,50,61,50,47,50")
      ->default_str("none: no ink correction");
  app.add_option("--ppi", settings.pixelsPerInch, "Image pixels per inch on paper")
      ->check(CLI::Range(10, 2880))
      ->capture_default_str();
  app.add_option("--input-icc", settings.inputIcc, "ICC profile of the images")
      ->check(CLI::ExistingFile)
      ->default_str("sRGB");
  app.add_option("--output-icc", settings.outputIcc, "CMYK ICC profile of the printer")
      ->check(CLI::ExistingFile)
      ->default_str("none: built-in conversion");
}

std::vector<int> ParseInkIds(const std::string& text) {
  std::vector<int> ids;
  std::string item;
  std::istringstream s(text);
  while (std::getline(s, item, ',')) {
    size_t used = 0;
    int id = -1;
    try {
      // stoi stops at the first character that is no digit and reports how many it consumed: "12x"
      // gives 12 with used at 2 of 3, which the length test below rejects.
      id = std::stoi(item, &used);
    } catch (const std::exception&) {
      // An empty item, as in "56,,50", gets here too. Its length equals used, so it is the id left
      // at -1 that has it refused.
      used = 0;
    }
    if (used != item.size() || id < 0 || id > 127) {
      throw UsageError("--ink-ids: \"" + item + "\" is not a number from 0 to 127");
    }
    ids.push_back(id);
  }
  if (ids.empty()) throw UsageError("--ink-ids: give one number per ink, e.g. 56,44,50");
  return ids;
}

}  // namespace pzn::cli
