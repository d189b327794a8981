// The CSV, summary and plot of a real short run: their formats and that they say what the run
// measured.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "CsvWriter.h"
#include "PlotWriter.h"
#include "Simulation.h"
#include "SummaryWriter.h"
#include "support/TempDir.h"

namespace {

using balance::SimResult;

// Everything but the length and the sampling interval stays at its default. The CSV test counts on
// the default sessions for its row count, and the summary test on the default remote values.
SimResult oneDay() {
    balance::SimConfig c;
    c.days = 1.0;
    c.sampleSeconds = 30.0;
    balance::Simulation sim(c);
    return sim.run();
}

std::vector<std::string> split(const std::string& line, char sep) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, sep))
        fields.push_back(field);
    // std::getline reports no field after a trailing separator, so "a,b," would come back as two
    // fields instead of three and hide an empty last column. An empty line still gives no fields
    // at all.
    if (!line.empty() && line.back() == sep)
        fields.emplace_back();
    return fields;
}

// Binary mode keeps line-end bytes as they are on disk, which the PNG signature check depends on.
// A file that cannot be opened reads as an empty string, so the caller's own checks have to catch
// it.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CsvWriter, OneHeaderThenARowPerSampleWithExactCounts) {
    const SimResult r = oneDay();
    std::ostringstream out;
    balance::writeCsv(out, r);
    std::istringstream in(out.str());
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "time_s,day,heroes,prod_speed,stages_open,generator,killers,enemy_losses,boosts");

    size_t rows = 0;
    // Starts below zero so that the row at time 0 passes. Equal times pass too, and only a step
    // back fails.
    double lastTime = -1.0;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = split(line, ',');
        // Stops the test on a short row, because the checks below index all nine fields directly.
        ASSERT_EQ(f.size(), 9u) << line;
        const balance::Sample& s = r.samples[rows];
        const double time = std::stod(f[0]);
        EXPECT_GE(time, lastTime) << "rows in time order";
        lastTime = time;
        EXPECT_NEAR(std::stod(f[1]), time / 86400.0, 1e-6);
        // Compared as text, since going through a double would round counts above 2^53 and hide
        // lost digits.
        EXPECT_EQ(f[2], std::to_string(s.heroes)) << "counts are written exactly";
        // The tolerance grows with the value: 1e-9 at speed 0, about 0.001 at a speed of a
        // million.
        EXPECT_NEAR(std::stod(f[3]), s.prodSpeed, 1e-9 * (1.0 + s.prodSpeed));
        EXPECT_EQ(std::stoi(f[4]), s.stagesOpen);
        EXPECT_EQ(std::stoi(f[5]), s.generator);
        EXPECT_EQ(std::stoi(f[6]), s.killers);
        EXPECT_EQ(f[7], std::to_string(s.enemyLosses));
        EXPECT_EQ(std::stoi(f[8]), s.boosts);
        ++rows;
    }
    EXPECT_EQ(rows, r.samples.size());
    // Every 30 s of the 6 x 5 min in the app, and one at each end of every session.
    EXPECT_EQ(rows, 6u * (10u + 2u));
    EXPECT_EQ(r.samples.front().time, 0.0);
}

TEST(SummaryWriter, ListsEveryStageAndGeneratorAndTheShareLostToEnemies) {
    const SimResult r = oneDay();
    const std::string text = balance::formatSummary(r);
    // The leading newline and the trailing space tie each match to the start of a line and to the
    // whole number.
    for (int i = 0; i < 10; ++i) {
        EXPECT_NE(text.find("\n  stage " + std::to_string(i) + " "), std::string::npos) << i;
    }
    for (int i = 1; i < 5; ++i) {
        EXPECT_NE(text.find("\n  generator " + std::to_string(i) + " "), std::string::npos) << i;
    }
    EXPECT_NE(text.find("\n  last item "), std::string::npos);
    // The times used below mean something only if the stage was opened.
    ASSERT_TRUE(r.stageOpened[0].reached());
    EXPECT_NE(text.find("  stage 0      " + balance::formatElapsed(r.stageOpened[0].time) + "   in the app " +
                        balance::formatPlayTime(r.stageOpened[0].inAppTime)),
              std::string::npos)
        << text;
    // Guards the division below against a run that made no heroes.
    ASSERT_GT(r.heroesMade, 0u);
    char share[64];
    std::snprintf(share, sizeof share, "Share of heroes lost to enemies: %.2f %% of all made",
                  100.0 * static_cast<double>(r.heroesLostToEnemies) / static_cast<double>(r.heroesMade));
    EXPECT_NE(text.find(share), std::string::npos) << text;
    EXPECT_NE(text.find("remote values: sbc 2, sbt 60 s, sbi 3600 s"), std::string::npos) << "the defaults";
}

TEST(SummaryWriter, FormatsDurationsAndCounts) {
    struct Case {
        double seconds;
        const char* elapsed;
        const char* play;
    };
    // 59.99 shows that fractions are cut, not rounded. 90061 is 86400 + 3600 + 60 + 1, so the
    // elapsed form carries into days while the play form runs on to 25 hours.
    for (const Case& c :
         {Case{0, "0d 00:00:00", "0:00:00"}, Case{59.99, "0d 00:00:59", "0:00:59"},
          Case{90061, "1d 01:01:01", "25:01:01"}, Case{86400.0 * 365, "365d 00:00:00", "8760:00:00"}}) {
        EXPECT_EQ(balance::formatElapsed(c.seconds), c.elapsed);
        EXPECT_EQ(balance::formatPlayTime(c.seconds), c.play);
    }
    EXPECT_EQ(balance::formatCount(0), "0");
    EXPECT_EQ(balance::formatCount(999), "999");
    EXPECT_EQ(balance::formatCount(1000), "1,000");
    // The largest 64-bit value, which a detour through a signed or floating type would spoil.
    EXPECT_EQ(balance::formatCount(18446744073709551615ULL), "18,446,744,073,709,551,615");
}

TEST(PlotWriter, WritesAPngOrAnSvgAndReportsAnUnwritablePath) {
    const SimResult r = oneDay();
    testsupport::TempDir dir;
    std::string error;
    ASSERT_TRUE(balance::writePlot((dir.path() / "plot.png").string(), r, &error)) << error;
    const std::string png = readFile(dir.path() / "plot.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    // The same call as above with another extension, so the file name alone selects the format.
    ASSERT_TRUE(balance::writePlot((dir.path() / "plot.svg").string(), r, &error)) << error;
    const std::string svg = readFile(dir.path() / "plot.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);

    // The directory "missing" is never created inside the temporary one, so opening the file has
    // to fail.
    EXPECT_FALSE(balance::writePlot((dir.path() / "missing" / "plot.png").string(), r, &error));
    EXPECT_NE(error.find("cannot write the plot"), std::string::npos) << error;
}

}  // namespace
