// Start-up of the splash window against a bare Qt program that shows the same
// picture in a plain window of the splash's client size (592x423).
//
// Every sample is a fresh child process (this program run with --child MODE),
// so one-time costs such as the font set-up of the caption band count, and
// wait4() reports each child's peak resident memory. A child creates its
// QApplication first; the clock starts just before the window is created (the
// picture's decode included) and stops once its first paint has been flushed.
// The modes alternate within each repetition, and the medians are compared.
//
// The baseline decodes the picture with our own decoder, so the ratios show
// what the window costs. A second plain window that lets Qt's JPEG plugin
// load the picture is printed for reference only.
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/startup_bench [repetitions]

#include "app/splashimage.h"

#if __has_include("app/cvtk3a.h")
#include "app/cvtk3a.h"
#define CORV_HAVE_TFORM3 1
#else
#include <QPainter>
#define CORV_HAVE_TFORM3 0
#endif

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QResource>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr QSize kClientSize(592, 423);

#if !CORV_HAVE_TFORM3
// Stands in for the splash window until it exists: a frameless window with a
// caption band over the picture, drawn from the full-size image.
class SplashStandIn : public QWidget {
public:
    explicit SplashStandIn(QImage picture) : picture_(std::move(picture))
    {
        setWindowFlags(Qt::FramelessWindowHint);
        resize(kClientSize.width(), kClientSize.height() + 18);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(0, 0, width(), 18, Qt::darkBlue);
        QFont font("Arial");
        font.setPixelSize(13);
        font.setBold(true);
        font.setItalic(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, width(), 18), Qt::AlignCenter, "Corvane 3d Graphics Tweak Utility");
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 18), kClientSize), picture_);
    }

private:
    QImage picture_;
};
#endif

// Notes when the first paint of `window` (or any widget in it) has happened.
// The queued call runs after the whole paint pass and its flush are done.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window) : window_(window) { qApp->installEventFilter(this); }

    Clock::time_point paintedAt;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == window_) {
            seen_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    paintedAt = Clock::now();
                    // exit(), not quit(): quit() asks every window to close,
                    // and the splash refuses.
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* window_;
    bool seen_ = false;
};

std::unique_ptr<QWidget> plainWindow(QImage picture)
{
    auto label = std::make_unique<QLabel>();
    label->setPixmap(QPixmap::fromImage(std::move(picture)));
    label->setScaledContents(true);
    label->resize(kClientSize);
    return label;
}

// One sample: prints the nanoseconds from creating the window to its first
// paint.
int runChild(int argc, char** argv, std::string_view mode)
{
    QApplication app(argc, argv);
    const Clock::time_point start = Clock::now();
    std::unique_ptr<QWidget> window;
    if (mode == "splash") {
#if CORV_HAVE_TFORM3
        window = std::make_unique<TForm3>(cvt::loadSplashPicture());
#else
        window = std::make_unique<SplashStandIn>(cvt::loadSplashPicture());
#endif
    } else if (mode == "plain") {
        window = plainWindow(cvt::loadSplashPicture());
    } else if (mode == "qtplugin") {
        window = plainWindow(QImage(":/cvtk3a/splash.jpg"));
    } else {
        std::fprintf(stderr, "unknown mode %.*s\n", int(mode.size()), mode.data());
        return 2;
    }
    FirstPaint firstPaint(window.get());
    window->show();
    app.exec();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(firstPaint.paintedAt - start);
    std::printf("%lld\n", static_cast<long long>(ns.count()));
    return 0;
}

struct Sample {
    double ms;
    double peakMb;
};

Sample runOnce(const char* self, const char* mode)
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
        execl(self, self, "--child", mode, static_cast<char*>(nullptr));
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
    return {std::strtod(text.c_str(), nullptr) / 1e6, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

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
        return runChild(argc, argv, argv[2]);

    const int reps = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 9;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);  // unless the caller chose one
    const std::string self = "/proc/self/exe";
    char path[4096];
    const ssize_t len = readlink(self.c_str(), path, sizeof path - 1);
    if (len <= 0)
        return 1;
    path[len] = '\0';

    struct Mode {
        const char* name;
        const char* label;
        std::vector<double> ms, mb;
    };
    Mode modes[] = {
        {"splash", CORV_HAVE_TFORM3 ? "splash window (TForm3)" : "splash stand-in", {}, {}},
        {"plain", "baseline: plain window, same decoder", {}, {}},
        {"qtplugin", "plain window, Qt's JPEG plugin (reference)", {}, {}},
    };
    // One unrecorded round warms the file cache and the font cache.
    for (const Mode& m : modes)
        runOnce(path, m.name);
    for (int r = 0; r < reps; ++r) {
        for (Mode& m : modes) {
            const Sample s = runOnce(path, m.name);
            m.ms.push_back(s.ms);
            m.mb.push_back(s.peakMb);
        }
    }

    std::printf("median of %d runs on the %s platform, creation to first paint\n", reps,
                std::getenv("QT_QPA_PLATFORM"));
    for (const Mode& m : modes)
        std::printf("  %-44s %7.2f ms  peak %6.1f MB\n", m.label, median(m.ms), median(m.mb));
    const double timeRatio = median(modes[0].ms) / median(modes[1].ms);
    const double memRatio = median(modes[0].mb) / median(modes[1].mb);
    std::printf("targets: time ratio <= 1.5, memory ratio <= 1.3\n");
    std::printf("startup time ratio: %.3f\n", timeRatio);
    std::printf("startup peak memory ratio: %.3f\n", memRatio);
    return 0;
}
