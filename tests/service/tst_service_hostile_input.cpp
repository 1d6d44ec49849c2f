// Whatever arrives, the service answers with a JSON error and stays up: never a crash, never a 500.
#include "LiveService.h"

#include <QtTest>

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

// `count` header fields of `bytes` bytes in all, their line ends included.
QByteArray headerFields(int count, int bytes)
{
    // Spreads `bytes` evenly over `count` lines; `count` must be positive, and each line must be
    // longer than its name plus CRLF, or the filler size goes negative.
    QByteArray fields;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "X-" + QByteArray::number(i) + ": ";
        // The first `bytes % count` lines get one extra byte: 17 fields over 65508 bytes gives
        // 3853 each, with the first 7 at 3854.
        const int line = bytes / count + (i < bytes % count ? 1 : 0);
        // Name, filler and CRLF add up to exactly `line`: for "X-0: " (5 bytes) in a 3854-byte
        // line the filler is 3847.
        fields += name + QByteArray(line - int(name.size()) - 2, 'a') + "\r\n";
    }
    return fields;
}

// The resident size of a process, from /proc; 0 when unknown.
qint64 residentKiB(qint64 pid)
{
    // Reads the Linux /proc status file; a missing process or absent /proc gives 0.
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

} // namespace

// The slots share one running service, one parent's token and one device, all made in
// initTestCase; QtTest runs that first, and later slots and data functions read `device["id"]` and
// `device["api_token"]` from it, so the device must not be removed here.
class HostileInputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failed initTestCase stops QtTest from running the remaining slots, so no slot meets a
        // dead service.
        QVERIFY2(service.start(), qPrintable(service.error()));
        token = service.signUp("hostile@example.com");
        device = service.createDevice(token);
        // Later rows and slots index this object, so anything but an object would fail them all.
        QVERIFY(device.is_object());
    }

    // Five routes, each with nine malformed bodies expecting 422 plus one oversized body expecting
    // 413, gives 50 rows tagged by the route's last path segment.
    void badBodiesAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const std::vector<std::pair<const char*, QByteArray>> bodies = {
            { "empty", QByteArray() },
            { "cut short", QByteArray(R"({"name":)") },
            { "array", QByteArray("[]") },
            { "number", QByteArray("42") },
            { "number beyond a double", QByteArray(R"({"minutes":1e400,"name":1e400})") },
            { "nested 300000 deep", QByteArray(300000, '[') + QByteArray(300000, ']') },
            { "invalid UTF-8", QByteArray("{\"name\":\"\xff\xfe\"}") },
            { "lone surrogate", QByteArray(R"({"name":"\ud800"})") },
            { "trailing garbage", QByteArray("{} {}") },
        };
        // Data functions run after initTestCase, so the device made there is already available.
        const QString id = QString::fromStdString(device["id"].get<std::string>());
        for (const QString& path : { QString("/api/v1/auth/register"), QString("/api/v1/devices"),
                                     "/api/v1/devices/" + id + "/policy", "/api/v1/devices/" + id + "/activities",
                                     "/api/v1/devices/" + id + "/grant-bonus" }) {
            for (const auto& [name, body] : bodies)
                QTest::addRow("%s %s", qPrintable(path.section('/', -1)), name) << path << body << 422;
            // 1100 KiB of filler is 1,126,400 bytes, above the 1,048,576 of a MiB, so this row
            // expects 413 rather than 422.
            QTest::addRow("%s over a MiB", qPrintable(path.section('/', -1)))
                << path << "{\"name\":\"" + QByteArray(1100 * 1024, 'a') + "\"}" << 413;
        }
    }
    void badBodiesAreRefused()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // Policy is written with PUT, the rest with POST; any other pairing would meet the 405
        // rule instead of body validation.
        const std::string method = path.endsWith("/policy") ? "PUT" : "POST";
        const Reply reply = service.sendRaw(method, path.toStdString(), token, body.toStdString());
        QCOMPARE(reply.status, status);
        // The raw body is printed on failure, so a non-JSON answer shows what came back.
        QVERIFY2(reply.value.is_object() && reply.value.contains("detail"), reply.body.c_str());
        // A normal request after each hostile one shows the service still answers.
        QCOMPARE(service.get("/api/v1/auth/me", token).status, 200);
    }

    void unknownPathsAndMethodsAreNamed_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detail");
        // "{device}" in a path is replaced with the real device id in the test function.
        QTest::newRow("root") << "GET" << "/" << 404 << "Not Found";
        QTest::newRow("unknown route") << "GET" << "/api/v1/children" << 404 << "Not Found";
        QTest::newRow("trailing slash") << "GET" << "/api/v1/devices/" << 404 << "Not Found";
        QTest::newRow("unknown part of a device") << "GET" << "/api/v1/devices/{device}/photos" << 404 << "Not Found";
        QTest::newRow("old version") << "GET" << "/api/v0/devices" << 404 << "Not Found";
        QTest::newRow("delete the list") << "DELETE" << "/api/v1/devices" << 405 << "Method Not Allowed";
        QTest::newRow("put a sign-in") << "PUT" << "/api/v1/auth/login" << 405 << "Method Not Allowed";
        QTest::newRow("read a sign-up") << "GET" << "/api/v1/auth/register" << 405 << "Method Not Allowed";
        QTest::newRow("post a policy") << "POST" << "/api/v1/devices/{device}/policy" << 405 << "Method Not Allowed";
        QTest::newRow("patch an activity") << "PATCH" << "/api/v1/devices/{device}/activities/x" << 405
                                           << "Method Not Allowed";
    }
    void unknownPathsAndMethodsAreNamed()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, detail);
        path.replace("{device}", QString::fromStdString(device["id"].get<std::string>()));
        // The same "{}" body goes with every method, so only method and path decide the answer.
        const Reply reply = service.sendRaw(method.toStdString(), path.toStdString(), token, "{}");
        QCOMPARE(reply.status, status);
        // The error detail must match word for word, not just the status.
        QCOMPARE(reply.detail(), detail.toStdString());
    }

    void unusualTextIsKeptExactly()
    {
        // Appending the char '\0' keeps an embedded NUL in the string, between quotes, a
        // backslash, a tab, a two-byte and a four-byte UTF-8 character, and "</script>".
        const std::string name = std::string("Mac \"Pro\" \\ ") + '\0' + " \t \u00e9\U0001F600 </script>";
        const Reply reply = service.patch(devicePath(device), token, { { "name", name } });
        QCOMPARE(reply.status, 200);
        // Reading the name back through a separate GET shows it was stored unchanged, not just
        // echoed.
        QCOMPARE(service.get(devicePath(device), token).value["name"], json(name));
    }

    // A body beyond the limit is refused on its stated length, before any of it is read.
    void anOversizedBodyIsRefusedAtOnce_data()
    {
        QTest::addColumn<QByteArray>("length");
        // 10^20 exceeds the largest 64-bit unsigned value (about 1.8×10^19).
        QTest::newRow("10^20 bytes") << QByteArray("100000000000000000000");
        // Only 1 KiB of the promised 2097152 bytes is ever sent, so an answer proves the service
        // refused before waiting for the rest.
        QTest::newRow("2 MiB, 1 KiB of it sent") << QByteArray("2097152");
    }
    void anOversizedBodyIsRefusedAtOnce()
    {
        QFETCH(QByteArray, length);
        const int sock = service.connectRaw();
        QVERIFY(sock >= 0);
        const timeval patience { 2, 0 };
        // With a 2 s receive timeout the read loop ends even if the service neither answers nor
        // closes.
        setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        const QByteArray request = "POST /api/v1/devices HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer "
            + QByteArray::fromStdString(token) + "\r\nContent-Type: application/json\r\nContent-Length: " + length
            + "\r\n\r\n" + QByteArray(1024, '{');
        // MSG_NOSIGNAL turns a write to an already closed socket into an error return instead of
        // SIGPIPE.
        QCOMPARE(::send(sock, request.constData(), size_t(request.size()), MSG_NOSIGNAL), ssize_t(request.size()));
        QByteArray answer;
        char chunk[4096];
        // Reads until the peer closes, the timeout or an error, or 64 KiB have arrived.
        for (ssize_t got; answer.size() < 64 * 1024 && (got = ::recv(sock, chunk, sizeof chunk, 0)) > 0;)
            answer.append(chunk, got);
        ::close(sock);
        QVERIFY2(answer.startsWith("HTTP/1.1 413 "), answer.constData());
        QVERIFY2(answer.endsWith(R"({"detail":"Request body too large"})"), answer.constData());
    }

    // Bounds on the head, counted after the request line: Host and Connection are two of the fields.
    void headsBeyondTheirBoundsAreRefused_data()
    {
        QTest::addColumn<int>("fields");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("status");
        // "Host: x\r\n" (9 bytes) plus "Connection: close\r\n" (19 bytes) gives 28, subtracted so
        // the whole head after the request line hits 65536 or 65537.
        const int given = int(QByteArray("Host: x\r\nConnection: close\r\n").size());
        // 98 added fields plus Host and Connection make 100; a 401 shows the head was accepted and
        // only the missing Authorization was refused.
        QTest::newRow("100 fields") << 98 << 98 * 20 << 401;
        QTest::newRow("101 fields") << 99 << 99 * 20 << 431;
        QTest::newRow("64 KiB") << 17 << 65536 - given << 401;
        QTest::newRow("64 KiB and a byte") << 17 << 65537 - given << 431;
    }
    void headsBeyondTheirBoundsAreRefused()
    {
        QFETCH(int, fields);
        QFETCH(int, bytes);
        QFETCH(int, status);
        const Reply reply = service.exchange("GET /api/v1/auth/me HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                             + headerFields(fields, bytes) + "\r\n");
        QCOMPARE(reply.status, status);
        if (status == 431)
            QCOMPARE(reply.detail(), std::string("Request header fields too large: at most 100 fields and 64 KiB"));
    }

    // Heads of a quarter of a million tiny fields, all at once, leave the process its size.
    void hugeHeadsDoNotSwellTheProcess()
    {
        // Each head carries 230,000 five-byte fields, about 1.15 MB, sent by 100 connections at
        // once.
        const QByteArray head = "GET /api/v1/auth/me HTTP/1.1\r\nHost: x\r\n" + QByteArray("a:b\r\n").repeated(230'000)
            + "\r\n";
        const qint64 before = residentKiB(service.pid());
        std::vector<std::thread> senders;
        for (int i = 0; i < 100; ++i) {
            // `head` is captured by reference; it outlives every sender because all are joined
            // before the function returns.
            senders.emplace_back([this, &head] {
                const int sock = service.connectRaw();
                // A sender that cannot connect just ends; the size check still covers the rest.
                if (sock < 0)
                    return;
                ::send(sock, head.constData(), size_t(head.size()), MSG_NOSIGNAL);
                ::close(sock);
            });
        }
        for (std::thread& sender : senders)
            sender.join();
        // This request also shows the service survived before its size is read again.
        QCOMPARE(service.get("/api/v1/auth/me", token).status, 200);
        const qint64 after = residentKiB(service.pid());
        qInfo("VmRSS %lld KiB before, %lld KiB after", before, after);
        // `before > 0` shows /proc was readable; growth must stay under 64 MiB, written as 64 ×
        // 1024 KiB.
        QVERIFY2(before > 0 && after - before < 64 * 1024,
                 qPrintable(QString("VmRSS %1 KiB before, %2 KiB after").arg(before).arg(after)));
    }

    void theLogShowsControlCharactersEscaped()
    {
        // A second service with its log captured, so the shared service is untouched.
        LiveService logged;
        logged.captureLog();
        QVERIFY2(logged.start(), qPrintable(logged.error()));
        // The path percent-encodes a line feed, a space, an escape character and a backslash.
        const Reply reply = logged.exchange("GET /api/v1/%0Aforged%20200%1b[2J%5cx0a HTTP/1.1\r\nHost: x\r\n"
                                            "Connection: close\r\n\r\n");
        QCOMPARE(reply.status, 404);
        // The space is decoded, while control bytes and the backslash become \xNN, so a literal
        // "\x0a" typed in a path cannot pass for an escaped line feed.
        QCOMPARE(logged.readLog(1), QByteArray("GET /api/v1/\\x0aforged 200\\x1b[2J\\x5cx0a 404\n"));
    }

    // Text a person types is bounded in characters, not bytes, and each refusal says which bound it met.
    void textBeyondItsBoundIsRefused_data()
    {
        QTest::addColumn<QString>("request"); // method and path; the body is a valid one with `key` set to `value`
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detail");
        // 200 copies of é are 200 characters but 400 UTF-8 bytes, so the 200-row is accepted only
        // if characters are counted.
        const QString longest(200, QChar(0xe9));
        const QString signUp = "POST /api/v1/auth/register", rename = "PATCH {device}";
        const QString beat = "POST /api/v1/agent/heartbeat";
        // An empty detail goes unchecked, since the test compares details only when the status is
        // not 200.
        QTest::newRow("password of 8") << signUp << "password" << "8 chars!" << 200 << "";
        QTest::newRow("password of 7") << signUp << "password" << "7 chars" << 422
                                       << "Password must be at least 8 characters.";
        QTest::newRow("parent's name of 201") << signUp << "name" << longest + "e" << 422
                                              << "Name must be at most 200 characters.";
        QTest::newRow("device name of 200") << rename << "name" << longest << 200 << "";
        QTest::newRow("device name of 201") << rename << "name" << longest + "e" << 422
                                            << "Device name must be at most 200 characters.";
        // A million characters stays below the 1 MiB body limit (1,048,576), so the name rule
        // answers 422 rather than 413.
        QTest::newRow("new device's child of a MB") << "POST /api/v1/devices" << "child_name" << QString(1'000'000, 'a')
                                                    << 422 << "Child's name must be at most 200 characters.";
        QTest::newRow("activity name of 201") << "POST {device}/activities" << "name" << longest + "e" << 422
                                              << "Activity name must be at most 200 characters.";
        QTest::newRow("agent version of 64") << beat << "agent_version" << QString(64, '1') << 200 << "";
        QTest::newRow("agent version of 65") << beat << "agent_version" << QString(65, '1') << 422
                                             << "Agent version must be at most 64 characters.";
        QTest::newRow("agent version with NUL") << beat << "agent_version" << QString("1.0") + QChar(0) << 422
                                                << "Agent version must not hold control characters.";
    }
    void textBeyondItsBoundIsRefused()
    {
        QFETCH(QString, request);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, status);
        QFETCH(QString, detail);
        const QString method = request.section(' ', 0, 0);
        // Everything after the first space is the path; "{device}" becomes the full device path,
        // so "PATCH {device}" renames the device.
        const QString path = request.section(' ', 1).replace("{device}", QString::fromStdString(devicePath(device)));
        // Activity rows start from a valid activity, so only the key under test is wrong.
        json body = path.endsWith("/activities") ? kPianoActivity : json::object();
        std::string auth = token;
        // The data tag makes each sign-up's e-mail distinct, so rows never clash on an existing
        // account.
        if (path.endsWith("/register"))
            body = { { "email", std::string(QTest::currentDataTag()) + "@example.com" },
                     { "password", "long enough" },
                     { "name", "" } };
        else if (path.endsWith("/devices"))
            body = { { "name", "Mac" }, { "child_name", "Kid" } };
        else if (path.endsWith("/heartbeat"))
            auth = device["api_token"].get<std::string>();
        // Set last, so the row's value overrides any default, e.g. the 7-character password
        // replaces "long enough".
        body[key.toStdString()] = value.toStdString();
        const Reply reply = service.send(method.toStdString(), path.toStdString(), auth, body);
        QCOMPARE(reply.status, status);
        if (status != 200)
            QCOMPARE(reply.detail(), detail.toStdString());
    }

    // The console holds several keep-alive connections open; idle ones must not
    // keep every worker busy while another client waits.
    void idleConnectionsDoNotHoldUpOthers()
    {
        // The port is the text after the last ':' of the base URL.
        const int port = std::stoi(service.baseUrl().substr(service.baseUrl().rfind(':') + 1));
        std::vector<int> idle;
        // Sixteen connections are opened and left silent.
        for (int i = 0; i < 16; ++i) {
            const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            QCOMPARE(::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            idle.push_back(socket);
        }
        QElapsedTimer timer;
        timer.start();
        const Reply reply = service.get("/api/v1/auth/me", token);
        // Elapsed time is taken before the idle sockets close, so it covers a wait while all
        // sixteen were open.
        const qint64 waited = timer.elapsed();
        for (int socket : idle)
            ::close(socket);
        QCOMPARE(reply.status, 200);
        QVERIFY2(waited < 2000, qPrintable(QString("waited %1 ms").arg(waited)));
    }

    void parallelParentsKeepTheirOwnData()
    {
        constexpr int parents = 8;
        constexpr int rounds = 10;
        // Sized before any thread starts and never resized; each thread writes only its own slot,
        // so the slots need no lock.
        std::vector<std::string> failures(parents);
        std::vector<std::thread> threads;
        for (int p = 0; p < parents; ++p) {
            threads.emplace_back([this, p, &failures] {
                const std::string mine = service.signUp("parallel" + std::to_string(p) + "@example.com");
                // Rounds stop at a parent's first failure, so the first cause is kept.
                for (int round = 0; round < rounds && failures[p].empty(); ++round) {
                    const json created = service.createDevice(mine, "Mac " + std::to_string(p), "Kid");
                    const Reply update = service.put(devicePath(created, "/policy"), mine,
                                                     { { "screen_time_limit_minutes", p * 100 + round } });
                    const Reply list = service.get("/api/v1/devices", mine);
                    // The limit p × 100 + round is unique per parent and round: parent 3 in round
                    // 4 sets 304.
                    if (update.status != 200 || update.value["screen_time_limit_minutes"] != p * 100 + round)
                        failures[p] = "policy update answered " + update.body;
                    else if (list.value.size() != size_t(round + 1))
                        failures[p] = "listed " + std::to_string(list.value.size()) + " devices";
                    // Any name but this parent's means another parent's device leaked into the
                    // list.
                    for (const json& listed : list.value)
                        if (listed["name"] != "Mac " + std::to_string(p))
                            failures[p] = "saw " + listed["name"].dump();
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        // Failures are reported from the main thread after every thread has joined.
        for (const std::string& failure : failures)
            QVERIFY2(failure.empty(), failure.c_str());
    }

private:
    LiveService service;
    std::string token;
    json device;
};

QTEST_GUILESS_MAIN(HostileInputTest)
#include "tst_service_hostile_input.moc"
