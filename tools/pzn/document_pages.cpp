/*
 * Turns input files into print items: PDF and PostScript documents are rendered by Ghostscript
 * into one TIFF per page, and other files pass through unchanged. Rendering uses the resolution of
 * the row chosen for the settings and a page range whose last page 0 means the document's end. The
 * rendered pages sit in a temporary directory that the DocumentPages object deletes on
 * destruction, so it must outlive the use of its items.
 */
#include "pzn/document_pages.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "pzn/command_error.h"

// POSIX leaves this declaration to the program; it stands outside the namespace to name the C
// library's variable, which hands Ghostscript this process's environment.
extern char** environ;

namespace pzn::cli {
namespace {

namespace fs = std::filesystem;

// The colour model of the rendered pages: gray for the single-ink engines,
// else RGB, or the colour space of an input profile the user gave, which
// then describes the pages.
const char* DeviceFor(const ChosenRow& chosen, const PrintSettings& settings) {
  // An ICC profile names its data colour space in bytes 16 to 19, so 20 bytes suffice. An
  // unreadable or shorter file leaves the choice to the engine name.
  if (!settings.inputIcc.empty()) {
    std::ifstream in(settings.inputIcc, std::ios::binary);
    char header[20] = {};
    in.read(header, sizeof header);
    if (in.gcount() == sizeof header) {
      if (std::memcmp(header + 16, "CMYK", 4) == 0) return "tiff32nc";
      if (std::memcmp(header + 16, "GRAY", 4) == 0) return "tiffgray";
    }
  }
  return chosen.row.engine.rfind("gray", 0) == 0 ? "tiffgray" : "tiff24nc";
}

// The first line of Ghostscript's messages that reports an error, else its
// last line.
std::string GhostscriptMessage(const std::string& logPath) {
  std::ifstream in(logPath);
  std::string line;
  std::string last;
  while (std::getline(in, line)) {
    // Leading blanks and asterisks are dropped, so "   **** Error: x" is returned as "Error: x";
    // lines of nothing else are skipped. A missing or blank log gives an empty string.
    const size_t start = line.find_first_not_of(" \t*");
    if (start == std::string::npos) continue;
    line = line.substr(start);
    if (line.find("Error") != std::string::npos || line.find("error") != std::string::npos) {
      return line;
    }
    last = line;
  }
  return last;
}

// Runs gs with args, never through a shell; its messages go to logPath.
// Returns its exit status.
int RunGhostscript(const std::vector<std::string>& args, const std::string& logPath,
                   const std::string& document) {
  // posix_spawnp wants mutable, null-terminated arguments. The pointers refer into the copied
  // strings, which must stay unchanged until the spawn.
  std::vector<char*> argv;
  std::vector<std::string> owned = args;
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With empty standard input, Ghostscript can't wait for the terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // This must follow the opening of descriptor 1: standard error then shares the log with standard
  // output.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t child = 0;
  // The error number is returned directly, not left in errno, hence strerror(started) below.
  const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) {
    throw CommandError(document + ": PDF and PostScript are rendered by Ghostscript, and `" +
                       args[0] + "` cannot be run (" + std::strerror(started) +
                       "); install Ghostscript");
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw CommandError(document + ": lost the Ghostscript process");
  }
  // Death by a signal maps to 128 plus its number, as in shells: signal 9 gives 137, which the
  // caller treats as a failure like any nonzero status.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string PageName(int page) {
  char name[16];
  std::snprintf(name, sizeof name, "page-%04d", page);
  return name;
}

std::string RangeText(const PageRange& range) {
  if (range.first == 1 && range.last == 0) return "";
  return " of --pages " + std::to_string(range.first) + "-" +
         (range.last > 0 ? std::to_string(range.last) : "");
}

}  // namespace

PageRange ParsePageRange(const std::string& text) {
  // Six digits at most keep std::stoi from overflowing, and the digit test rejects signs, blanks
  // and a second dash, as in "2-5-7".
  auto number = [&text](const std::string& part) {
    if (part.empty() || part.size() > 6 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      throw CommandError("--pages: \"" + text + "\" is not a page or range such as 3 or 2-5");
    }
    const int value = std::stoi(part);
    if (value < 1) throw CommandError("--pages: pages are counted from 1");
    return value;
  };
  PageRange range;
  // "3" gives 3 to 3, "2-5" gives 2 to 5, and "4-" gives 4 to 0, open-ended. "-5" fails because
  // its first part is empty.
  const size_t dash = text.find('-');
  if (dash == std::string::npos) {
    range.first = range.last = number(text);
  } else {
    range.first = number(text.substr(0, dash));
    const std::string rest = text.substr(dash + 1);
    range.last = rest.empty() ? 0 : number(rest);
    if (range.last != 0 && range.last < range.first) {
      throw CommandError("--pages: " + text + " ends before it starts");
    }
  }
  return range;
}

