// The cores a process may use follow its affinity, as taskset sets it: the probing pool
// starts one thread per such core.

#include "platform/UsableCores.h"
#include "batch/ProbePool.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

namespace {

// Restricts the calling thread to the first `count` cores it may use now, and puts the
// former mask back at the end.
class AffinityScope {
public:
    explicit AffinityScope(int count) {
        sched_getaffinity(0, sizeof m_former, &m_former);
        cpu_set_t fewer;
        CPU_ZERO(&fewer);
        int kept = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && kept < count; ++cpu) {
            if (CPU_ISSET(cpu, &m_former)) {
                CPU_SET(cpu, &fewer);
                ++kept;
            }
        }
        m_applied = sched_setaffinity(0, sizeof fewer, &fewer) == 0;
    }
    ~AffinityScope() { sched_setaffinity(0, sizeof m_former, &m_former); }
    AffinityScope(const AffinityScope&) = delete;
    AffinityScope& operator=(const AffinityScope&) = delete;
    bool Applied() const { return m_applied; }

private:
    cpu_set_t m_former{};
    bool m_applied = false;
};

TEST(UsableCoresTest, FollowsTheAffinityAndSizesThePool) {
    const unsigned all = platform::usableCores();
    ASSERT_GE(all, 1u);
    EXPECT_LE(all, std::thread::hardware_concurrency());
    for (unsigned count : {1u, 2u}) {
        if (count > all) {
            continue;
        }
        SCOPED_TRACE("cores " + std::to_string(count));
        const AffinityScope scope(static_cast<int>(count));
        ASSERT_TRUE(scope.Applied());
        EXPECT_EQ(platform::usableCores(), count);
        const ProbePool pool([](const std::string& path) {
            return ProbedSource{path, {}, {}, {}};
        });
        EXPECT_EQ(pool.Workers(), count);
        // A given count stands whatever the cores.
        EXPECT_EQ(ProbePool([](const std::string&) { return ProbedSource{}; }, 5).Workers(), 5u);
    }
    EXPECT_EQ(platform::usableCores(), all);
}

} // namespace
