// Each benchmark measures one cost together with its yardstick, and reports the two and their ratio.
#include "Board.h"
#include "GraphExport.h"
#include "GraphPage.h"
#include "LogList.h"
#include "Rig.h"

#include <benchmark/benchmark.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>
#include <png.h>

#include <cmath>

namespace kelvara::test {
namespace {

using Seconds = std::chrono::duration<double>;

constexpr int SamplesPerDay = 86400;
constexpr Size Canvas{484, 472};

// Returns wall time in seconds. The steady clock is used because a change of the system time
// during a run cannot shift it.
double Timed(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return Seconds(std::chrono::steady_clock::now() - start).count();
}

double ResidentMegabytes(pid_t process)
{
    // value() throws if the process has gone, because ReadFile then returns nothing.
    const std::string status = ReadFile("/proc/" + std::to_string(process) + "/status").value();
    // Skips the six characters of the label; stod passes over the blanks and stops at the unit.
    // The kernel gives kilobytes, so 51200 becomes 50.
    return std::stod(status.substr(status.find("VmRSS:") + 6)) / 1024;
}

double ProcessorSeconds(pid_t process)
{
    clockid_t clock = 0;
    timespec used{};
    // The clock counts processor time of all threads of the process together, so a share computed
    // from it can exceed 100 % on several cores.
    clock_getcpuclockid(process, &clock);
    clock_gettime(clock, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

// Six slow waves.
GraphPoints Samples(int count)
{
    GraphPoints points;
    for (int i = 0; i < count; ++i) {
        // Samples lie one second apart, so 86400 of them span a day.
        GraphPoint& point = points.emplace_back(GraphPoint{.Date = SomeMorning + 1s * i});
        int curve = 0;
        for (Tenths& termo : point.Termo) {
            ++curve;
            // Curve 1 swings 6.0 °C either side of 18.0 °C and curve 6 either side of 83.0 °C. A
            // wave lasts about 126 samples times the curve's number, so the curves stay apart and
            // never run in step.
            termo = static_cast<Tenths>(130 * curve + 60 * std::sin(i / (20.0 * curve)) + 50);
        }
    }
    return points;
}

GraphState LastPageOf(int samples)
{
    GraphState state;
    state.Color = SettingParam().Color;
    state.Font = "FreeSans 8";
    state.PointsPerPage = 87;
    // 86400 samples give 86313 and 100 give 13. Both pages thus hold 87 points, and a difference
    // in cost can only come from the length of the series behind them.
    state.Offset = samples - state.PointsPerPage;
    return state;
}

// The real executable with six sensors: a minute and a half to fill the graph's page, then a minute of measuring.
void RunningProgram(benchmark::State& bench)
{
    Rig rig;
    rig.Start();
    // Started before the long wait, so that both processes have settled when their memory is
    // compared.
    const Process emptyWindow({EMPTY_WINDOW});
    const pid_t program = rig.ProgramPid();
    std::this_thread::sleep_for(95s);

    // Taken after the wait and subtracted below, which keeps the start-up work out of the result:
    // 0.6 s of processor time in 60 s is 1 %.
    const double usedBefore = ProcessorSeconds(program);
    const double elapsed = Timed([&] {
        for ([[maybe_unused]] auto once : bench)
            std::this_thread::sleep_for(60s);
    });
    bench.counters["cpu %"] = 100 * (ProcessorSeconds(program) - usedBefore) / elapsed;
    bench.counters["MB"] = ResidentMegabytes(program);
    bench.counters["empty MB"] = ResidentMegabytes(emptyWindow.Pid());
    bench.counters["memory ratio"] = bench.counters["MB"] / bench.counters["empty MB"];

    std::vector<Rig::Switch> pulses = rig.Switches();
    // Only the moments at which pin 4 goes on are kept, so neighbouring entries are one full
    // period apart.
    std::erase_if(pulses, [](const Rig::Switch& change) { return change.pin != 4 || !change.on; });
    // Thirteen pulses enclose twelve periods of 5 s, nominally 60 s; 60.012 s would be a drift of
    // 0.02 %. With one to twelve pulses the unsigned index wraps round and at() throws.
    const double twelvePeriods = pulses.back().seconds - pulses.at(pulses.size() - 13).seconds;
    bench.counters["drift %"] = 100 * std::abs(twelvePeriods - 60) / 60;
    bench.SetLabel("goals: memory ratio 1.3, cpu 1 %, drift 0.02 %");
}

// Runs the two in turn, so that whatever else the machine does falls on both alike.
void Compare(benchmark::State& bench, const std::function<void()>& measured, const std::function<void()>& yardstick)
{
    double measuredTime = 0;
    double yardstickTime = 0;
    for ([[maybe_unused]] auto iteration : bench) {
        measuredTime += Timed(measured);
        yardstickTime += Timed(yardstick);
    }
    // kAvgIterations makes the library divide the sum by the number of iterations. The ratio below
    // needs no such division, since both sides ran equally often.
    bench.counters["ms"] = {1000 * measuredTime, benchmark::Counter::kAvgIterations};
    bench.counters["yardstick ms"] = {1000 * yardstickTime, benchmark::Counter::kAvgIterations};
    bench.counters["ratio"] = measuredTime / yardstickTime;
}

void RedrawOfADayAgainst100Samples(benchmark::State& bench)
{
    Picture picture = Picture::Create(Canvas).value();
    // Returns a closure that owns its state and samples but shares the one picture. Samples are
    // therefore built before Compare starts its timing, and only DrawPage is measured.
    const auto redraw = [&picture](int samples) {
        return [&picture, state = LastPageOf(samples), points = Samples(samples)] {
            DrawPage(picture, state, points, PageFor::Screen, SomeMorning);
        };
    };
    redraw(100)(); // loads the font
    Compare(bench, redraw(SamplesPerDay), redraw(100));
    bench.SetLabel("goal: ratio 1.1");
}

// Decodes an exported page and gives the time that libpng takes to write it again in the same form.
double TimeLibpngOn(const std::string& path)
{
    // The version has to be set before the first call, and reading the header fills in width,
    // height and format. The buffer takes three bytes per pixel, so the page must be 8-bit RGB
    // without alpha.
    png_image image{.version = PNG_IMAGE_VERSION};
    png_image_begin_read_from_file(&image, path.c_str());
    std::vector<png_byte> pixels(std::size_t{3} * image.width * image.height);
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);

    // Decoding stays outside the timing. Opening, compressing and closing are inside, as an export
    // has to do them too.
    return Timed([&] {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        png_set_filter(png, 0, PNG_FILTER_NONE);
        png_set_compression_level(png, 9);
        png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, 0, 0);
        png_write_info(png, info);
        // Without interlacing a single pass from top to bottom is enough; row y starts 3 * y *
        // width bytes into the buffer.
        for (std::size_t y = 0; y < image.height; ++y)
            png_write_row(png, &pixels[3 * y * image.width]);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
    });
}

void ExportOfADayAgainstLibpng(benchmark::State& bench)
{
    const TempFolder folder;
    // The job with its day of samples is complete before the clock starts, and its log callback
    // discards the messages.
    const GraphExport job{LastPageOf(SamplesPerDay), Samples(SamplesPerDay), Canvas.height, folder.Path(),
                          [](std::string_view, LogLevel) {}};
    double exportTime = 0;
    for ([[maybe_unused]] auto once : bench)
        exportTime = Timed([&] { Graph_SaveThread(job); });

    // Runs after the export has been timed, because TimeLibpngOn overwrites each page in place.
    double libpngTime = 0;
    for (const std::string& page : folder.Find(""))
        libpngTime += TimeLibpngOn(folder / page);
    bench.counters["pages"] = static_cast<double>(folder.Find("").size());
    bench.counters["libpng s"] = libpngTime;
    bench.counters["ratio"] = exportTime / libpngTime;
    bench.SetLabel("goal: ratio 2");
}

void LogRowAt100000AgainstTen(benchmark::State& bench)
{
    // The toolkit needs a display when it starts, so the display is made first and, being static,
    // is also destroyed last.
    static const VirtualDisplay display;
    static const Gtk::Main toolkit;
    InstallStyle();
    const Icons icons;

    struct Shown {
        // Fills the list before the window is shown. The closing AddRow then does the first layout
        // and drawing here, outside the measurement.
        Shown(const Icons& icons, int rows) : list(icons)
        {
            for (int i = 0; i < rows; ++i)
                list.AddRow("[09:05:03]  Начата работа колонки 1 (Ректификация)", LogLevel::Info);
            window.set_default_size(486, 156);
            window.add(list);
            window.show_all();
            AddRow();
        }

        void AddRow()
        {
            list.AddRow("[09:05:04]  Остановлена работа колонки 1 (Ректификация)", LogLevel::Info);
            list.SelectLastRow();
            // Lays the window out at once; the loop then handles events until none is left, so the
            // redraw counts towards the measured time. The test matters because iteration() blocks
            // when nothing is pending.
            window.check_resize();
            while (Gtk::Main::events_pending())
                Gtk::Main::iteration();
        }

        // Declared before the list, so the list is destroyed first, while its window still exists.
        Gtk::Window window;
        LogList list;
    };
    Shown longList(icons, 100000);
    Shown shortList(icons, 10);
    const auto addToLong = [&] { longList.AddRow(); };
    const auto addToShort = [&] { shortList.AddRow(); };
    // Both windows share one main loop, but AddRow empties the queue before it returns, so the
    // next call does not pay for its redraw. Every iteration lengthens both lists: after 500 they
    // hold 100501 and 511 rows.
    Compare(bench, addToLong, addToShort);
    bench.SetLabel("goal: ratio 1");
}

// The iteration counts are fixed, so the library does not repeat a benchmark to find a count of
// its own; here one iteration alone takes a minute.
BENCHMARK(RunningProgram)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(RedrawOfADayAgainst100Samples)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportOfADayAgainstLibpng)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(LogRowAt100000AgainstTen)->Iterations(500)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelvara::test

BENCHMARK_MAIN();
