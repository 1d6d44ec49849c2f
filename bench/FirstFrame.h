#pragma once

#include "BenchCommon.h"

#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Moments on the way to the first frame, printed as "MARK <monotonic ns>
// <name>" before the first-frame line: the start-up benchmark turns them into
// a timeline from spawn.
inline std::vector<std::pair<qint64, std::string>>& timelineMarks()
{
    static std::vector<std::pair<qint64, std::string>> marks;
    return marks;
}

inline void mark(std::string name)
{
    timelineMarks().emplace_back(Bench::nowNs(), std::move(name));
}

// Prints the marks, then "FIRST_FRAME <monotonic ns> VMHWM <KiB>" for the first frame swapped
// whose content was prepared while `ready` held, then leaves at once, as the
// console's main() does (no QML teardown).
inline void reportFirstReadyFrame(QQuickWindow* window, std::function<bool()> ready)
{
    auto frameReady = std::make_shared<bool>(false);
    QObject::connect(window, &QQuickWindow::afterAnimating, window,
                     [frameReady, ready] { *frameReady = ready(); }, Qt::DirectConnection);
    auto earlierFrame = std::make_shared<bool>(false);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [frameReady, earlierFrame] {
        const qint64 at = Bench::nowNs();
        if (!*frameReady) {
            if (!std::exchange(*earlierFrame, true))
                mark("first frame, before the awaited content");
            return;
        }
        for (const auto& [ns, name] : timelineMarks())
            std::printf("MARK %lld %s\n", (long long)ns, name.c_str());
        std::printf("FIRST_FRAME %lld VMHWM %lld\n", (long long)at, (long long)Bench::peakRssKiB());
        std::fflush(stdout);
        std::_Exit(0);
    }, Qt::DirectConnection);
    // Asks for a frame once the content is ready, in case nothing else does.
    auto* poll = new QTimer(window);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, window, [window, ready] {
        if (ready())
            window->update();
    });
    poll->start();
    QTimer::singleShot(30000, [] {
        std::fprintf(stderr, "no ready frame within 30 s\n");
        std::_Exit(3);
    });
}