// Decides by the leading bytes, not the file extension. A file that can't be opened yields no
// bytes and so counts as no document.
bool IsDocument(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char start[5] = {};
  in.read(start, sizeof start);
  const std::streamsize got = in.gcount();
  if (got == 5 && std::memcmp(start, "%PDF-", 5) == 0) return true;
  if (got >= 2 && std::memcmp(start, "%!", 2) == 0) return true;
  // A PostScript file that starts with a job-control character.
  return got >= 3 && start[0] == '\x04' && std::memcmp(start + 1, "%!", 2) == 0;
}

DocumentPages::~DocumentPages() {
  if (directory_.empty()) return;
  // The error_code overload keeps a failed deletion from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(directory_, ignored);
}

std::vector<PrintItem> DocumentPages::Expand(const std::vector<std::string>& inputs,
                                             const std::vector<std::string>& outDirs,
                                             const Profile& profile, const PrintSettings& settings,
                                             const PageRange& range) {
  std::vector<PrintItem> items;
  for (size_t i = 0; i < inputs.size(); ++i) {
    const std::string& input = inputs[i];
    if (!IsDocument(input)) {
      items.push_back({input, outDirs[i], input, false});
      continue;
    }
    // Made only when the first document turns up and shared by later ones. mkdtemp replaces the
    // X's in place, and directory_ is set only after success, so the destructor never deletes a
    // path that was not created here.
    if (directory_.empty()) {
      std::string pattern = (fs::temp_directory_path() / "pzn-pages-XXXXXX").string();
      if (mkdtemp(pattern.data()) == nullptr) {
        throw CommandError(input + ": cannot make a temporary directory for its pages");
      }
      directory_ = pattern;
    }
    // Numbering by input position keeps documents apart, even when the same file is given twice.
    const fs::path pages = fs::path(directory_) / ("document-" + std::to_string(i + 1));
    fs::create_directories(pages);
    // Documents are colour unless the engine chosen says otherwise.
    const ChosenRow chosen = ChooseRow(profile, settings, image::ColourSpace::kRgb);
    std::vector<std::string> args = {
        "gs",
        "-q",
        "-dSAFER",
        "-dBATCH",
        "-dNOPAUSE",
        "-dTextAlphaBits=4",
        "-dGraphicsAlphaBits=4",
        std::string("-sDEVICE=") + DeviceFor(chosen, settings),
        "-sCompression=lzw",
        "-r" + std::to_string(chosen.row.hRes) + "x" + std::to_string(chosen.row.vRes),
        "-dFirstPage=" + std::to_string(range.first),
        "-sOutputFile=" + (pages / "page-%04d.tif").string()};
    // Without this option Ghostscript renders to the end, which is what last page 0 asks for.
    if (range.last > 0) args.push_back("-dLastPage=" + std::to_string(range.last));
    // After -f the next argument is taken as a file name, even if it starts with a dash.
    args.push_back("-f");
    args.push_back(input);
    const std::string log = (pages / "ghostscript.log").string();
    const int status = RunGhostscript(args, log, input);
    std::vector<fs::path> rendered;
    for (const fs::directory_entry& entry : fs::directory_iterator(pages)) {
      if (entry.path().extension() == ".tif") rendered.push_back(entry.path());
    }
    // Directory iteration has no defined order; the zero-padded numbers make name order page order
    // for up to 9999 pages.
    std::sort(rendered.begin(), rendered.end());
    // A zero exit status is not enough: a range beyond the last page can end without any TIFF.
    if (status != 0 || rendered.empty()) {
      const std::string message = GhostscriptMessage(log);
      throw CommandError(input + ": Ghostscript " +
                         (status != 0 ? "failed (exit " + std::to_string(status) + ")"
                                      : "rendered no pages" + RangeText(range)) +
                         (message.empty() ? "" : ": " + message));
    }
    for (size_t k = 0; k < rendered.size(); ++k) {
      // The first rendered file is the first page asked for: with --pages 3-5, k = 0 becomes page
      // 3 and its output goes to page-0003.
      const int page = range.first + static_cast<int>(k);
      items.push_back({rendered[k].string(), outDirs[i] + "/" + PageName(page),
                       input + " page " + std::to_string(page), true});
    }
  }
  return items;
}

}  // namespace pzn::cli
