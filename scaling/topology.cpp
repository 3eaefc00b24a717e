// SPDX-License-Identifier: Apache-2.0
#include "scaling/topology.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

namespace ostrel::scaling {

namespace {

// Reads where processors sit from the kernel's small topology files and turns that into an order
// for placing threads. ReadPlaces makes one record per processor and falls back to a value of its
// own wherever a file cannot be read. SpreadOrder works on those records alone, so it can be given
// made-up ones.
bool ReadNumber(const std::string& path, int& value) {
    std::ifstream file(path);
    return static_cast<bool>(file >> value);
}

// A kernel CPU list ("0-3,8,10-11"); empty when unreadable.
std::vector<int> ReadList(const std::string& path) {
    std::ifstream file(path);
    std::string text;
    std::vector<int> list;
    if (!std::getline(file, text)) return list;
    std::istringstream parts(text);
    for (std::string part; std::getline(parts, part, ',');) {
        int first = 0, last = 0;
        const size_t dash = part.find('-');
        try {
            // "0-3" gives first 0 and last 3; "8" has no dash, so both are 8.
            first = std::stoi(part.substr(0, dash));
            last = dash == std::string::npos ? first : std::stoi(part.substr(dash + 1));
        } catch (const std::exception&) {
            // One part that is no number drops the whole list, so callers see either a full list
            // or an empty one.
            return {};
        }
        for (int processor = first; processor <= last; ++processor) list.push_back(processor);
    }
    return list;
}

// The highest cache level's sharing list of a processor.
std::vector<int> LastLevelSharing(const std::string& cpuFolder) {
    std::vector<int> best;
    int bestLevel = -1;
    for (int index = 0; index < 16; ++index) {
        const std::string folder = cpuFolder + "/cache/index" + std::to_string(index);
        int level = 0;
        // Cache folders are numbered without gaps from 0, so the first one without a level ends
        // the search.
        if (!ReadNumber(folder + "/level", level)) break;
        // Only a strictly higher level replaces the best: with levels 1, 1, 2, 3 the second level
        // 1 cache is passed over and the last one wins.
        if (level > bestLevel) {
            std::vector<int> sharing = ReadList(folder + "/shared_cpu_list");
            // A level whose list is unreadable does not raise bestLevel, so the list of a lower
            // level stays in use.
            if (!sharing.empty()) {
                bestLevel = level;
                best = std::move(sharing);
            }
        }
    }
    return best;
}

}  // namespace

std::vector<ProcessorPlace> ReadPlaces(const std::vector<int>& processors,
                                       const std::string& sysRoot) {
    std::vector<ProcessorPlace> places;
    for (const int processor : processors) {
        const std::string folder = sysRoot + "/cpu" + std::to_string(processor);
        ProcessorPlace place{processor, -1, processor, processor, 0};
        // The fallback is set again because a failed read can change the target: text that is no
        // number leaves 0 there.
        if (!ReadNumber(folder + "/topology/physical_package_id", place.package)) place.package = -1;
        if (!ReadNumber(folder + "/topology/core_id", place.core)) place.core = processor;
        const std::vector<int> siblings = ReadList(folder + "/topology/thread_siblings_list");
        // The rank is the position in the sibling list: with "2,10" processor 2 gets 0 and
        // processor 10 gets 1. A processor not in its list keeps 0.
        const auto rank = std::ranges::find(siblings, processor);
        if (rank != siblings.end()) place.siblingRank = static_cast<int>(rank - siblings.begin());
        const std::vector<int> sharing = LastLevelSharing(folder);
        // The lowest number serves as the domain's name because all its sharers arrive at the same
        // one: 8-15 gives 8 for each of them.
        if (!sharing.empty()) place.cacheDomain = *std::ranges::min_element(sharing);
        places.push_back(place);
    }
    return places;
}

std::vector<int> SpreadOrder(const std::vector<ProcessorPlace>& places) {
    // round (sibling rank) -> domain -> its processors in order
    std::map<int, std::map<int, std::vector<int>>> rounds;
    for (const ProcessorPlace& place : places)
        rounds[place.siblingRank][place.cacheDomain].push_back(place.processor);
    std::vector<int> order;
    for (auto& [rank, domains] : rounds) {
        for (auto& [domain, members] : domains) std::ranges::sort(members);
        // Each turn takes one processor from every domain that still has one. First threads {0, 1}
        // in domain 0 and {4, 5} in domain 4 give 0, 4, 1, 5, and only then does the next rank
        // begin.
        for (size_t turn = 0;; ++turn) {
            bool took = false;
            for (auto& [domain, members] : domains) {
                if (turn < members.size()) {
                    order.push_back(members[turn]);
                    took = true;
                }
            }
            if (!took) break;
        }
    }
    return order;
}

}  // namespace ostrel::scaling
