// PDF and PostScript documents for `pzn print`: each page is rendered by
// Ghostscript at the engine's resolution, one pixel per dot, into a private
// temporary directory, and then printed like an image.
#pragma once

#include <string>
#include <vector>

#include "pzn/print_job.h"
#include "pzn/profile_directory.h"

namespace pzn::cli {

// The pages to print of each document, counted from 1; last 0 runs to the
// end.
struct PageRange {
  int first = 1;
  int last = 0;
};

// "N", "N-M" or "N-". Throws CommandError naming --pages.
PageRange ParsePageRange(const std::string& text);

// Whether the file starts as a PDF or PostScript document does.
bool IsDocument(const std::string& path);

// One page to print: an image, or a page rendered from a document.
struct PrintItem {
  std::string input;   // the file PrintPage reads
  std::string outDir;  // where its outputs go
  std::string name;    // how errors name it: the image, or "doc.pdf page 3"
  bool renderedPage = false;
};

// Owns the temporary directory of the rendered pages and removes it.
class DocumentPages {
 public:
  DocumentPages() = default;
  ~DocumentPages();
  DocumentPages(const DocumentPages&) = delete;
  DocumentPages& operator=(const DocumentPages&) = delete;

  // The items to print for inputs, outDirs[i] being input i's output
  // directory: an image as it is, a document as its pages within range,
  // each into outDirs[i]/page-NNNN (its page number). Throws CommandError
  // naming the document when Ghostscript is missing or renders nothing.
  std::vector<PrintItem> Expand(const std::vector<std::string>& inputs,
                                const std::vector<std::string>& outDirs, const Profile& profile,
                                const PrintSettings& settings, const PageRange& range);

 private:
  std::string directory_;
};

}  // namespace pzn::cli
