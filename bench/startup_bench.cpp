// The program's start-up against a bare Qt program that shows the same
// picture in a plain window of the splash's client size (592x423).
//
// Every sample is a fresh child process (this program run with --child MODE),
// so one-time costs such as the font set-up of the caption band count, and
// wait4() reports each child's peak resident memory up to that first paint.
// A child creates its application object first; the clock starts just before
// the splash is created (the picture's decode included) and stops once the
// widget showing the picture has first been painted. The modes alternate
// within each repetition, and the medians are compared.
//
// The program's samples run its real start-up: the application object and its
// settings, then all three windows, since the welcome and main windows are
// created before the event loop paints the splash. Two samples: a first run
// (a settings file that does not exist), and a player's run, whose settings
// file remembers a data file of 65,535 records, a copy of it and values
// saved into it. The splash alone is printed for reference. The baseline decodes the picture with our own decoder, so the
// ratios show what the windows cost; a plain window that lets Qt's JPEG plugin
// load the picture is printed for reference too.
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/startup_bench [repetitions]

#include "app/qt/cvtk3a.h"
#include "bench/savebench.h"
#include "objdata/commands.h"
#include "settings/cvtkini.h"
#include "app/qt/splashimage.h"
#include "app/qt/startup.h"
#include "ui/qt/application.h"

#include <QApplication>
#include <QLabel>
#include <QObject>
#include <QPixmap>
#include <QResource>
#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// CPU time of the whole process: unlike the wall clock, it does not grow when
// other programs on a busy machine take the processor.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Notes when the widget showing the picture (`picture`, in the window named
// `window`) has first been painted, whenever that is: the program paints its
// splash before its event loop runs. The filter delivers that paint event
// itself so that it can take the time after it; the widget is the last one
// its window paints.
class FirstPaint : public QObject {
public:
    FirstPaint(QString window, QString picture)
        : window_(std::move(window)), picture_(std::move(picture))
    {
        qApp->installEventFilter(this);
    }

    Clock::time_point paintedAt;
    double cpuPaintedAt = 0;
    bool done = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (done || event->type() != QEvent::Paint || !watched->isWidgetType()
            || watched->objectName() != picture_
            || static_cast<QWidget*>(watched)->window()->objectName() != window_)
            return false;
        done = true;
        static_cast<QObject*>(watched)->event(event);
        paintedAt = Clock::now();
        cpuPaintedAt = cpuSeconds();
        // exit(), not quit(): quit() asks every window to close, and the
        // splash refuses. Harmless when no event loop runs yet.
        QCoreApplication::exit(0);
        return true;
    }

private:
    QString window_;
    QString picture_;
};

std::unique_ptr<QWidget> plainWindow(QImage picture)
{
    auto label = std::make_unique<QLabel>();
    label->setObjectName("Baseline");
    label->setPixmap(QPixmap::fromImage(std::move(picture)));
    label->setScaledContents(true);
    label->resize(TForm3::ClientSize);
    return label;
}

// One sample: prints the milliseconds, wall clock and CPU, from creating the
// splash (or the plain window) to its first paint.
int runChild(int argc, char** argv, std::string_view mode, const char* settings)
{
    const bool ours = mode == "program" || mode == "remembered" || mode == "splash";
    if (!ours && mode != "plain" && mode != "qtplugin") {
        std::fprintf(stderr, "unknown mode %.*s\n", int(mode.size()), mode.data());
        return 2;
    }
    std::unique_ptr<QApplication> app;
    if (ours) {
        app = std::make_unique<cvt::ui::Application>(argc, argv);
        cvt::app::configureApplication(*app);
    } else {
        app = std::make_unique<QApplication>(argc, argv);
    }
    const QTemporaryDir settingsDir;
    const std::string settingsFile =
        settings ? settings : settingsDir.filePath("cvtk.INI").toStdString();

    FirstPaint firstPaint(ours ? "Form3" : "Baseline", ours ? "Image1" : "Baseline");
    const Clock::time_point start = Clock::now();
    const double cpuStart = cpuSeconds();
    cvt::app::Windows windows;
    std::unique_ptr<QWidget> window;
    if (mode == "program" || mode == "remembered") {
        windows = cvt::app::createWindows(cvt::IniStore(settingsFile));
    } else {
        if (mode == "splash")
            window = std::make_unique<TForm3>(cvt::loadSplashPicture(TForm3::ClientSize));
        else if (mode == "plain")
            window = plainWindow(cvt::loadSplashPicture());
        else
            window = plainWindow(QImage(":/cvtk3a/splash.jpg"));
        window->show();
    }
    if (!firstPaint.done)
        QApplication::exec();
    const std::chrono::duration<double, std::milli> wall = firstPaint.paintedAt - start;
    std::printf("%.4f %.4f\n", wall.count(), (firstPaint.cpuPaintedAt - cpuStart) * 1e3);
    return 0;
}

