/*
 * Turns an index table into text with CRLF line ends: title, column heading, rows, then the three
 * name lists, the default name and the counted offsets. The checks run before the first output, so
 * a table that fails them throws std::invalid_argument and yields no partial text. Fields are
 * separated by single blanks, which is why list names may hold none.
 */
#include "profile/index_table.h"

#include <sstream>
#include <stdexcept>

namespace pzn::profile {
namespace {

void CheckName(const std::string& name, size_t limit) {
  if (name.empty() || name.size() > limit) throw std::invalid_argument("bad list name: " + name);
  for (char c : name) {
    if (c == ' ' || c == '\t' || c == '@' || c == '\r' || c == '\n') {
      throw std::invalid_argument("list names hold no blanks or '@': " + name);
    }
  }
}

// Rejecting empty lists and empty names here lets IndexTableText read the first character of list
// B's first name.
void CheckList(const std::vector<std::string>& list, size_t count, size_t length) {
  if (list.empty() || list.size() > count) throw std::invalid_argument("list size");
  for (const auto& n : list) CheckName(n, length);
}

}  // namespace

std::string IndexTableText(const IndexTable& t) {
  CheckList(t.listA, 12, 11);
  CheckList(t.listB, 255, 49);
  CheckList(t.listC, 12, 11);
  if (t.rows.empty() || t.rows.size() > 512) throw std::invalid_argument("1 to 512 rows");
  if (t.optionalOffsets.size() > 3) throw std::invalid_argument("at most 3 offsets");
  // The base is left out of the text for such a list, so any other value would be lost without
  // notice.
  if (!t.listB.empty() && t.listB.front()[0] == 'P' && t.listBBase != 0) {
    throw std::invalid_argument("a list B whose first name begins with P has base 0");
  }
  std::ostringstream out;
  out << t.title << "\r\n";
  out << "//500 profile index\r\n";
  out << "@ id opt1 opt2 gamma ink final final0 halftone A B h v C key bits"
         " (9 reserved) extra extra0\r\n";
  out << "@\r\n";
  for (const IndexRow& r : t.rows) {
    // The nine zeros fill the columns the heading calls reserved; dropping one would shift the two
    // extra columns.
    out << r.profileId << ' ' << r.optionalTable1 << ' ' << r.optionalTable2 << ' '
        << r.gammaResource << ' ' << r.inkTableOffset << ' ' << r.halftoneFinal << ' '
        << r.halftoneFinalFormat0 << ' ' << r.halftoneResource << ' ' << r.nameA << ' ' << r.nameB
        << ' ' << r.hRes << ' ' << r.vRes << ' ' << r.nameC << ' ' << r.key << ' ' << r.bits
        << " 0 0 0 0 0 0 0 0 0 " << r.halftoneExtra << ' ' << r.halftoneExtraFormat0;
    if (!r.comment.empty()) out << " @" << r.comment;
    out << "\r\n";
  }
  out << "/ end of rows\r\n";
  for (size_t i = 0; i < t.listA.size(); ++i) out << (i ? " " : "") << t.listA[i];
  out << "\r\n";
  if (t.listB.front()[0] != 'P') out << t.listBBase << ' ';
  for (size_t i = 0; i < t.listB.size(); ++i) out << (i ? " " : "") << t.listB[i];
  out << "\r\n";
  for (size_t i = 0; i < t.listC.size(); ++i) out << (i ? " " : "") << t.listC[i];
  out << "\r\n";
  out << t.defaultNameC << "\r\n";
  // The count comes first: offsets 5 and 9 give "2 5 9", and no offsets give "0".
  out << t.optionalOffsets.size();
  for (int o : t.optionalOffsets) out << ' ' << o;
  out << "\r\n";
  return out.str();
}

}  // namespace pzn::profile
