// The output folder of a print job holds exactly one job: its job.json and
// the files that describes, or, for several images or pages, one such
// folder per image or page.
#pragma once

#include <string>

namespace pzn::cli {

// Makes `folder` ready for a new job and creates it when missing. A folder
// that holds anything is refused unless `replace`; then the files earlier
// jobs wrote there are removed first, and anything else still refuses it.
// Throws CommandError naming the folder and what could not be done.
void PrepareOutputFolder(const std::string& folder, bool replace);

// Creates a folder and the folders above it. Throws CommandError.
void CreateFolder(const std::string& folder);

}  // namespace pzn::cli