struct Sample {
    double ms;
    double cpuMs;
    double peakMb;
};

Sample runOnce(const char* self, const char* mode, const std::string& settings)
{
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(self, self, "--child", mode, settings.empty() ? nullptr : settings.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[64];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
        std::fprintf(stderr, "child %s failed (status %d)\n", mode, status);
        std::exit(1);
    }
    char* rest = nullptr;
    const double ms = std::strtod(text.c_str(), &rest);
    const double cpuMs = std::strtod(rest, nullptr);
    return {ms, cpuMs, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// A player's files after a first Save: the largest possible data file, the
// copy of its own values kept beside it, the values saved into it and the
// file remembered in the settings.
struct PlayersFiles {
    std::filesystem::path dir;
    std::string settings;

    PlayersFiles()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "corvstart.XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        const std::string data = (dir / "objdat.dat").string();
        const std::vector<unsigned char> image = cvt::bench::largestFileImage();
        std::ofstream(data, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()),
                   static_cast<std::streamsize>(image.size()));
        settings = (dir / "cvtk.INI").string();
        const cvt::IniStore ini(settings);
        ini.writeString(cvt::keys::Section, cvt::keys::StartDir, data);
        cvt::ValuesToSet values;
        for (size_t i = 0; i < cvt::CategoryCount; ++i)
            values.ranges[i] = cvt::bench::RangesA[i];
        values.option = 1;
        cvt::setValues(data, values, ini);
    }
    ~PlayersFiles()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return runChild(1, argv, argv[2], argc >= 4 ? argv[3] : nullptr);

    const int reps = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 15;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);  // unless the caller chose one
    const std::string self = "/proc/self/exe";
    char path[4096];
    const ssize_t len = readlink(self.c_str(), path, sizeof path - 1);
    if (len <= 0)
        return 1;
    path[len] = '\0';

    const PlayersFiles players;
    struct Mode {
        const char* name;
        const char* label;
        std::vector<double> ms, cpuMs, mb;
    };
    Mode modes[] = {
        {"program", "program start-up: three windows, splash shown", {}, {}, {}},
        {"remembered", "the same, a 65,535-record data file remembered", {}, {}, {}},
        {"plain", "baseline: plain window, same decoder", {}, {}, {}},
        {"splash", "splash window alone (reference)", {}, {}, {}},
        {"qtplugin", "plain window, Qt's JPEG plugin (reference)", {}, {}, {}},
    };
    // One unrecorded round warms the file cache and the font cache.
    auto settingsFor = [&](const Mode& m) {
        return std::strcmp(m.name, "remembered") == 0 ? players.settings : std::string();
    };
    for (const Mode& m : modes)
        runOnce(path, m.name, settingsFor(m));
    for (int r = 0; r < reps; ++r) {
        for (Mode& m : modes) {
            const Sample s = runOnce(path, m.name, settingsFor(m));
            m.ms.push_back(s.ms);
            m.cpuMs.push_back(s.cpuMs);
            m.mb.push_back(s.peakMb);
        }
    }

    std::printf("median of %d runs on the %s platform, creation to first paint\n", reps,
                std::getenv("QT_QPA_PLATFORM"));
    for (const Mode& m : modes)
        std::printf("  %-48s %7.2f ms (CPU %6.2f ms)  peak %5.1f MB\n", m.label, median(m.ms),
                    median(m.cpuMs), median(m.mb));
    const Mode& plain = modes[2];
    std::printf("targets: time ratio <= 1.5, memory ratio <= 1.3\n");
    for (const Mode* m : {&modes[0], &modes[1]}) {
        const char* which = m == &modes[0] ? "" : "remembered ";
        std::printf("startup %stime ratio: %.3f\n", which, median(m->ms) / median(plain.ms));
        std::printf("startup %speak memory ratio: %.3f\n", which, median(m->mb) / median(plain.mb));
        // For reference: steadier than the wall clock on a busy machine.
        std::printf("startup %sCPU time ratio: %.3f\n", which,
                    median(m->cpuMs) / median(plain.cpuMs));
    }
    return 0;
}
