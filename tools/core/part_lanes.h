#pragma once

// A pass split into parts over threads.

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace quon {

// Runs part(0) .. part(parts - 1) on up to `lanes` threads, the calling thread one of them. Each lane takes
// the next part not yet taken, so a lane held back on a busy machine leaves its share to the others. Returns
// once every part has run.
template <class Part>
void RunPartsOnLanes(unsigned parts, unsigned lanes, Part&& part)
{
    std::atomic<unsigned> next{0};
    const auto lane = [&]() {
        for (unsigned p = next.fetch_add(1, std::memory_order_relaxed); p < parts;
             p = next.fetch_add(1, std::memory_order_relaxed))
            part(p);
    };
    std::vector<std::thread> threads;
    for (unsigned l = 1; l < std::min(lanes, parts); ++l) {
        try {
            threads.emplace_back(lane);
        } catch (const std::system_error&) {
            // No thread to be had: the other lanes take its parts.
            break;
        }
    }
    lane();
    for (std::thread& t : threads)
        t.join();
}

}  // namespace quon
