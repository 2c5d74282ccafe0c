/*
 * Anchors the data asset base's virtual destructor in one source file.
 */
#include "platform/assets/DataAsset.h"

namespace platform {

DataAsset::~DataAsset() = default;

}  // namespace platform
