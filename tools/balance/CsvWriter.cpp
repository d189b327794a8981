#include "CsvWriter.h"

#include <cstdio>

namespace balance {

void writeCsv(std::ostream& out, const SimResult& result) {
    out << "time_s,day,heroes,prod_speed,stages_open,generator,killers,enemy_losses,boosts\n";
    char line[256];
    for (const Sample& s : result.samples) {
        // snprintf, not the stream, so that no locale can change the decimal point.
        std::snprintf(line, sizeof line, "%.3f,%.6f,%llu,%.10g,%d,%d,%d,%llu,%d\n", s.time, s.time / 86400.0,
                      static_cast<unsigned long long>(s.heroes), s.prodSpeed, s.stagesOpen, s.generator,
                      s.killers, static_cast<unsigned long long>(s.enemyLosses), s.boosts);
        out << line;
    }
}

}  // namespace balance
