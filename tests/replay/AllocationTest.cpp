// A binary of its own, because it replaces the global operator new to weigh what the reader
// asks for: whatever sizes a file claims, the reader allocates in proportion to the bytes it
// really holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "game/replay/ReplayFormat.h"
#include "tests/game/replay/ReplaySamples.h"

namespace {
bool weighing = false;
std::size_t largest = 0;
std::size_t total = 0;
}  // namespace

void* operator new(std::size_t n) {
    if (weighing) {
        largest = std::max(largest, n);
        total += n;
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace hh::test {
namespace {

namespace rf = replayformat;

struct Weight {
    std::size_t largest = 0;
    std::size_t total = 0;
};

Weight Weigh(const std::string& file) {
    const ReplayExpect expect = SampleExpect();
    largest = total = 0;
    weighing = true;
    { const ReplayReadResult r = rf::Decode(file, expect); }
    weighing = false;
    return {largest, total};
}

TEST(ReplayAllocationTest, ForgedSizesAreRefusedWithoutAllocatingForThem) {
    for (const ForgedFile& f : ForgedFiles()) {
        SCOPED_TRACE(f.name);
        const Weight w = Weigh(f.file);
        // The refusal line and the few fields read before the lie: nothing near what was claimed.
        EXPECT_LT(w.largest, 1024u);
        EXPECT_LT(w.total, 8192u);
    }
}

// An honest file costs memory in proportion to its bytes, however long the match it holds.
TEST(ReplayAllocationTest, ARealReplayCostsMemoryInProportionToItsSize) {
    for (std::uint32_t minutes : {1u, 10u}) {
        SCOPED_TRACE(minutes);
        const std::string file = rf::Encode(SampleReplay(minutes * 3600, 4, HumanLike(minutes)));
        const std::string idle =
            rf::Encode(SampleReplay(minutes * 3600, 4, [](std::uint32_t, std::size_t) { return ReplayInput{0}; }));
        for (const std::string* f : {&file, &idle}) {
            const Weight w = Weigh(*f);
            EXPECT_GT(w.total, f->size()) << "the scale weighs what the reader builds";
            EXPECT_LT(w.total, 32 * f->size() + 16384) << f->size() << " bytes";
        }
    }
}

}  // namespace
}  // namespace hh::test
