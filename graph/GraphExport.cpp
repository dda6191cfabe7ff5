/*
 * Writes a day's samples as PNG pages on the export thread. Graph_SaveThread creates the folder,
 * lets PlanPages divide the samples and passes each page to SavePage, which draws it with the same
 * DrawPage as the screen. Progress and failures go out through the job's report callback.
 */
#include "GraphExport.h"

#include "Files.h"
#include "GraphPage.h"
#include "PngFile.h"

namespace kelvara {
namespace {

constexpr int MinPageWidth = 450;
constexpr int MaxPageWidth = 4000;
constexpr int PageMargins = 52;
// At 4000 pixels the inner plot is 3947 wide. Stepping 5 pixels left from its right edge, with the
// last step pulled in to 0, gives 791 columns.
constexpr int SamplesPerPage = 791; // what the plot of the widest page shows

// False when there is no point in trying further pages.
bool SavePage(GraphExport& job, const ExportPage& page)
{
    std::optional<Picture> picture = Picture::Create({page.width, job.pageHeight});
    if (!picture) {
        job.report("Не удалось создать изображения для сохранения графика", LogLevel::Warning);
        return false;
    }

    // The job owns its state, so the page window can be changed here without moving the page on
    // the screen.
    job.state.Offset = page.first;
    job.state.PointsPerPage = page.count;
    const std::string name = std::to_string(page.number) + ".png";
    if (!DrawPage(*picture, job.state, job.points, PageFor::File, {}))
        job.report("Ошибка функции StartDrawing при сохранении графика", LogLevel::Warning);
    else if (SavePng(*picture, job.folder + name))
        job.report("График успешно сохранен в файле " + name, LogLevel::Info);
    else
        job.report("Не удалось сохранить график в файле " + name, LogLevel::Error);
    // A page that could not be drawn or saved does not stop the remaining ones.
    return true;
}

} // namespace

std::vector<ExportPage> PlanPages(int samples)
{
    std::vector<ExportPage> pages;
    // 1000 samples give page 2 with samples 209 to 999, its width cut from 4007 to 4000, then page
    // 1 with samples 0 to 208 at width 1097.
    for (int remaining = samples; remaining > 0; remaining -= SamplesPerPage) {
        const int count = std::min(remaining, SamplesPerPage);
        pages.push_back({.number = (remaining + SamplesPerPage - 1) / SamplesPerPage,
                         .first = remaining - count,
                         .count = count,
                         .width = std::clamp(count * PixelsPerSample + PageMargins, MinPageWidth, MaxPageWidth)});
    }
    return pages;
}

void Graph_SaveThread(GraphExport job)
{
    if (!CreatePath(job.folder)) {
        job.report("Не удалось создать папку для сохранения графика", LogLevel::Warning);
        return;
    }
    job.report("Начато сохранение графика", LogLevel::Info);
    for (const ExportPage& page : PlanPages(static_cast<int>(job.points.size()))) {
        if (!SavePage(job, page))
            break;
    }
    job.report("Сохранение графика завершено", LogLevel::Info);
}

} // namespace kelvara
