// Time from creating the guide window (as the guide's process does) to its first painted frame,
// for the first opening of a run and a later one, beside the same window built without the web
// view. Each round starts fresh processes, alternating the kinds, and the medians are compared. Run
// on a display: scripts/with-display.sh build/<dir>/bin/guide_open_bench [rounds]
#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Kind {
    const char* name;
    QString program;
    QStringList arguments;
    std::vector<double> first, later;
};

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const QString bin = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    std::vector<Kind> kinds = {
        {"guide window, web engine linked in",
         bin + QStringLiteral("guide_open_probe_window"),
         {QStringLiteral("embedded")},
         {},
         {}},
        {"baseline: same window without the web view",
         bin + QStringLiteral("guide_open_probe_window"),
         {QStringLiteral("leftout")},
         {},
         {}},
    };
    for (int round = 0; round < rounds; ++round) {
        for (Kind& kind : kinds) {
            QProcess probe;
            probe.setProcessChannelMode(QProcess::SeparateChannels);
            probe.start(kind.program, kind.arguments);
            if (!probe.waitForFinished(120'000) || probe.exitCode() != 0) {
                std::fprintf(stderr, "%s failed\n", kind.name);
                return 1;
            }
            const QList<QByteArray> figures = probe.readAllStandardOutput().trimmed().split(' ');
            if (figures.size() != 2)
                return 1;
            kind.first.push_back(figures[0].toDouble());
            kind.later.push_back(figures[1].toDouble());
        }
    }
    const double baseFirst = median(kinds.back().first), baseLater = median(kinds.back().later);
    std::printf("window created to first painted frame, median of %d rounds (ms)\n", rounds);
    std::printf("%-62s %10s %10s %8s %8s\n", "", "first", "later", "x first", "x later");
    for (const Kind& kind : kinds) {
        const double first = median(kind.first), later = median(kind.later);
        std::printf("%-62s %10.1f %10.1f %8.2f %8.2f\n", kind.name, first, later, first / baseFirst,
                    later / baseLater);
    }
    return 0;
}
