/*
 * Renders a run's SimResult as one multi-line string. formatSummary streams the sections in a
 * fixed order into a string stream and leaves the layout of numbers to the small formatters, while
 * every milestone goes through milestoneLine, which chooses between a pair of times and "not
 * reached". No state is kept between calls, and the caller decides where the text goes.
 */
#include "SummaryWriter.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace balance {

// Floors before splitting, so a second shows only once it is complete: 93784.9 becomes 93784,
// printed as "1d 02:03:04". Each smaller unit is the total divided by its length, then reduced
// modulo the next larger unit.
std::string formatElapsed(double seconds) {
    const auto total = static_cast<long long>(std::floor(seconds));
    char text[64];
    std::snprintf(text, sizeof text, "%lldd %02lld:%02lld:%02lld", total / 86400, total / 3600 % 24,
                  total / 60 % 60, total % 60);
    return text;
}

// Hours are not reduced modulo 24, so 93784 seconds print as "26:03:04" where formatElapsed would
// carry a day.
std::string formatPlayTime(double seconds) {
    const auto total = static_cast<long long>(std::floor(seconds));
    char text[64];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    return text;
}

std::string formatCount(uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, counting that one, are a multiple of
        // three: in 1234567 before the 2 (six left) and the 5 (three left). The i > 0 test keeps
        // 123456 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

namespace {

// %g drops trailing zeros, so 30.0 prints as "30" and 0.5 as "0.5"; it keeps six significant
// digits.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

void milestoneLine(std::ostringstream& out, const std::string& label, const Milestone& m) {
    char head[32];
    // The label is padded to 13 columns so that the times line up; "generator 10" takes 12.
    std::snprintf(head, sizeof head, "  %-13s", label.c_str());
    out << head;
    if (m.reached()) {
        out << formatElapsed(m.time) << "   in the app " << formatPlayTime(m.inAppTime) << "\n";
    } else {
        out << "not reached\n";
    }
}

}  // namespace

std::string formatSummary(const SimResult& r) {
    const SimConfig& c = r.config;
    std::ostringstream out;
    out << "pomuta-balance: strategy " << strategyName(c.strategy);
    if (c.strategy == StrategyKind::Script)
        out << " (" << c.scriptPath << ")";
    out << ", seed " << c.seed << "\n";
    out << number(c.days) << " days, " << c.sessionsPerDay << " sessions a day of "
        << number(c.sessionMinutes) << " min over " << number(c.awakeHours) << " h (" << r.sessions
        << " sessions, in the app " << formatPlayTime(r.inAppSeconds) << "), " << number(c.tapsPerSecond)
        << " taps/s, " << c.fps << " frames/s\n";
    // A negative driveOffSeconds stands for never; zero still counts as driving off, after 0 s.
    out << "enemies: "
        << (c.driveOffSeconds < 0 ? std::string("never driven off")
                                  : "driven off after " + number(c.driveOffSeconds) + " s")
        << "; video-ad boosts: " << (c.watchAds ? "watched (" + number(c.adSeconds) + " s ads)" : "never")
        << "\n";
    out << "remote values: sbc " << number(r.shareBoostCoef) << ", sbt " << r.shareBoostTime << " s, sbi "
        << r.shareBoostRecoverInterval << " s\n\n";

    out << "Time to open each stage (since the start, and time in the app):\n";
    for (size_t i = 0; i < r.stageOpened.size(); ++i)
        milestoneLine(out, "stage " + std::to_string(i), r.stageOpened[i]);
    out << "Time to buy each generator:\n";
    // Entry 0 gets no line, and the labels keep the array's own index.
    for (size_t i = 1; i < r.generatorBought.size(); ++i) {
        milestoneLine(out, "generator " + std::to_string(i), r.generatorBought[i]);
    }
    out << "Milestones:\n";
    milestoneLine(out, "tutorial end", r.tutorialEnded);
    milestoneLine(out, "last item", r.lastItem);
    if (!r.lastItem.reached())
        out << "  (" << r.itemsLeft << " of the 48 stages, generators, cases and powerup items left)\n";

    // With no heroes made the share is set to 0, as 0/0 would print as nan. The casts keep the
    // division out of integers: 25 lost of 200 gives 12.50 %.
    const double lostShare = r.heroesMade == 0 ? 0.0
                                               : 100.0 * static_cast<double>(r.heroesLostToEnemies) /
                                                     static_cast<double>(r.heroesMade);
    char share[32];
    std::snprintf(share, sizeof share, "%.2f %%", lostShare);
    out << "\nHeroes: " << formatCount(r.heroesHeld) << " held, " << formatCount(r.heroesMade) << " made ("
        << formatCount(r.heroesByTap) << " by " << formatCount(static_cast<uint64_t>(r.taps)) << " taps), "
        << formatCount(r.heroesLostToEnemies) << " lost to enemies\n";
    out << "Share of heroes lost to enemies: " << share << " of all made\n";
    out << "Enemy visits: " << r.foregroundVisits << " in the app (" << r.enemiesDrivenOff << " driven off), "
        << r.backgroundVisits << " while away (" << r.repelledByKillers << " repelled by killers)\n";
    out << "Boosts: " << r.boosts << "; purchases: " << r.purchases << "\n";
    if (!r.policyStatus.empty())
        out << "Purchase script: " << r.policyStatus << "\n";
    return out.str();
}

}  // namespace balance
