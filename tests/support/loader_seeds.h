#pragma once
// Small recordings of every header layout the loaders know, each with the blocks that steer its loader
// (events, pairs, calculation channels, save positions): the starting points of the damaged-file tests
// and of the fuzz targets' seeds.
#include <string>
#include <utility>
#include <vector>

#include "support/recording_builder.h"

namespace quon::test {

// Named seeds: 6121 recordings (MEM, RMS_REC, events, joined), a 6112 header, and data formats 2, 8, 9,
// 11, 13 and 14.
std::vector<std::pair<std::string, Bytes>> LoaderSeeds();

}  // namespace quon::test
