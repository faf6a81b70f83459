/*
 * Serialises ink-control settings into three independent byte resources, of which only the tagged
 * text has its input checked, and there only the number of id rows.
 */
#include "profile/ink_control_resources.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace pzn::profile {

Bytes ChannelMap(const std::vector<ChannelMapRecord>& records) {
  Bytes out;
  for (const auto& r : records) {
    PutU8(out, r.key);
    for (int c : r.channels) PutU8(out, c);
    // 0xFE closes a record and 0xFF the map, so key 1 with channels 0 and 2 becomes 01 00 02 FE
    // FF; keys and channels must stay below 0xFE to be told apart from these marks.
    PutU8(out, 0xFE);
  }
  PutU8(out, 0xFF);
  return out;
}

Bytes InkControlData(const InkControlText& t) {
  if (t.idRows.empty() || t.idRows.size() > 4) throw std::invalid_argument("1 to 4 id rows");
  std::ostringstream s;
  s << "zzzz<ic_data>\n";
  s << "  <!-- reference ink numbers the colour tables were made for -->\n";
  s << "  <version=\"10_00\">\n";
  s << "  <ink_num=" << t.inkCount << ">\n";
  s << "  <id_row=" << t.idRows.size() << ">\n";
  for (size_t r = 0; r < t.idRows.size(); ++r) {
    s << "  <id=" << r << ':';
    // Numbers 3, 5 and 7 in row 0 become id=0:3-5-7.
    for (size_t i = 0; i < t.idRows[r].size(); ++i) s << (i ? "-" : "") << t.idRows[r][i];
    s << ">\n";
  }
  s << "  <default_id_step=" << t.idStep << ">\n";
  s << "  <default_id_lowest_value=" << t.lowestValue << ">\n";
  s << "  <default_rank_lower_limmt=" << t.rankLowerLimit << ">\n";
  s << "  <default_rank_upper_limmt=" << t.rankUpperLimit << ">\n";
  s << "  <default_nc_range=" << t.noCorrectionRange << ">\n";
  s << "  <mode> h_res v_res mode &\n";
  for (const ModeEntry& m : t.modes) {
    s << "    " << m.hRes << ' ' << m.vRes << ' ' << (m.dual ? "dual" : "single");
    for (const auto& [op, row] : m.targets) s << ' ' << op << ' ' << row;
    s << " &\n";
  }
  s << "  </mode>\n";
  s << "</ic_data>\n";
  Bytes out;
  PutText(out, s.str());
  return out;
}

Bytes CorrectionCurves(int count, int identity, double step) {
  Bytes out;
  for (int c = 0; c < count; ++c) {
    const double factor = 1.0 + (c - identity) * step;
    for (int v = 0; v < 256; ++v) {
      // With identity 2 and step 0.1, curve 4 has factor 1.2: level 100 becomes 120, and 250 would
      // become 300, so the clamp holds it at 255 instead of letting the byte wrap.
      out.push_back(static_cast<uint8_t>(std::clamp(std::lround(v * factor), 0L, 255L)));
    }
  }
  return out;
}

}  // namespace pzn::profile
