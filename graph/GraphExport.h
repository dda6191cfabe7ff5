// Saves the samples of a past day as numbered PNG pages.
#pragma once

#include "GraphState.h"
#include "Logger.h"

#include <functional>

namespace kelvara {

// Called from any thread.
using GraphCallback = std::function<void(std::string_view text, LogLevel level)>;

// All that an export needs. It shares nothing with the graph, which goes on with the new day.
struct GraphExport {
    GraphState state;
    GraphPoints points;
    int pageHeight = 0;
    std::string folder; // ends with "/"
    GraphCallback report;
};

struct ExportPage {
    int number = 0; // 1 is the oldest
    int first = 0;  // index of its oldest sample
    int count = 0;
    int width = 0; // pixels

    bool operator==(const ExportPage&) const = default;
};

// Newest first. Every sample is on exactly one page, and only the oldest page may be short.
std::vector<ExportPage> PlanPages(int samples);

void Graph_SaveThread(GraphExport job);

} // namespace kelvara
