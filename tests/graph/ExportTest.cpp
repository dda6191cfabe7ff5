/*
 * Exports graphs to PNG files in a temporary folder and reads them back. The fixture builds a job
 * with samples one second apart and calls the export function directly, so files and messages are
 * there when it returns. The tests cover the split into pages, the pixels drawn, the file format
 * and what is left behind when writing fails.
 */
#include "DiskQuota.h"
#include "GraphExport.h"
#include "PngFile.h"
#include "Samples.h"

#include <gmock/gmock.h>
#include <png.h>

namespace kelvara::test {
namespace {

using testing::ElementsAre;

constexpr const char* Begun = "I Начато сохранение графика";
constexpr const char* Ended = "I Сохранение графика завершено";

// The samples of a curve that has a gap at every other one: each is a lone pixel.
int CountSamplesOn(const std::string& path)
{
    png_image image{.version = PNG_IMAGE_VERSION};
    png_image_begin_read_from_file(&image, path.c_str());
    // libpng fills in the size when it begins to read, and the format must be set before it
    // finishes. BGRA bytes read as a little-endian number form 0xAARRGGBB, the layout the count
    // compares with.
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint32_t> pixels(std::size_t{image.width} * image.height);
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    // Passes over the top 44 rows, where the legend could add pixels of the curve's colour.
    const auto belowLegend = pixels.begin() + std::ptrdiff_t{44} * static_cast<int>(image.width);
    return static_cast<int>(std::count(belowLegend, pixels.end(), 0xFF000000 | Curve1));
}

struct Export : testing::Test {
    // Phase 0 gives the even samples 53.0 °C and phase 1 the odd ones; the others are gaps.
    void Save(int samples, int height = 472, int phase = 0)
    {
        GraphExport job{.state = DefaultState(), .pageHeight = height, .folder = folder / "day/"};
        job.report = [this](std::string_view text, LogLevel level) { log.AddLog(text, level); };
        for (int i = 0; i < samples; ++i)
            job.points.push_back(Sample(SomeMorning + 1s * i, i % 2 == phase ? 530 : NoTermo));
        Graph_SaveThread(std::move(job));
    }

    TempFolder folder;
    RecordingLog log;
};

TEST(PlanPages, CoversEverySampleOnce)
{
    // The newest page comes first in the list and the short one is the oldest: 800 samples give a
    // full page 2 from sample 9 on, and page 1 with the first 9.
    EXPECT_THAT(PlanPages(60), ElementsAre(ExportPage{1, 0, 60, 450}));
    EXPECT_THAT(PlanPages(500), ElementsAre(ExportPage{1, 0, 500, 2552}));
    EXPECT_THAT(PlanPages(791), ElementsAre(ExportPage{1, 0, 791, 4000}));
    EXPECT_THAT(PlanPages(800), ElementsAre(ExportPage{2, 9, 791, 4000}, ExportPage{1, 0, 9, 450}));

    // Walks back through the pages: each must end where the one listed before it began, down to
    // sample 0. 109 full pages hold 109 * 791 = 86219 samples, and the other 181 need page 110.
    int number = 110;
    int end = 86400;
    for (const ExportPage& page : PlanPages(86400)) {
        EXPECT_EQ(page.number, number--);
        EXPECT_EQ(page.first + page.count, std::exchange(end, page.first));
    }
    EXPECT_EQ(number, 0);
    EXPECT_EQ(end, 0);
}

TEST_F(Export, EverySampleIsDrawnOnExactlyOnePage)
{
    // Two full pages and one that is a sample short. Neighbouring samples would be joined by a
    // line, so each phase draws half of them, and the two counts together must give every sample
    // once.
    constexpr int Samples = 2 * 791 + 790;
    int drawn = 0;
    for (const int phase : {0, 1}) {
        Save(Samples, 100, phase);
        for (const std::string& page : folder.Find("day/"))
            drawn += CountSamplesOn(folder / page);
    }
    EXPECT_EQ(drawn, Samples);
}

TEST(ExportDeathTest, ACrashLeavesNoCutPageUnderItsName)
{
    const TempFolder folder;
    // Runs in the child process of the death test. Passing the file size limit raises SIGXFSZ, and
    // _exit takes the signal number as exit code and runs no destructors, much like a crash.
    const auto dieHalfway = [&] {
        const DiskQuota quota(100);
        std::signal(SIGXFSZ, _exit);
        return SavePng(Picture::Create({450, 472}).value(), folder / "1.png");
    };
    EXPECT_EXIT(dieHalfway(), testing::ExitedWithCode(SIGXFSZ), "");
    EXPECT_FALSE(folder.Has("1.png"));
}

TEST_F(Export, WritesPlainRgbFiles)
{
    Save(60);
    EXPECT_THAT(log.Take(), ElementsAre(Begun, "I График успешно сохранен в файле 1.png", Ended));

    using namespace std::string_literals;
    // The signature and a chunk length take 12 bytes, so the name IHDR begins there; 8 + 25 + 4
    // puts IDAT at 37. The s suffix keeps the zero bytes, at which a plain literal would end.
    const std::string file = folder.Read("day/1.png");
    EXPECT_EQ(file.substr(12, 17), "IHDR\0\0\x01\xC2\0\0\x01\xD8\x08\x02\0\0\0"s); // 450 x 472, 8-bit RGB
    EXPECT_EQ(file.substr(37, 6), "IDAT\x78\xDA");                                 // level 9
}

TEST_F(Export, FailuresAreReportedAndLeaveNoPartialFile)
{
    {
        // The quota holds for this block only, so the later saves fail for their own reasons.
        const DiskQuota quota(1000);
        Save(60);
    }
    EXPECT_THAT(log.Take(), ElementsAre(Begun, "E Не удалось сохранить график в файле 1.png", Ended));
    EXPECT_THAT(folder.Find("day/"), testing::IsEmpty());

    Save(800, 0);
    EXPECT_THAT(log.Take(), ElementsAre(Begun, "W Не удалось создать изображения для сохранения графика", Ended));

    // Removes only an empty folder, so it relies on the failures above having left nothing in it.
    std::filesystem::remove(folder / "day");
    folder.Write("day", "a file in the folder's place");
    Save(60);
    EXPECT_THAT(log.Take(), ElementsAre("W Не удалось создать папку для сохранения графика"));
}

} // namespace
} // namespace kelvara::test
