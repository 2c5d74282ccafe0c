// The pool's index of its instances finds every handle it was given, through growth and
// re-assignment, and nothing else.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/pool/InstanceIndex.h"

using platform::InstanceIndex;
using platform::ObjectHandle;

namespace {

TEST(InstanceIndex, FindsEveryHandleThroughGrowthAndNothingElse) {
    // Real heap handles, as pools key them: neighbours in memory land in any slot.
    std::vector<std::shared_ptr<ObjectHandle>> handles, strangers;
    for (int i = 0; i < 1000; ++i) {
        handles.push_back(std::make_shared<ObjectHandle>());
        strangers.push_back(std::make_shared<ObjectHandle>());
    }
    InstanceIndex index;
    EXPECT_EQ(index.Find(handles[0].get()), InstanceIndex::none) << "empty";
    for (std::size_t i = 0; i < handles.size(); ++i) index.Set(handles[i].get(), i % 7);
    index.Set(handles[3].get(), 42);  // re-assigned, not added twice
    index.Set(nullptr, 5);            // never stored
    EXPECT_EQ(index.Size(), handles.size());
    for (std::size_t i = 0; i < handles.size(); ++i)
        ASSERT_EQ(index.Find(handles[i].get()), i == 3 ? 42u : i % 7) << "handle " << i;
    for (const auto& h : strangers) ASSERT_EQ(index.Find(h.get()), InstanceIndex::none);
    EXPECT_EQ(index.Find(nullptr), InstanceIndex::none);
    index.Clear();
    EXPECT_EQ(index.Size(), 0u);
    EXPECT_EQ(index.Find(handles[10].get()), InstanceIndex::none);
    index.Set(handles[10].get(), 1);
    EXPECT_EQ(index.Find(handles[10].get()), 1u) << "usable after clearing";
}

}  // namespace
