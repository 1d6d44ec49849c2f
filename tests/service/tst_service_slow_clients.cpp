// Clients that send slowly or not at all cannot keep the service from answering others.
#include "LiveService.h"

#include <QElapsedTimer>
#include <QtTest>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// How many of the connections the service has not closed.
int stillOpen(const std::vector<int>& sockets)
{
    int open = 0;
    for (int sock : sockets) {
        pollfd wait { sock, POLLIN, 0 };
        char byte;
        if (poll(&wait, 1, 0) == 0 || ::recv(sock, &byte, 1, MSG_DONTWAIT) > 0)
            ++open;
    }
    return open;
}

void closeAll(std::vector<int>& sockets)
{
    for (int sock : sockets)
        ::close(sock);
    sockets.clear();
}

} // namespace

class SlowClientsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(service.start(), qPrintable(service.error()));
        token = service.signUp("patient@example.com");
        QVERIFY(!token.empty());
    }

    // Each slow client trickles a request in one byte at a time, from the same address
    // as the normal one or from addresses of their own.
    void slowClientsLeaveOthersAnswered_data()
    {
        QTest::addColumn<QStringList>("slowAddresses");
        QTest::newRow("200 from the client's own address") << QStringList { "127.0.0.1" };
        QTest::newRow("200 from four other addresses")
            << QStringList { "127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5" };
    }
    void slowClientsLeaveOthersAnswered()
    {
        QFETCH(QStringList, slowAddresses);
        constexpr int kSlow = 200;
        std::vector<int> slow;
        for (int i = 0; i < kSlow; ++i) {
            const int sock = service.connectRaw(qPrintable(slowAddresses[i % slowAddresses.size()]));
            QVERIFY(sock >= 0);
            slow.push_back(sock);
        }
        std::atomic<bool> done { false };
        std::thread trickle([&] {
            const std::string request = "GET /api/v1/auth/me HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token;
            // Bounded in rounds as well as by the flag, so it ends whatever happens.
            for (size_t round = 0; round < 400 && !done; ++round) {
                for (int sock : slow)
                    ::send(sock, &request[round % request.size()], 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });

        std::vector<qint64> waits;
        int answered = 0;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer timer;
            timer.start();
            answered += service.get("/api/v1/auth/me", token).status == 200;
            waits.push_back(timer.elapsed());
        }
        done = true;
        trickle.join();
        closeAll(slow);

        std::sort(waits.begin(), waits.end());
        const QByteArray seen = "waits in ms, sorted: " + QByteArray::number(waits.front()) + " .. "
            + QByteArray::number(waits[waits.size() / 2]) + " .. " + QByteArray::number(waits.back());
        QCOMPARE(answered, 20);
        // The median within 100 ms; the slowest answer gets room for a loaded machine.
        QVERIFY2(waits[waits.size() / 2] <= 100, seen.constData());
        QVERIFY2(waits.back() < 1000, seen.constData());
    }

    // Clients whose heads are in and whose bodies trickle in a byte at a time, from the
    // normal client's own address: each has been told to go on (100 Continue), so each is
    // surely reading its body when the normal requests come.
    void slowBodiesLeaveOthersAnswered()
    {
        constexpr int kSlow = 128;
        const QByteArray head = "POST /api/v1/devices HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer "
            + QByteArray::fromStdString(token) + "\r\nContent-Length: 1000\r\nExpect: 100-continue\r\n\r\n";
        std::vector<int> slow;
        for (int i = 0; i < kSlow; ++i) {
            const int sock = service.connectRaw();
            QVERIFY(sock >= 0);
            slow.push_back(sock);
            QCOMPARE(::send(sock, head.constData(), size_t(head.size()), MSG_NOSIGNAL), ssize_t(head.size()));
        }
        for (int sock : slow) {
            const timeval patience { 5, 0 };
            setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
            char answer[64] = {};
            QVERIFY(::recv(sock, answer, sizeof answer - 1, 0) > 0);
            QVERIFY2(QByteArray(answer).startsWith("HTTP/1.1 100 "), answer);
        }
        std::atomic<bool> done { false };
        std::thread trickle([&] {
            for (size_t round = 0; round < 200 && !done; ++round) {
                for (int sock : slow)
                    ::send(sock, "{", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        int answered = 0;
        for (int i = 0; i < 12; ++i)
            answered += service.get("/api/v1/auth/me", token).status == 200;
        done = true;
        trickle.join();
        closeAll(slow);
        QCOMPARE(answered, 12);
    }

    void oneAddressCannotHoldEveryConnection()
    {
        std::vector<int> idle;
        for (int i = 0; i < 300; ++i) {
            const int sock = service.connectRaw("127.0.0.9");
            QVERIFY(sock >= 0);
            idle.push_back(sock);
        }
        // The service closes what is over its cap as the connections arrive; a request on a
        // fresh connection afterwards shows every earlier one has been taken in.
        QCOMPARE(service.get("/api/v1/auth/me", token).status, 200);
        QTRY_VERIFY_WITH_TIMEOUT(stillOpen(idle) <= 128, 5000);
        closeAll(idle);
    }

private:
    LiveService service;
    std::string token;
};

QTEST_GUILESS_MAIN(SlowClientsTest)
#include "tst_service_slow_clients.moc"
