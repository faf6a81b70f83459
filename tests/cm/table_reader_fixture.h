// An instance between index table and colour table, and a colour-table
// reader run on an exact-size copy of the resource, so that a read past its
// end is a memory error under AddressSanitizer.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "api/resource_view.h"
#include "cm/cm_fixtures.h"
#include "cm/cm_instance.h"

namespace pzn::testing {

using TableReader = int32_t (*)(CmInstance* instance, const ResourceView& resource);

class TableReaderTest : public ::testing::Test {
 protected:
  CmSettings settings = DefaultSettings();
  HalftoneParams params = DefaultParams();
  CmInstance* instance = nullptr;

  void TearDown() override { Drop(); }
  void Drop() {
    if (instance != nullptr) {
      EXPECT_EQ(CmDelete(instance), RC_OK);
    }
    instance = nullptr;
  }
  // A new instance as the profile index leaves it.
  void Fresh() {
    Drop();
    int32_t next;
    EXPECT_EQ(CmNew(&settings, &params, 0, &next, &instance), RC_OK);
    instance->profileId = 1000;
    instance->halftoneResource = 321;
  }
  int32_t ReadCopy(TableReader reader, const Bytes& resource) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[resource.size()]);
    if (!resource.empty()) std::memcpy(copy.get(), resource.data(), resource.size());
    return reader(instance, ResourceView::Bounded(copy.get(), resource.size()));
  }
  const CmLut& Lut() const { return *instance->lut; }
};

}  // namespace pzn::testing
